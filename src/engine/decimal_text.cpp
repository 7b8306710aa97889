// Parsing, rounding and formatting of decimal text.
#include "engine/decimal_text.h"

#include "text/trim.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace brendok {

namespace {

constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Multiplies `mantissa` by 10^`zeros`; false when the product leaves an int64.
bool AppendZeros(std::int64_t& mantissa, int zeros) {
    for (int i = 0; i < zeros; ++i)
        if (__builtin_mul_overflow(mantissa, 10, &mantissa))
            return false;
    return true;
}

// Number text as ParseDecimal reads it, kept as digits so that any number of them can be
// rounded and written.
struct DecimalDigits {
    bool negative = false;
    std::string whole;    // digits before the point, "0" when there are none
    std::string fraction; // digits after the point
};

bool SplitDecimal(std::string_view text, DecimalDigits& out) {
    std::string_view s = TrimPadding(text);
    out = {};
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        out.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        for (char c : part)
            if (!IsDigit(c))
                return false;
        return true;
    };
    if (whole.empty() && fraction.empty())
        return false;
    if (!allDigits(whole) || !allDigits(fraction))
        return false;
    out.whole = whole.empty() ? "0" : std::string(whole);
    out.fraction = fraction;
    return true;
}

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(0, 1, '1');
}

// The number with exactly `decimals` places, rounded once, half away from zero, on its
// decimal digits: "2.4449" gives "2.44" at two places, never "2.45".
std::string FixedPointText(const DecimalDigits& number, int decimals) {
    const auto places = static_cast<std::size_t>(decimals);
    std::string digits = number.whole + number.fraction.substr(0, places);
    if (number.fraction.size() > places && number.fraction[places] >= '5')
        IncrementDigits(digits);
    if (number.fraction.size() < places)
        digits.append(places - number.fraction.size(), '0');
    // Leading zeros go, except the one before the point.
    std::string text =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - places - 1));
    if (places > 0)
        text.insert(text.size() - places, 1, '.');
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return number.negative && !zero ? "-" + text : text;
}

std::string FormatDecimal(const Decimal& v) {
    const bool negative = v.mantissa < 0;
    const auto magnitude = negative ? 0ULL - static_cast<unsigned long long>(v.mantissa)
                                    : static_cast<unsigned long long>(v.mantissa);
    std::string digits = std::to_string(magnitude);
    if (v.scale > 0) {
        if (digits.size() <= static_cast<std::size_t>(v.scale))
            digits.insert(0, static_cast<std::size_t>(v.scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(v.scale), 1, '.');
    }
    if (negative && v.mantissa != 0)
        digits.insert(0, 1, '-');
    return digits;
}

// Significant `digits` with `wholeDigits` of them before the point, without an exponent:
// ("15", 1) is "1.5", ("15", 3) "150", ("15", -1) "0.015".
std::string PlainDigits(const std::string& digits, int wholeDigits) {
    if (wholeDigits <= 0)
        return "0." + std::string(static_cast<std::size_t>(-wholeDigits), '0') + digits;
    const auto whole = static_cast<std::size_t>(wholeDigits);
    if (whole >= digits.size())
        return digits + std::string(whole - digits.size(), '0');
    return digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace

double Decimal::toDouble() const {
    // Both operands are exact doubles, so the quotient is the correctly rounded value.
    if (scale <= 22 && mantissa < (std::int64_t{1} << 53) && mantissa > -(std::int64_t{1} << 53))
        return static_cast<double>(mantissa) / kPowersOf10[scale];
    double value = 0;
    ParseDecimalToDouble(FormatDecimal(*this), value);
    return value;
}

bool ParseDecimal(std::string_view text, Decimal& out) {
    std::string_view s = TrimPadding(text);
    if (s.empty())
        return false;
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::int64_t mantissa = 0;
    int scale = 0;
    int pendingZeros = 0; // zeros of the fraction not yet taken into the mantissa
    bool point = false;
    bool anyDigit = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c))
            return false;
        anyDigit = true;
        if (point) {
            if (c == '0') {
                ++pendingZeros;
                continue;
            }
            if (!AppendZeros(mantissa, pendingZeros))
                return false;
            scale += pendingZeros + 1;
            pendingZeros = 0;
        }
        if (__builtin_mul_overflow(mantissa, 10, &mantissa) ||
            __builtin_add_overflow(mantissa, c - '0', &mantissa))
            return false;
    }
    if (!anyDigit)
        return false;
    // Zeros that end the fraction keep the scale as written while they fit; beyond that they
    // say nothing about the value ("12345.678000000000000" of an N(24,15) field).
    if (std::int64_t withZeros = mantissa; AppendZeros(withZeros, pendingZeros)) {
        mantissa = withZeros;
        scale += pendingZeros;
    }
    out = {negative ? -mantissa : mantissa, scale};
    return true;
}

bool ParseDecimalToDouble(std::string_view text, double& out) {
    DecimalDigits digits;
    if (!SplitDecimal(text, digits))
        return false;
    // from_chars, unlike strtod, ignores the locale a Qt application sets.
    std::string plain = (digits.negative ? "-" : "") + digits.whole;
    if (!digits.fraction.empty())
        plain += "." + digits.fraction;
    const auto [end, error] =
        std::from_chars(plain.data(), plain.data() + plain.size(), out, std::chars_format::fixed);
    return error == std::errc() && end == plain.data() + plain.size();
}

bool FormatFixedPoint(std::string_view text, int decimals, std::string& out) {
    DecimalDigits digits;
    if (!SplitDecimal(text, digits))
        return false;
    out = FixedPointText(digits, decimals);
    return true;
}

std::string FormatPlainNumber(double value) {
    if (value == 0)
        return "0";
    char buf[400];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

std::string FormatReadableNumber(double value) {
    if (value == 0 || !std::isfinite(value))
        return FormatPlainNumber(value);
    // "d.dddddddddddddde±x": fifteen significant digits, correctly rounded.
    char buf[32];
    const auto result =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view s(buf, static_cast<std::size_t>(result.ptr - buf));
    const std::size_t e = s.find('e');
    std::string digits = std::string(1, s[0]) + std::string(s.substr(2, e - 2));
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string_view exponentText = s.substr(e + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1); // from_chars reads no '+'
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    return (value < 0 ? "-" : "") + PlainDigits(digits, exponent + 1);
}

} // namespace brendok
