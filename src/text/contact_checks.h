// Shape checks of the telephone numbers and e-mail addresses people type for the office's
// contact details. They look at the shape only; nothing is looked up.
#pragma once

#include <string>

namespace brendok {

// Ten digits starting with 07, 03, 02 or 01 once every non-digit is removed.
bool IsValidPhone(const std::string& text);

// At least three plain characters before the first "@", at least five after it, and a domain
// whose first "." is followed by a two- or three-letter ending.
bool IsValidEmail(const std::string& text);

} // namespace brendok
