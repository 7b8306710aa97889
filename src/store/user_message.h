// Two kinds of failure reach the clerk. The engine's StoreError says in English what went wrong
// with which file, for whoever looks after the computer. A UserMessage is an operation refusing
// what the clerk asked (a number already used, a missing template): its text is written for the
// clerk, in Romanian, and is shown as it is. It is a StoreError too, so a caller that catches
// every failure of a change still catches it, and its kind still brings the advice.
#pragma once

#include "engine/store_error.h"

#include <exception>
#include <string>

namespace brendok {

// What marks an error whose text is written for the clerk, whatever else it is: a module's own
// error type (an archive that cannot be written, say) takes it on beside its base.
class ForTheClerk {
public:
    virtual ~ForTheClerk() = default;
};

class UserMessage : public StoreError, public ForTheClerk {
public:
    explicit UserMessage(const std::string& text, StoreErrorKind kind = StoreErrorKind::Other)
        : StoreError(text, kind) {}
};

// Whether `e` is written for the clerk: marked ForTheClerk (a UserMessage among them), or a
// fault of the data folder, which has words of its own here.
bool IsForTheClerk(const std::exception& e);

// The text for the clerk: the Romanian of a lock fault, a UserMessage's own text, and the
// error's own text for everything else.
std::string UserText(const std::exception& e);

} // namespace brendok
