// Numbers as decimal text, the way dBASE fields hold them and people read them: exact parsing
// into a decimal mantissa, rounding on the decimal digits themselves, and formatting doubles.
// Nothing here depends on the C locale, which a Qt application sets from the environment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brendok {

// A decimal number: mantissa / 10^scale.
struct Decimal {
    std::int64_t mantissa = 0;
    int scale = 0;
    double toDouble() const; // correctly rounded
};

// Parses "  -12.50" style text (blanks around, optional sign, digits, optional point and
// digits). Returns false for blank text, garbage, or more digits than an int64 holds; zeros
// that end the fraction keep their place in `scale` only while they fit.
bool ParseDecimal(std::string_view text, Decimal& out);

// The correctly rounded double of text of ParseDecimal's form, however many digits it has;
// false for blank text or garbage.
bool ParseDecimalToDouble(std::string_view text, double& out);

// Text of ParseDecimal's form, any number of digits, with exactly `decimals` places: rounded
// once, half away from zero, on its decimal digits ("2.4449" gives "2.44", "-2.675" "-2.68"),
// without leading zeros or the sign of a zero. False when `text` is not a number.
bool FormatFixedPoint(std::string_view text, int decimals, std::string& out);

// Shortest text that reads back as the same double, in plain form ("37.5", "100", "-0.01").
std::string FormatPlainNumber(double value);

// The double rounded to 15 significant digits, in plain form, as a person reads it: a sum that
// binary fractions left at 6734.339999999998 gives "6734.34"; "37.5", "100", "-10" as above.
std::string FormatReadableNumber(double value);

} // namespace brendok
