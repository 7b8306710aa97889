/*
 * Checks how formula text is rewritten when rows or columns are inserted or deleted, and when a
 * formula is copied to another cell. The insert and delete functions for formulas take a position,
 * a count and a SheetNames, which settles what references belong to the edited sheet; copying
 * takes offsets and moves references to other sheets as well. A reference whose cells are lost
 * becomes #REF!, whereas the ShiftRange functions work on bare range lists and drop what is lost.
 * Whole strings are compared, so the text around the references has to survive too.
 */
#include "documents/formula_shift.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace brendok {
namespace {

struct FormulaCase {
    const char* name;
    const char* formula;
    const char* expected;
};

// The edited sheet and the formula's own sheet are both Data, so A5 and Data!A5 shift alike.
const SheetNames kData = SheetNames::Same("Data");

TEST(FormulaShift, InsertedRowsMoveReferencesAtOrBelowAndWidenSpanningRanges) {
    const FormulaCase cases[] = {
        {"Mixed", "SUM(C5:C12)-$D$2+Sheet2!A1", "SUM(C7:C14)-$D$2+Sheet2!A1"},
        {"AbsoluteMovesToo", "A4+A5+$A$5+A$6", "A4+A7+$A$7+A$8"},
        {"SpanningWidens", "SUM(A3:A5)", "SUM(A3:A7)"},
        {"AboveStays", "SUM(A1:A4)", "SUM(A1:A4)"},
        {"StringsUntouched", "IF(A5>0,\"he said \"\"B5\"\"\",B5)",
         "IF(A7>0,\"he said \"\"B5\"\"\",B7)"},
        {"Functions", "LOG10(A5)+ATAN2(B6,C1)", "LOG10(A7)+ATAN2(B8,C1)"},
        {"PrefixedFunction", "_xlfn.STDEV.S(A5:A9)", "_xlfn.STDEV.S(A7:A11)"},
        {"DefinedName", "Rate*A5+Total", "Rate*A7+Total"},
        {"Numbers", "1E+5*A5+0.5", "1E+5*A7+0.5"},
        {"Lowercase", "a5+a1", "A7+a1"},
        {"OwnSheetQualified", "Data!A5+data!B9+'Data'!C5", "Data!A7+data!B11+'Data'!C7"},
        {"OtherSheets", "'My sheet'!A5+Sheet2!A5+'Data 2'!A5",
         "'My sheet'!A5+Sheet2!A5+'Data 2'!A5"},
        {"ThreeDAndOtherWorkbook", "SUM(Sheet1:Data!A5)+[1]Data!A5",
         "SUM(Sheet1:Data!A5)+[1]Data!A5"},
        {"Tables", "SUM(Table1[Amount])+Tbl1[Col]", "SUM(Table1[Amount])+Tbl1[Col]"},
        {"ErrorValues", "#REF!+A5+#N/A", "#REF!+A7+#N/A"},
        {"WholeColumnsStay", "SUM(A:A)+SUM($B:C)", "SUM(A:A)+SUM($B:C)"},
        {"WholeRowsMove", "SUM(5:6)+SUM($3:$5)", "SUM(7:8)+SUM($3:$7)"},
        {"PastTheBottom", "A1048576+SUM(B1048575:B1048576)", "#REF!+SUM(#REF!)"},
        {"CutAtTheBottom", "SUM(A1:A1048576)", "SUM(A1:A1048576)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rows go in before row 5. In A3:A5 just the end is at or below it, giving A3:A7. A
        // cell pushed past row 1048576 is lost, but a range that still starts on the sheet is cut
        // at the last row, so A1:A1048576 stays as it is.
        EXPECT_EQ(ShiftForInsertedRows(c.formula, 5, 2, kData), c.expected);
    }
}

TEST(FormulaShift, QuotedSheetNamesCompareUnescaped) {
    EXPECT_EQ(ShiftForInsertedRows("'It''s'!A5+A5", 5, 1, SheetNames::Same("It's")),
              "'It''s'!A6+A6");
    // Ending the name at the first quote would read It and wrongly move this reference.
    EXPECT_EQ(ShiftForInsertedRows("'It''s'!A5", 5, 1, SheetNames::Same("It")), "'It''s'!A5");
}

TEST(FormulaShift, UnqualifiedReferencesAreOnTheFormulasOwnSheet) {
    // The edited sheet comes first, then the sheet the formula is on: plain A5 means Summary!A5
    // and stays.
    const SheetNames onOther{"Data", "Summary"};
    EXPECT_EQ(ShiftForInsertedRows("A5+Data!A5", 5, 2, onOther), "A5+Data!A7");
    EXPECT_EQ(ShiftForDeletedRows("A5+Data!A5", 5, 1, onOther), "A5+Data!#REF!");
}

TEST(FormulaShift, InsertedColumnsMoveReferencesPastZ) {
    const FormulaCase cases[] = {
        {"SpanningWidens", "SUM(B1:D1)", "SUM(B1:E1)"},
        {"AbsoluteMoves", "$C$1+B2", "$D$1+B2"},
        {"PastZ", "Z1+AZ1", "AA1+BA1"},
        {"WholeColumns", "SUM(C:C)+SUM($A:$B)", "SUM(D:D)+SUM($A:$B)"},
        {"WholeRowsStay", "SUM(2:2)", "SUM(2:2)"},
        {"PastTheEdge", "XFD1+SUM(A:XFD)", "#REF!+SUM(A:XFD)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One column goes in before C. Carrying past Z turns AZ, 52, into BA, 53.
        EXPECT_EQ(ShiftForInsertedColumns(c.formula, 3, 1, kData), c.expected);
    }
}

TEST(FormulaShift, DeletedRowsMoveUpShrinkRangesAndLoseDeletedCells) {
    const FormulaCase cases[] = {
        {"Singles", "A4+A5+A7+$A$8", "A4+#REF!+A5+$A$6"},
        {"SpanningShrinks", "SUM(A3:A10)", "SUM(A3:A8)"},
        {"WhollyDeleted", "SUM(A5:A6)", "SUM(#REF!)"},
        {"TopDeleted", "SUM(A6:A9)", "SUM(A5:A7)"},
        {"BottomDeleted", "SUM(A3:A5)", "SUM(A3:A4)"},
        {"Sheets", "Data!A7+Other!A7+Data!A5", "Data!A5+Other!A7+Data!#REF!"},
        {"WholeRows", "SUM(5:6)+SUM(4:9)", "SUM(#REF!)+SUM(4:7)"},
        {"WholeColumnsStay", "SUM(A:A)", "SUM(A:A)"},
        {"StringsUntouched", "\"A7\"&A7", "\"A7\"&A5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows 5 and 6 go. A range end inside the gap closes up to what remains: A6:A9 starts at 5
        // and ends at 9-2 = 7, while A3:A5 now ends at 4.
        EXPECT_EQ(ShiftForDeletedRows(c.formula, 5, 2, kData), c.expected);
    }
}

TEST(FormulaShift, DeletedColumnsMoveLeft) {
    const FormulaCase cases[] = {
        {"Singles", "A1+B1+D1+AA1", "A1+#REF!+B1+Y1"},
        {"Spanning", "SUM(A1:E1)", "SUM(A1:C1)"},
        {"WholeColumnsDeleted", "SUM(B:C)", "SUM(#REF!)"},
        {"WholeRowsStay", "SUM(3:3)", "SUM(3:3)"},
        {"Functions", "LOG10(D1)", "LOG10(B1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Columns B and C go, so AA, 27, becomes Y, 25. LOG10 has the shape of a cell, but as a
        // function name it must stay.
        EXPECT_EQ(ShiftForDeletedColumns(c.formula, 2, 2, kData), c.expected);
    }
}

TEST(FormulaShift, CopyMovesRelativePartsOnly) {
    const struct {
        const char* name;
        const char* formula;
        int rows;
        int columns;
        const char* expected;
    } cases[] = {
        {"Mixed", "A1+$A$1+A$1+$A1", 2, 1, "B3+$A$1+B$1+$A3"},
        {"UpOneRow", "SUM(A2:A5)", -1, 0, "SUM(A1:A4)"},
        {"OffTheTop", "A1+SUM(A2:A5)", -2, 0, "#REF!+SUM(#REF!)"},
        {"OffTheRight", "XFD1", 0, 1, "#REF!"},
        {"PastZ", "Z1", 0, 1, "AA1"},
        {"OtherSheetsMoveToo", "Sheet2!B2+'My sheet'!B2", 1, 1, "Sheet2!C3+'My sheet'!C3"},
        {"QualifiedOffTheSheet", "'My sheet'!B2", 0, -2, "'My sheet'!#REF!"},
        {"WholeColumns", "SUM(A:A)+SUM($A:$A)", 5, 1, "SUM(B:B)+SUM($A:$A)"},
        {"WholeRows", "SUM(3:5)", 2, 7, "SUM(5:7)"},
        {"StringsAndFunctions", "LOG10(A1)&\"A1\"", 1, 0, "LOG10(A2)&\"A1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marked part ignores the offset. When one end of a range leaves the sheet the whole
        // range is lost: A2:A5 moved by -2 would start at row 0.
        EXPECT_EQ(ShiftForCopy(c.formula, c.rows, c.columns), c.expected);
    }
}

TEST(FormulaShift, SharedFormulaIsTheMasterCopiedToEachCell) {
    const char* master = "B2*$C$1+SUM(A2:A$9)";
    EXPECT_EQ(ExpandSharedFormula(master, 2, 4, 2, 4), master);
    // Arguments are the master's row and column, then the target's. From row 2, column 4 to row 5,
    // column 6 is 3 down and 2 right, so B2 becomes D5 and A$9 becomes C$9.
    EXPECT_EQ(ExpandSharedFormula(master, 2, 4, 5, 6), "D5*$C$1+SUM(C5:C$9)");
    EXPECT_EQ(ExpandSharedFormula("A1", 2, 1, 1, 1), "#REF!");
}

TEST(FormulaShift, UnmovedReferencesKeepTheirText) {
    // Lowercase letters and blanks inside the range would be lost if unmoved references were
    // parsed and written again.
    const char* formula = "a1+Sheet2!a5+SUM( B1 : B2 )";
    EXPECT_EQ(ShiftForInsertedRows(formula, 10, 3, kData), formula);
    EXPECT_EQ(ShiftForCopy(formula, 0, 0), formula);
}

TEST(FormulaShift, NegativeCountsAreRefused) {
    EXPECT_THROW(ShiftForInsertedRows("A1", 1, -1, kData), std::invalid_argument);
    EXPECT_THROW(ShiftForDeletedColumns("A1", 1, -1, kData), std::invalid_argument);
    EXPECT_THROW(ShiftRangeForDeletedRows("A1", 1, -1), std::invalid_argument);
}

TEST(FormulaShift, RangeAttributesShiftLikeFormulas) {
    EXPECT_EQ(ShiftRangeForInsertedRows("A3:C5", 5, 2), "A3:C7");
    EXPECT_EQ(ShiftRangeForInsertedRows("A5:B5", 5, 1), "A6:B6");
    EXPECT_EQ(ShiftRangeForInsertedRows("A1:B2", 5, 1), "A1:B2");
    EXPECT_EQ(ShiftRangeForInsertedColumns("Y1:AA2", 26, 1), "Y1:AB2");
    EXPECT_EQ(ShiftRangeForDeletedRows("A4:C9", 5, 2), "A4:C7");
    // A range attribute with nothing left is an empty string, not #REF!, which lets a caller tell
    // that the range is gone.
    EXPECT_EQ(ShiftRangeForDeletedColumns("B1:C2", 2, 2), "");
    // Entries shift one by one: A5 is deleted and dropped, B8 moves to B7.
    EXPECT_EQ(ShiftRangeForDeletedRows("A1:A2 A5 B8", 5, 1), "A1:A2 B7");
    EXPECT_EQ(ShiftRangeForDeletedRows("A5:C6", 5, 2), "");
    // Text that does not parse as ranges comes back unchanged.
    EXPECT_EQ(ShiftRangeForDeletedRows("not a range", 5, 2), "not a range");
}

} // namespace
} // namespace brendok
