// Versions of the program as the update service speaks of them: fixed-point numbers with four
// decimals ("1.0049"), held as ten-thousandths (10049).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brendok {

// "1.0049" -> 10049, "1.005" -> 10050; text that is not a number reads as 0.
std::int64_t ParseVersion(std::string_view text);

// Always four decimals: 10050 -> "1.0050".
std::string FormatVersion(std::int64_t version);

} // namespace brendok
