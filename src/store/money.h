// Money: an exact amount of lei held as 64-bit cents. There is no constructor from double:
// amounts come from text (a table's DECIMAL(10,2) field, a typed amount) or from cents.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brendok {

class Money {
public:
    constexpr Money() = default;
    static constexpr Money FromCents(std::int64_t cents) { return Money(cents); }
    static constexpr Money FromLei(std::int64_t lei) { return Money(lei * 100); }
    // "12.5", "-0.01", " 100 ": at most two decimals; nullopt otherwise.
    static std::optional<Money> Parse(std::string_view text);
    // A value read from SQL (a REAL of a DECIMAL(w,2) column), rounded to the nearest cent.
    static Money FromSqlReal(double value);

    constexpr std::int64_t cents() const { return m_cents; }
    // The shortest plain decimal text: "37.5", "100", "-10", "0.05".
    std::string text() const;
    // Always two decimals: "37.50".
    std::string fixed2() const;
    // Rounded half up (away from zero) to whole lei.
    std::int64_t roundedLei() const;

    constexpr Money operator+(Money o) const { return Money(m_cents + o.m_cents); }
    constexpr Money operator-(Money o) const { return Money(m_cents - o.m_cents); }
    constexpr Money operator-() const { return Money(-m_cents); }
    Money& operator+=(Money o) {
        m_cents += o.m_cents;
        return *this;
    }
    Money& operator-=(Money o) {
        m_cents -= o.m_cents;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t cents) : m_cents(cents) {}
    std::int64_t m_cents = 0;
};

} // namespace brendok
