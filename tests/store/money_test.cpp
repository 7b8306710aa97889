/*
 * Checks Money, an amount held as a 64-bit count of cents, through its ways in (text and SQL
 * reals), its ways out (text and whole lei) and its arithmetic. Parse is strict and returns
 * nothing for text it cannot take exactly, whereas FromSqlReal accepts any double and rounds or
 * clamps it. Amounts written by text or fixed2 can be parsed back to the same value.
 */
#include "store/money.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace brendok {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(Money, ParseAcceptsPlainAmountsWithAtMostTwoDecimals) {
    const struct {
        const char* text;
        std::optional<std::int64_t> cents;
    } cases[] = {
        {"12.5", 1250},
        {"-0.01", -1},
        {" 100 ", 10000},
        {"\t+3\t", 300},
        {"12.", 1200},
        {".5", 50},
        {"0.05", 5},
        {"-0", 0},
        {"92233720368547758.07", kMax},
        {"-92233720368547758.07", -kMax},
        {"92233720368547758.08", std::nullopt}, // past 64-bit cents
        {"1.234", std::nullopt},
        {"1,5", std::nullopt},
        {"1e3", std::nullopt},
        {"12 .5", std::nullopt},
        {"- 1", std::nullopt},
        {"--1", std::nullopt},
        {"1.-5", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {" ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Money::Parse(c.text);
        // Presence is asserted first, so the cents are dereferenced only when both sides hold a
        // value.
        ASSERT_EQ(parsed.has_value(), c.cents.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->cents(), *c.cents);
        }
    }
}

// Doubles round by the decimal they were written as, not by their binary value: 0.285 is
// stored just below 0.285 yet means 0.29.
TEST(Money, FromSqlRealRoundsTheWrittenDecimalHalfAwayFromZero) {
    // 0.005 is half a cent and becomes 1, while 0.004999 falls to 0. 1e20 lei would be 1e22 cents,
    // beyond 64 bits, so it stops at kMax, and its negative at kMin. NaN and infinity are not
    // clamped but become 0.
    const struct {
        double value;
        std::int64_t cents;
    } cases[] = {
        {0.285, 29},
        {2.675, 268},
        {-2.675, -268},
        {1.005, 101},
        {0.1 + 0.2, 30},
        {37.5, 3750},
        {0.005, 1},
        {-0.005, -1},
        {0.004999, 0},
        {1e-10, 0},
        {5e-324, 0},
        {-0.0, 0},
        {123456789.125, 12345678913},
        {1e15, 100000000000000000},
        {1e20, kMax},
        {-1e20, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::FromSqlReal(c.value).cents(), c.cents);
    }
}

TEST(Money, TextsAndRoundedLei) {
    // The text form drops trailing zeros and fixed2 keeps two decimals. Whole lei round half away
    // from zero: 1250 cents give 13, 1249 give 12, and -1250 give -13.
    const struct {
        std::int64_t cents;
        const char* text;
        const char* fixed2;
        std::int64_t lei;
    } cases[] = {
        {3750, "37.5", "37.50", 38},
        {10000, "100", "100.00", 100},
        {-1000, "-10", "-10.00", -10},
        {5, "0.05", "0.05", 0},
        {-5, "-0.05", "-0.05", 0},
        {10, "0.1", "0.10", 0},
        {0, "0", "0.00", 0},
        {1250, "12.5", "12.50", 13},
        {1249, "12.49", "12.49", 12},
        {-1250, "-12.5", "-12.50", -13},
        {-1249, "-12.49", "-12.49", -12},
        {kMin, "-92233720368547758.08", "-92233720368547758.08", -92233720368547758},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cents);
        const Money m = Money::FromCents(c.cents);
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.fixed2(), c.fixed2);
        EXPECT_EQ(m.roundedLei(), c.lei);
        // kMin has a magnitude one greater than kMax, so the trip back through Parse is not
        // asserted for it.
        if (c.cents != kMin) {
            EXPECT_EQ(Money::Parse(m.text()), m);
            EXPECT_EQ(Money::Parse(m.fixed2()), m);
        }
    }
}

TEST(Money, ArithmeticIsExact) {
    Money total;
    // Ten additions of the double 0.1 would stop just short of 1; ten times 10 cents is exactly
    // 100.
    for (int i = 0; i < 10; ++i)
        total += *Money::Parse("0.1");
    EXPECT_EQ(total, Money::FromLei(1));
    total -= Money::FromCents(1);
    EXPECT_EQ(total.text(), "0.99");
    EXPECT_EQ((-total).text(), "-0.99");
    EXPECT_LT(Money::FromCents(-1), Money());
}

} // namespace
} // namespace brendok
