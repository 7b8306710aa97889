// Money parsing and formatting on integer cents. Doubles coming from SQL are turned into cents
// through their shortest decimal text, so 0.285 (stored as 0.28499999...) still means 0.285
// and rounds to 0.29 as the person who typed it expects.
#include "store/money.h"

#include "text/trim.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brendok {
namespace {

// Converts between text, SQL doubles and signed 64-bit cents. Both ways in, Parse and FromSqlReal,
// build an unsigned magnitude digit by digit through PushDigit and apply the sign last. They
// differ on overflow: Parse returns nothing, while FromSqlReal saturates. The ways out split the
// sign off again before dividing, so negative amounts format and round as mirror images of
// positive ones. This limit keeps every built magnitude within what Signed can convert.
constexpr std::uint64_t kMaxMagnitude =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// magnitude * 10 + digit, false on overflow past kMaxMagnitude.
bool PushDigit(std::uint64_t& magnitude, int digit) {
    // Tested before multiplying, so the product cannot wrap. With 922337203685477580 so far, a 7
    // just fits and an 8 is refused.
    if (magnitude > (kMaxMagnitude - static_cast<std::uint64_t>(digit)) / 10)
        return false;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
    return true;
}

std::int64_t Signed(std::uint64_t magnitude, bool negative) {
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

// Negating in unsigned arithmetic also works for the smallest int64, whose positive value does not
// fit in an int64.
std::uint64_t Magnitude(std::int64_t cents) {
    return cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
}

} // namespace

// "12.5" gathers magnitude 125 with one decimal, then one padding zero makes it 1250 cents. "5."
// and ".5" pass, as one digit on either side is enough; "." and "-" do not.
std::optional<Money> Money::Parse(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    int digits = 0;
    std::size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        if (!PushDigit(magnitude, text[i] - '0'))
            return std::nullopt;
    }
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++decimals, ++digits) {
            // A third decimal is refused even when it is zero; nothing is rounded here.
            if (decimals == 2 || !PushDigit(magnitude, text[i] - '0'))
                return std::nullopt;
        }
    }
    if (i != text.size() || digits == 0)
        return std::nullopt;
    for (; decimals < 2; ++decimals) {
        if (!PushDigit(magnitude, 0))
            return std::nullopt;
    }
    return Money(Signed(magnitude, negative));
}

// Infinities and NaN become zero, like 0 itself.
Money Money::FromSqlReal(double value) {
    if (!std::isfinite(value) || value == 0)
        return Money();
    // Shortest round-trip text in scientific form: "d.ddde±x" = digits x 10^(x - decimals).
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (IsDigit(c))
            digits += c;
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // from_chars accepts a minus sign but not a plus.
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // Cents are digits x 10^shift.
    const int shift = exponent - static_cast<int>(digits.size() - 1) + 2;
    const Money saturated(negative ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    if (shift >= 0) {
        for (char c : digits) {
            if (!PushDigit(magnitude, c - '0'))
                return saturated;
        }
        for (int k = 0; k < shift; ++k) {
            if (!PushDigit(magnitude, 0))
                return saturated;
        }
    } else {
        const auto dropped = static_cast<std::size_t>(-shift);
        const std::size_t kept = digits.size() > dropped ? digits.size() - dropped : 0;
        for (std::size_t k = 0; k < kept; ++k) {
            if (!PushDigit(magnitude, digits[k] - '0'))
                return saturated;
        }
        // The text is exact, so the first dropped digit alone decides: 5 or more is at least
        // half a cent, which rounds away from zero.
        const char firstDropped = dropped <= digits.size() ? digits[kept] : '0';
        if (firstDropped >= '5') {
            if (magnitude == kMaxMagnitude)
                return saturated;
            ++magnitude;
        }
    }
    return Money(Signed(magnitude, negative));
}

// 3750 cents give "37.5", 5 give "0.05" and 10000 give "100": only a trailing zero is left out,
// never the tenths before a hundredth.
std::string Money::text() const {
    const std::uint64_t magnitude = Magnitude(m_cents);
    std::string out = m_cents < 0 ? "-" : "";
    out += std::to_string(magnitude / 100);
    const auto fraction = static_cast<int>(magnitude % 100);
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

std::string Money::fixed2() const {
    const std::uint64_t magnitude = Magnitude(m_cents);
    const auto fraction = static_cast<int>(magnitude % 100);
    std::string out = m_cents < 0 ? "-" : "";
    out += std::to_string(magnitude / 100);
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    out += static_cast<char>('0' + fraction % 10);
    return out;
}

// Adding 50 to the magnitude sends halves away from zero: 1250 cents give 13 and -1250 give -13.
std::int64_t Money::roundedLei() const {
    const std::uint64_t lei = (Magnitude(m_cents) + 50) / 100;
    return Signed(lei, m_cents < 0);
}

} // namespace brendok
