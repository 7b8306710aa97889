// Widths of the tables' text columns, in characters. The schema creates the columns with them
// and the dialogs take no more than a column holds; a column of the same name has the same width
// in every table that has it.
#pragma once

namespace brendok {

inline constexpr int kAnulatWidth = 1;
inline constexpr int kActiuneWidth = 120;
inline constexpr int kCnpWidth = 13;
inline constexpr int kDenumWidth = 60;
inline constexpr int kDocjusWidth = 16;
inline constexpr int kDocseriaWidth = 20;
inline constexpr int kLocWidth = 32;
inline constexpr int kMaxsoldWidth = 1;
inline constexpr int kNrWidth = 32;
inline constexpr int kNrconWidth = 16;
inline constexpr int kNumeWidth = 68;
inline constexpr int kNumeplatWidth = 120;
inline constexpr int kObsWidth = 200;
inline constexpr int kObs2Width = 200;
inline constexpr int kOraWidth = 12;
inline constexpr int kPenaldelapWidth = 4;
inline constexpr int kPenalpeWidth = 4;
inline constexpr int kPepersWidth = 1;
inline constexpr int kPretfixWidth = 1;
inline constexpr int kReprezWidth = 120;
inline constexpr int kRolWidth = 9;
inline constexpr int kStradaWidth = 32;
inline constexpr int kTipactWidth = 24;
inline constexpr int kTippfWidth = 1;
inline constexpr int kUnrWidth = 16;
inline constexpr int kUtilizatorWidth = 16;

// DOCNR, the number of a document, is a whole number of this many digits.
inline constexpr int kDocnrDigits = 10;

} // namespace brendok
