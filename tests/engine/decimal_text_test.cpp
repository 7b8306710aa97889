/*
 * Checks the conversions between decimal text and numbers: text to an exact mantissa and scale,
 * text to the nearest double, text to fixed-point text, and a double to readable text. The cases
 * lie at the edges where these part ways, such as more digits than an int64 holds, rounding ties
 * and signs on zero. Each conversion from text reports bad input by returning false.
 */
#include "engine/decimal_text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace brendok {
namespace {

TEST(DecimalText, ParsesExactlyWhatAnInt64Holds) {
    // The value is mantissa / 10^scale, so -12.50 gives -1250 and 2. Trailing zeros stay while the
    // digits fit: 1.500000000000000 keeps scale 15. 12345.678000000000000 would need the mantissa
    // 12345678000000000000, above the int64 maximum, so its zeros go and 12345678 with scale 3
    // remains.
    const struct {
        const char* name;
        const char* text;
        std::int64_t mantissa;
        int scale;
    } cases[] = {
        {"Plain", "  -12.50", -1250, 2},
        {"PlusSign", "+7", 7, 0},
        {"LeadingZeros", "000012.5", 125, 1},
        {"ScaleAsWritten", "1.500000000000000", 1500000000000000, 15},
        {"WideFieldZerosSayNothing", "    12345.678000000000000", 12345678, 3},
        {"NegativeWideField", "   -98765.432100000000000", -987654321, 4},
        {"ZerosInsideTheFractionCount", "0.000000000000000000001", 1, 21},
        {"Int64Max", "9223372036854775807", std::numeric_limits<std::int64_t>::max(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decimal d;
        ASSERT_TRUE(ParseDecimal(c.text, d));
        EXPECT_EQ(d.mantissa, c.mantissa);
        EXPECT_EQ(d.scale, c.scale);
    }
}

TEST(DecimalText, RefusesGarbageAndMoreDigitsThanAnInt64Holds) {
    // The last two are well-formed but too long: one has twenty digits with no trailing zeros to
    // drop, the other is one above the int64 maximum.
    for (const char* text : {"", "   ", "-", ".", "1e3", "12,30", "1.2.3", "+-5", "- 5",
                             "12345.677999999999884", "9223372036854775808"}) {
        SCOPED_TRACE(text);
        Decimal d;
        EXPECT_FALSE(ParseDecimal(text, d));
    }
}

TEST(DecimalText, AnyNumberOfDigitsGivesTheCorrectlyRoundedDouble) {
    const struct {
        const char* name;
        const char* text;
        double value;
    } cases[] = {
        // What GDAL writes for 12345.678 into an N(24,15) field.
        {"WideFieldDigitsOfADouble", "    12345.677999999999884", 12345.678},
        {"IntegerBeyondInt64", "123456789012345678901", 123456789012345678901.0},
        {"Negative", "-0.100000000000000005551", -0.1},
        {"PlusSign", "+2.5", 2.5},
        // 2^53 + 1 lies halfway between two doubles; one digit further decides.
        {"HalfwayTiesToEven", "9007199254740993", 9007199254740992.0},
        {"JustAboveHalfway", "9007199254740993.000000000000000001", 9007199254740994.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double value = 0;
        ASSERT_TRUE(ParseDecimalToDouble(c.text, value));
        // Compared without a tolerance, since the result must be the very double the compiler
        // makes of the literal.
        EXPECT_EQ(value, c.value);
    }
    // C's strtod would accept 1e3, inf and 0x10; here only plain decimal digits count.
    for (const char* text : {"", "1e3", "+-5", "1..2", "12,5", "inf", "0x10"}) {
        SCOPED_TRACE(text);
        double value = 0;
        EXPECT_FALSE(ParseDecimalToDouble(text, value));
    }
}

TEST(DecimalText, FixedPointTextIsRoundedOnceOnItsDigits) {
    // Rounding works on the written digits, not on a double: 2.675 is slightly less than that in
    // binary and would give 2.67, but its digits give 2.68. A result of zero loses its minus sign.
    const struct {
        const char* name;
        const char* text;
        int decimals;
        const char* fixed;
    } cases[] = {
        {"PadsToTheDecimals", "12345.678", 15, "12345.678000000000000"},
        {"HalfUp", "2.675", 2, "2.68"},
        {"HalfAwayFromZero", "-2.675", 2, "-2.68"},
        // Rounding digit by digit from the end would give 2.45.
        {"RoundsOnce", "2.4449", 2, "2.44"},
        {"CarriesIntoTheWholePart", "9.995", 2, "10.00"},
        {"NegativeThatRoundsToZero", "-0.001", 2, "0.00"},
        {"LeadingZerosAndSignGo", "+0007.5", 0, "8"},
        {"NoWholeDigits", ".5", 1, "0.5"},
        {"BeyondInt64", "123456789012345678901.5", 0, "123456789012345678902"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fixed;
        ASSERT_TRUE(FormatFixedPoint(c.text, c.decimals, fixed));
        EXPECT_EQ(fixed, c.fixed);
    }
    std::string fixed;
    EXPECT_FALSE(FormatFixedPoint("12abc", 2, fixed));
}

TEST(DecimalText, ReadableNumbersHaveFifteenSignificantDigitsInPlainForm) {
    // Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 and reads 0.3. Digits
    // past the fifteenth become zeros in a long whole number, and no exponent appears even for
    // 1e20.
    const struct {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"SumOfMoney", 6734.339999999998, "6734.34"},
        {"TenTenths", 0.9999999999999999, "1"},
        {"BinaryNoise", 0.1 + 0.2, "0.3"},
        {"Half", 37.5, "37.5"},
        {"Whole", 100, "100"},
        {"Negative", -10, "-10"},
        {"NegativeZero", -0.0, "0"},
        {"Small", 0.001, "0.001"},
        {"Tiny", 1.5e-7, "0.00000015"},
        {"FifteenDigitsKept", 123456.789012345, "123456.789012345"},
        {"SixteenthDigitRounded", 1234567890123456.7, "1234567890123460"},
        {"Large", 1e20, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatReadableNumber(c.value), c.text);
    }
}

} // namespace
} // namespace brendok
