// Check digits of Romanian identity codes typed in subscriber records.
#pragma once

#include <string_view>

namespace brendok {

// CNP: 13 digits, sex/century digit, a real birth date and the control key 279146358279.
bool IsValidCnp(std::string_view code);

// CUI/CIF: 3 to 10 digits after an optional letter prefix such as "RO", blanks ignored,
// control key 753217532.
bool IsValidFiscalCode(std::string_view code);

} // namespace brendok
