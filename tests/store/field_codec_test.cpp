/*
 * Checks the conversion between typed values and the fixed-width bytes of a single .dbf column,
 * for numbers, dates and code page 1250 text. The local Encode and Decode wrap one field in a
 * one-column record, so the tests compare plain strings with their padding in view. The two
 * directions treat bad data differently: a number or date that cannot be stored throws StoreError,
 * while stored bytes that make no valid number or date read as Null.
 */
#include "store/code_page.h"
#include "store/field_codec.h"
#include "store/store_error.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// The column starts at offset 1 because byte 0 of a .dbf record is its deletion flag; Encode and
// Decode both allow for that byte.
DbfField Numeric(int width, int decimals) {
    return DbfField{"N", 'N', 1, static_cast<std::uint16_t>(width),
                    static_cast<std::uint8_t>(decimals)};
}

std::string Encode(const DbfField& f, const FieldInput& value) {
    // The '#' filler exposes any byte the encoder leaves unwritten, since the expected strings are
    // padded with blanks.
    std::string record(1 + f.length, '#');
    EncodeField(f, value, CodePage::windows1250(), record.data());
    return record.substr(1);
}

FieldValue Decode(const DbfField& f, const std::string& bytes) {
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
    // The double 1.005 lies just below its written decimal and still gives 1.01, so rounding
    // follows the decimal as written. Halves go away from zero, and negative zero loses its sign.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(Numeric(c.width, c.decimals), c.value), c.stored);
    }
}

TEST(FieldCodec, NumbersThatDoNotFitOrAreNotNumbersAreRefused) {
    // 100000 needs six digits and the column has five. The text 1e3 is refused although its value,
    // 1000, would fit: exponent notation is not accepted.
    const FieldInput bad[] = {std::int64_t{100000}, std::string_view("12abc"),
                              std::string_view("1e3"), 1e300};
    for (const auto& value : bad)
        EXPECT_THROW(Encode(Numeric(5, 0), value), StoreError);
}

TEST(FieldCodec, NumbersDecodeExactly) {
    auto v = Decode(Numeric(10, 2), "     12.30");
    // The column's decimals choose the kind: two decimals give Real, none gives Integer.
    ASSERT_EQ(v.kind, FieldValue::Real);
    EXPECT_EQ(v.real, 12.3);
    v = Decode(Numeric(10, 0), "     45292");
    ASSERT_EQ(v.kind, FieldValue::Integer);
    EXPECT_EQ(v.integer, 45292);
    EXPECT_EQ(Decode(Numeric(10, 2), "          ").kind, FieldValue::Null);
    // A decimal comma, a field of asterisks or a gap after the sign makes the whole field Null; no
    // leading part such as 12 is salvaged.
    EXPECT_EQ(Decode(Numeric(10, 2), "  12,30   ").kind, FieldValue::Null);
    EXPECT_EQ(Decode(Numeric(10, 2), "**********").kind, FieldValue::Null);
    EXPECT_EQ(Decode(Numeric(4, 0), "-  1").kind, FieldValue::Null);
}

TEST(FieldCodec, DatesReadAsIsoTextAndBlankOrInvalidAsNull) {
    const DbfField date{"D", 'D', 1, 8, 0};
    EXPECT_EQ(Decode(date, "20240229").text, "2024-02-29");
    EXPECT_EQ(Decode(date, "20230229").kind, FieldValue::Null);
    EXPECT_EQ(Decode(date, "        ").kind, FieldValue::Null);
    EXPECT_EQ(Decode(date, "00000000").kind, FieldValue::Null);
    EXPECT_EQ(Encode(date, std::string_view("2024-01-01")), "20240101");
    EXPECT_EQ(Encode(date, std::monostate{}), "        ");
    EXPECT_THROW(Encode(date, std::string_view("2024-13-01")), StoreError);
    // A date column takes ISO text or a blank; a whole number throws and is not read as a day
    // count.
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
    EXPECT_EQ(Encode(name, std::string_view("\xE2\x82\xAC\xE2\x82\xAC")), "\x80\x80    ");
    // A character the code page lacks becomes '?'.
    EXPECT_EQ(Encode(name, std::string_view("\xE4\xB8\xAD")), "?     ");
    EXPECT_EQ(Decode(name, "      ").text, "");
    // Only trailing blanks are padding; leading ones belong to the text and survive.
    EXPECT_EQ(Decode(name, "  a   ").text, "  a");
}

} // namespace
} // namespace brendok
