// The program's version, a fixed-point number with four decimals (1.0049), and what derives
// from it.
#pragma once

#include <cstdint>

namespace brendok {

inline constexpr std::int64_t kProgramVersion = 10049; // x 10000
inline constexpr const char* kProgramVersionText = "1.0049";
inline constexpr const char* kProductNumber = "88";

} // namespace brendok
