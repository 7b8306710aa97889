// The error every part of the table engine throws: a message that names the file or statement
// and the fault.
#pragma once

#include <stdexcept>
#include <string>

namespace brendok {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace brendok
