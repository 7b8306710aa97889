/*
 * Checks how single fields turn into the fixed-width bytes of a record and back. The Encode and
 * Decode helpers wrap one field in a small record of its own, so the cases need no table file.
 * Writing is strict and throws StoreError for a value the column cannot take, whereas reading is
 * lenient and gives Null for a number or date it cannot make out. FieldHolds joins the two sides:
 * it asks whether stored bytes already mean a given value, even when they are spelled differently.
 */
#include "engine/field_codec.h"
#include "engine/store_error.h"
#include "text/code_page.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// The field starts at offset 1, because byte 0 of a record is the deletion mark.
DbfField Numeric(int width, int decimals) {
    return DbfField{"N", 'N', 1, static_cast<std::uint16_t>(width),
                    static_cast<std::uint8_t>(decimals)};
}

std::string Encode(const DbfField& f, const FieldInput& value) {
    // The record is filled with '#' so that a byte of the field left unwritten shows up in the
    // comparison; blanks would hide it. The deletion mark is cut off before returning.
    std::string record(1 + f.length, '#');
    EncodeField(f, value, CodePage::windows1250(), record.data());
    return record.substr(1);
}

FieldValue Decode(const DbfField& f, const std::string& bytes) {
    // Puts a blank deletion mark in front, so that the bytes land at offset 1, where the fields of
    // these tests begin.
    const std::string record = " " + bytes;
    FieldValue v;
    DecodeField(f, record.data(), CodePage::windows1250(), v);
    return v;
}

struct NumberCase {
    const char* name;
    int width;
    int decimals;
    FieldInput value;
    const char* stored;
};

TEST(FieldCodec, NumbersAreWrittenRightAlignedWithTheColumnsDecimals) {
    // A double is rounded from its short decimal form, not from its binary value: 1.005 lies just
    // below 1.005 in binary, yet two decimals give 1.01, and 12345.678 fills fifteen decimals with
    // zeros instead of noise. Text is rounded on its own digits, so 0.1234567890123456789 ends in
    // 346. Null and empty text both leave the field blank. INT64_MIN needs exactly its twenty
    // characters, sign included.
    const NumberCase cases[] = {
        {"Integer", 10, 2, std::int64_t{37}, "     37.00"},
        {"Negative", 10, 2, std::int64_t{-10}, "    -10.00"},
        {"HalfCentRoundsUp", 10, 2, std::string_view("2.675"), "      2.68"},
        {"BinaryNoiseIgnored", 10, 2, 0.1 + 0.2, "      0.30"},
        {"DoubleHalfUp", 10, 2, 1.005, "      1.01"},
        {"NegativeHalfAway", 10, 2, std::string_view("-2.675"), "     -2.68"},
        {"NoDecimals", 6, 0, std::int64_t{45292}, " 45292"},
        {"TextNumber", 6, 0, std::string_view(" 12 "), "    12"},
        {"Blank", 6, 0, std::monostate{}, "      "},
        {"EmptyText", 6, 0, std::string_view(""), "      "},
        {"NegativeZero", 6, 2, -0.0, "  0.00"},
        {"ExactWidth", 4, 0, std::int64_t{9999}, "9999"},
        {"RoundsOnceOnTheDigits", 10, 2, std::string_view("2.4449"), "      2.44"},
        {"WideFieldTakesADouble", 24, 15, 12345.678, "   12345.678000000000000"},
        {"WideFieldTakesAnInteger", 24, 15, std::int64_t{-7}, "      -7.000000000000000"},
        {"WideFieldTakesLongText", 24, 15, std::string_view("0.1234567890123456789"),
         "       0.123456789012346"},
        {"IntegerBeyondInt64", 24, 0, 1e20, "   100000000000000000000"},
        // Amounts and identifiers as the program binds them: text with the column's decimals
        // or fewer, leading zeros, a plus sign, a negative zero, a fraction below one.
        {"AmountText", 10, 2, std::string_view("37.50"), "     37.50"},
        {"FewerDecimals", 10, 2, std::string_view("37.5"), "     37.50"},
        {"NoPoint", 10, 2, std::string_view("-12"), "    -12.00"},
        {"BelowOne", 10, 2, std::string_view("0.05"), "      0.05"},
        {"PointFirst", 10, 2, std::string_view("-.5"), "     -0.50"},
        {"LeadingZerosAndPlus", 10, 2, std::string_view("+007.5"), "      7.50"},
        {"TextNegativeZero", 10, 2, std::string_view("-0.00"), "      0.00"},
        {"LargestInteger", 20, 0, std::int64_t{INT64_MIN}, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(Numeric(c.width, c.decimals), c.value), c.stored);
    }
}

TEST(FieldCodec, NumbersThatDoNotFitOrAreNotNumbersAreRefused) {
    const FieldInput bad[] = {std::int64_t{100000}, std::string_view("12abc"),
                              std::string_view("1e3"), 1e300};
    for (const auto& value : bad)
        EXPECT_THROW(Encode(Numeric(5, 0), value), StoreError);
    // The decimals are not shortened to make a number fit: 123456789.5 needs 9 + 1 + 15 = 25
    // characters where the column has 24, and 100.5 becomes 100.50, six characters in a column of
    // five.
    EXPECT_THROW(Encode(Numeric(24, 15), 123456789.5), StoreError);
    EXPECT_THROW(Encode(Numeric(5, 2), std::string_view("100.5")), StoreError);
}

TEST(FieldCodec, NumbersDecodeExactly) {
    // The column decides the kind, not the digits: with two decimals the value is Real, and with
    // none it is Integer.
    auto v = Decode(Numeric(10, 2), "     12.30");
    ASSERT_EQ(v.kind, FieldValue::Real);
    EXPECT_EQ(v.real, 12.3);
    v = Decode(Numeric(10, 0), "     45292");
    ASSERT_EQ(v.kind, FieldValue::Integer);
    EXPECT_EQ(v.integer, 45292);
    EXPECT_EQ(Decode(Numeric(10, 2), "          ").kind, FieldValue::Null);
    // A decimal comma, overflow asterisks or blanks between sign and digit make the whole field
    // Null; no leading part such as 12 is kept.
    EXPECT_EQ(Decode(Numeric(10, 2), "  12,30   ").kind, FieldValue::Null);
    EXPECT_EQ(Decode(Numeric(10, 2), "**********").kind, FieldValue::Null);
    EXPECT_EQ(Decode(Numeric(4, 0), "-  1").kind, FieldValue::Null);
}

TEST(FieldCodec, NumbersWithMoreDigitsThanAnInt64ReadAsTheNearestDouble) {
    const struct {
        const char* name;
        int width;
        int decimals;
        const char* stored;
        // A column without decimals gives Integer only while the value fits an int64; beyond that
        // it falls back to Real.
        FieldValue::Kind kind;
        double value;
    } cases[] = {
        {"WideFieldZeros", 24, 15, "    12345.678000000000000", FieldValue::Real, 12345.678},
        {"WideFieldDigitsOfADouble", 24, 15, "    12345.677999999999884", FieldValue::Real,
         12345.678},
        {"WideFieldNegative", 24, 15, "   -98765.432100000000000", FieldValue::Real, -98765.4321},
        {"IntegerBeyondInt64", 24, 0, "   123456789012345678901", FieldValue::Real,
         123456789012345678901.0},
        {"IntegerWithinInt64", 24, 0, "     9223372036854775807", FieldValue::Integer,
         9223372036854775807.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DbfField field = Numeric(c.width, c.decimals);
        const FieldValue v = Decode(field, c.stored);
        ASSERT_EQ(v.kind, c.kind);
        // The integer case is compared as a double, where 9223372036854775807 becomes 2^63 on both
        // sides; the kind checked before it shows that the int64 path was taken.
        EXPECT_EQ(c.kind == FieldValue::Real ? v.real : static_cast<double>(v.integer), c.value);
        double number = 0;
        // DecodeNumber must agree with DecodeField whichever kind the latter chose. The temporary
        // record lives until the call has returned.
        ASSERT_TRUE(DecodeNumber(field, (" " + std::string(c.stored)).data(), number));
        EXPECT_EQ(number, c.value);
    }
}

TEST(FieldCodec, DatesReadAsIsoTextAndBlankOrInvalidAsNull) {
    const DbfField date{"D", 'D', 1, 8, 0};
    EXPECT_EQ(Decode(date, "20240229").text, "2024-02-29");
    // 2023 is not a leap year, so a well-formed but impossible day reads as Null, just like blanks
    // and zeros.
    EXPECT_EQ(Decode(date, "20230229").kind, FieldValue::Null);
    EXPECT_EQ(Decode(date, "        ").kind, FieldValue::Null);
    EXPECT_EQ(Decode(date, "00000000").kind, FieldValue::Null);
    EXPECT_EQ(Encode(date, std::string_view("2024-01-01")), "20240101");
    EXPECT_EQ(Encode(date, std::monostate{}), "        ");
    EXPECT_THROW(Encode(date, std::string_view("2024-13-01")), StoreError);
    // A number is refused for a date column, not taken as a count of days.
    EXPECT_THROW(Encode(date, std::int64_t{45292}), StoreError);
}

TEST(FieldCodec, TextIsCodePage1250CutWholeAndTrimmed) {
    const DbfField name{"NUME", 'C', 1, 6, 0};
    // "Ţară" is four characters, six bytes of UTF-8, four bytes in code page 1250.
    EXPECT_EQ(Encode(name, std::string_view("\xC5\xA2"
                                            "ar\xC4\x83")),
              "\xDE"
              "ar\xE3  ");
    EXPECT_EQ(Decode(name, "\xDE"
                           "ar\xE3  ")
                  .text,
              "\xC5\xA2"
              "ar\xC4\x83");
    // Comma-below letters take their cedilla forms.
    EXPECT_EQ(Encode(name, std::string_view("\xC8\x99\xC8\x9B")), "\xBA\xFE    ");
    // Too long: cut at the column's bytes, never inside a character.
    EXPECT_EQ(Encode(name, std::string_view("abcde\xC4\x83xyz")), "abcde\xE3");
    // The width counts bytes after conversion: two euro signs take six bytes in UTF-8 but two in
    // the code page, so nothing is cut.
    EXPECT_EQ(Encode(name, std::string_view("\xE2\x82\xAC\xE2\x82\xAC")), "\x80\x80    ");
    // A character the code page lacks becomes '?'.
    EXPECT_EQ(Encode(name, std::string_view("\xE4\xB8\xAD")), "?     ");
    EXPECT_EQ(Decode(name, "      ").text, "");
    // Only the padding at the end goes; leading blanks belong to the value.
    EXPECT_EQ(Decode(name, "  a   ").text, "  a");
}

TEST(FieldCodec, FieldHoldsTheValueSqlWouldReadBack) {
    const DbfField text{"NUME", 'C', 1, 8, 0};
    const DbfField money = Numeric(10, 2);
    const DbfField wide = Numeric(24, 15);
    const DbfField count = Numeric(6, 0);
    const DbfField date{"D", 'D', 1, 8, 0};
    const DbfField logical{"L", 'L', 1, 1, 0};
    // Values are compared, not bytes, so +12.50, 0000012.50 and a left-aligned 12.5 all hold 12.5.
    // Null matches a blank number or a zero date, but not blank text, which reads as an empty
    // string, nor a stored 0.00. Text that is no number gives false here, where encoding it would
    // throw.
    const struct {
        const char* name;
        // A reference to one of the fields above, which must outlive the table of cases.
        const DbfField& field;
        const char* stored;
        FieldInput value;
        bool holds;
    } cases[] = {
        {"TextSame", text, "ANA     ", std::string_view("ANA"), true},
        {"TextTrailingBlanksTrimmed", text, "ANA     ", std::string_view("ANA  "), true},
        {"TextLeadingBlanksCount", text, "ANA     ", std::string_view(" ANA"), false},
        {"TextDiffers", text, "ANA     ", std::string_view("ANB"), false},
        {"TextInTheCodePage", text,
         "\xDE"
         "ar\xE3    ",
         std::string_view("\xC5\xA2"
                          "ar\xC4\x83"),
         true},
        // A byte the code page has no character for reads as U+FFFD and must stay as it is.
        {"TextWithAnUnmappedByte", text,
         "A\x81"
         "B     ",
         std::string_view("A\xEF\xBF\xBD"
                          "B"),
         true},
        {"TextIsNotANumber", text, "12      ", std::int64_t{12}, false},
        {"BlankTextIsNotNull", text, "        ", std::monostate{}, false},
        {"MoneySame", money, "     12.50", 12.5, true},
        {"MoneyAsAnInteger", money, "     12.00", std::int64_t{12}, true},
        {"MoneyWithPlusSign", money, "    +12.50", 12.5, true},
        {"MoneyWithLeadingZeros", money, "0000012.50", 12.5, true},
        {"MoneyLeftAligned", money, "12.5      ", 12.5, true},
        {"MoneyAsText", money, "     12.50", std::string_view(" 12.5"), true},
        {"MoneyDiffers", money, "     12.50", 12.51, false},
        {"MoneyAndGarbageText", money, "     12.50", std::string_view("abc"), false},
        {"BlankMoneyHoldsNull", money, "          ", std::monostate{}, true},
        {"BlankMoneyHoldsBlankText", money, "          ", std::string_view(" "), true},
        {"ZeroIsNotNull", money, "      0.00", std::monostate{}, false},
        {"WideDigitsOfADouble", wide, "    12345.677999999999884", 12345.678, true},
        {"WideWithZeros", wide, "    12345.678000000000000", 12345.678, true},
        {"WideDiffers", wide, "    12345.678000000000000", 12345.6781, false},
        {"CountSame", count, "    42", std::int64_t{42}, true},
        {"CountAsAWholeReal", count, "000042", 42.0, true},
        {"CountAndAFraction", count, "    42", 42.5, false},
        {"DateSame", date, "20240229", std::string_view("2024-02-29"), true},
        {"DateDiffers", date, "20240229", std::string_view("2024-03-01"), false},
        {"ZeroDateHoldsNull", date, "00000000", std::monostate{}, true},
        {"LogicalSame", logical, "T", std::int64_t{1}, true},
        {"LogicalDiffers", logical, "F", std::int64_t{1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes exactly the column's width from the literal, which must therefore be padded to at
        // least that length.
        const std::string record = " " + std::string(c.stored, c.field.length);
        EXPECT_EQ(FieldHolds(c.field, record.data(), c.value, CodePage::windows1250()), c.holds);
    }
}

} // namespace
} // namespace brendok
