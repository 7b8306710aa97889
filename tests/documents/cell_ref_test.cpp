/*
 * Checks the conversions between A1-style text and column numbers, cells, ranges and lists of
 * ranges. Most valid cases go through parsing and then formatting, so the normalised text is
 * checked too. Text that cannot be read yields 0 or an empty result, while ColumnName throws for a
 * number off the sheet.
 */
#include "documents/cell_ref.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace brendok {
namespace {

TEST(CellRef, ColumnNamesAndNumbersRoundTripPastZ) {
    // There is no zero digit: AA is 1*26+1 = 27, ZZ is 26*26+26 = 702, and AAA follows at 703.
    const struct {
        int number;
        const char* name;
    } cases[] = {
        {1, "A"},   {26, "Z"},   {27, "AA"},   {52, "AZ"},
        {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColumnName(c.number), c.name);
        EXPECT_EQ(ColumnNumber(c.name), c.number);
    }
    EXPECT_EQ(ColumnNumber("xfd"), 16384);
}

TEST(CellRef, ColumnsOffTheSheetAreRefused) {
    EXPECT_THROW(ColumnName(0), std::out_of_range);
    EXPECT_THROW(ColumnName(16385), std::out_of_range);
    // XFE is well formed but is column 16385, one past the last.
    for (const char* bad : {"", "XFE", "AAAA", "A1", "$A", "Ă"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ColumnNumber(bad), 0);
    }
}

TEST(CellRef, ParsesCellsWithAbsoluteMarkers) {
    // The braces hold row, column, row absolute, column absolute, so "c$12" is row 12, column 3
    // with the row marked.
    const struct {
        const char* text;
        CellRef cell;
        const char* formatted;
    } cases[] = {
        {"A1", {1, 1, false, false}, "A1"},
        {"$B$7", {7, 2, true, true}, "$B$7"},
        {"c$12", {12, 3, true, false}, "C$12"},
        {"$AA3", {3, 27, false, true}, "$AA3"},
        {"XFD1048576", {1048576, 16384, false, false}, "XFD1048576"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto cell = ParseCellRef(c.text);
        ASSERT_TRUE(cell);
        EXPECT_EQ(*cell, c.cell);
        EXPECT_EQ(FormatCellRef(*cell), c.formatted);
    }
}

TEST(CellRef, RefusesTextThatIsNotOneCellOnTheSheet) {
    // "LOG10(" starts like a cell in column LOG, row 10; the parenthesis left over refuses it.
    for (const char* bad : {"", "A", "7", "A0", "A01", "XFE1", "A1048577", "A1B", "A1:B2", "$$A1",
                            "A$$1", "A 1", "LOG10("}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseCellRef(bad));
    }
}

TEST(CellRef, RangesAreReadInOrderAndWrittenBack) {
    const struct {
        const char* text;
        const char* formatted;
    } cases[] = {
        {"A1:B7", "A1:B7"}, {"B7:A1", "A1:B7"}, {"$A$1:$AZ$9", "$A$1:$AZ$9"},
        {"C3", "C3"},       {"C3:C3", "C3"},    {"B1:A7", "A1:B7"},
    };
    // Rows and columns are ordered separately: B1:A7 becomes A1:B7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto range = ParseCellRange(c.text);
        ASSERT_TRUE(range);
        EXPECT_EQ(FormatCellRange(*range), c.formatted);
    }
    EXPECT_FALSE(ParseCellRange("A1:"));
    EXPECT_FALSE(ParseCellRange("A:B"));
    EXPECT_FALSE(ParseCellRange("A1:B2:C3"));
}

TEST(CellRef, RangeListsSplitOnBlanks) {
    const auto ranges = ParseCellRangeList("A1:B2  D4 AA10:AB12");
    ASSERT_TRUE(ranges);
    ASSERT_EQ(ranges->size(), 3u);
    EXPECT_EQ(FormatCellRange((*ranges)[1]), "D4");
    EXPECT_EQ(FormatCellRange((*ranges)[2]), "AA10:AB12");
    // One bad entry refuses the whole list.
    EXPECT_FALSE(ParseCellRangeList("A1 Name"));
}

} // namespace
} // namespace brendok
