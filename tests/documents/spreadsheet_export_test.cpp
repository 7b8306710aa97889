// The template engine on small workbooks: placeholders, data rows, and rows and columns
// inserted, copied and deleted the way a spreadsheet program does it, with formulas, merges,
// heights, widths and formats following their cells.
#include "documents/spreadsheet_export.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "support/temp_folder.h"
#include "support/xlsx_fixture.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Formula;
using test::Number;
using test::Row;
using test::SheetData;
using test::Text;

// A receipt-like table: a two-row header, the data row, a totals row summing from the header
// down to the data row, and a second table under it that must move along.
std::string TableSheet() {
    // Blanks and small letters in " #denum " and " #dbf " check that markers are matched without
    // regard to either. The marker in column G makes rows 4 and 7 data rows, #LIPSA names a column
    // that Lines never supplies, and C8 mixes a relative with an absolute reference to the total.
    return "<cols><col min=\"2\" max=\"2\" width=\"30\" customWidth=\"1\"/></cols>" +
           SheetData(
               Row(1, Text("A1", "Chitanta [DOCNR] din [docnr]")) +
               Row(2, Text("A2", "[DOCNR]") + Text("B2", "#UNITATE")) + Row(3, Text("C3", "Sume")) +
               Row(4,
                   Text("A4", "%NRCRT", 1) + Text("B4", " #denum ", 0) + Text("C4", "#SUMA", 2) +
                       Text("D4", "#LIPSA") + Formula("E4", "C4*2", 2) + Text("G4", " #dbf "),
                   "ht=\"20\" customHeight=\"1\"") +
               Row(5, Text("B5", "TOTAL") + Formula("C5", "SUM(C3:C4)", 2) +
                          Formula("E5", "SUM(E3:E4)", 2)) +
               Row(7, Text("A7", "%NRCRT") + Text("B7", "#DENUM") + Text("G7", "#DBF")) +
               Row(8, Formula("C8", "C5+$C$5"))) +
           "<mergeCells count=\"2\"><mergeCell ref=\"B4:C4\"/><mergeCell "
           "ref=\"A9:F9\"/></mergeCells>";
}

// Record i holds "linia i", 10*i and i, so a cell's value tells which record filled it. No marker
// in the sheet names ID.
RecordSet Lines(int count) {
    RecordSet set{{"DENUM", "SUMA", "ID"}, {}};
    for (int i = 1; i <= count; ++i)
        set.rows.push_back({std::string("linia ") + std::to_string(i), 10.0 * i, double(i)});
    return set;
}

class SpreadsheetExportTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test's body from running on an engine without a workbook.
    void SetUp() override {
        test::WriteWorkbook(folder.path() / "t.xlsx", {{{"Foaie1", TableSheet()}}, {}, {}});
        ASSERT_TRUE(engine.OpenTemplate(folder.path() / "t.xlsx"));
    }

    // An absent cell reads as "?", which no test expects, so it fails a comparison instead of
    // ending the test with an exception.
    std::string text(int row, int column) { return engine.sheet().text(row, column).value_or("?"); }
    std::string formula(int row, int column) {
        return engine.sheet().formula(row, column).value_or("?");
    }

    // Declared before engine, whose initializer needs the folder's path.
    test::TempFolder folder;
    SpreadsheetExport engine{folder.path()};
};

TEST_F(SpreadsheetExportTest, PlaceholderAloneKeepsTheValueTypeAndInsideTextEveryOccurrence) {
    // A2 holds nothing but the placeholder and becomes the number 2023. A1 has text around it, so
    // both occurrences are written into the text, without decimals and whatever their case.
    engine.ReplacePlaceholder("[DocNr]", 2023.0);
    EXPECT_EQ(engine.sheet().number(2, 1), 2023.0);
    EXPECT_EQ(text(1, 1), "Chitanta 2023 din 2023");
    engine.ReplacePlaceholder("#UNITATE", std::string("Primăria Târgu Neamţ"));
    EXPECT_EQ(text(2, 2), "Primăria Târgu Neamţ");
    EXPECT_EQ(formula(4, 5), "C4*2"); // formulas are never placeholders
}

// Placeholders given together are replaced in one pass: a value holding another placeholder
// (a name typed as "POPESCU [DOCNR]") prints as typed.
TEST_F(SpreadsheetExportTest, AValueIsNeverSearchedForThePlaceholdersGivenWithIt) {
    // The value with [DOCNR] in it stands first on purpose: replacing one placeholder after the
    // other would turn it into "POPESCU 12".
    const PlaceholderValue values[] = {{"#UNITATE", std::string("POPESCU [DOCNR] #unitate")},
                                       {"[DOCNR]", 12.0}};
    engine.ReplacePlaceholders(values);
    EXPECT_EQ(text(2, 2), "POPESCU [DOCNR] #unitate");
    EXPECT_EQ(engine.sheet().number(2, 1), 12.0);
    EXPECT_EQ(text(1, 1), "Chitanta 12 din 12");
}

TEST_F(SpreadsheetExportTest, FillingRepeatsTheDataRowAndWidensTheTotals) {
    // Three records make row 4 into rows 4 to 6, and everything below moves down by two: the total
    // from 5 to 7, the second table from 7 to 9 and the last formula from 8 to 10.
    ASSERT_TRUE(engine.FillRows(Lines(3)));
    for (int k = 0; k < 3; ++k) {
        const int row = 4 + k;
        EXPECT_EQ(engine.sheet().number(row, 1), k + 1.0);
        EXPECT_EQ(text(row, 2), "linia " + std::to_string(k + 1));
        EXPECT_EQ(engine.sheet().number(row, 3), 10.0 * (k + 1));
        EXPECT_EQ(text(row, 4), "#LIPSA"); // names no column: kept
        EXPECT_EQ(formula(row, 5), "C" + std::to_string(row) + "*2");
        EXPECT_FALSE(engine.sheet().text(row, 7)); // the marker is gone
    }
    // The new rows go in below row 4, the end of the range, and the range still grows to take them
    // in: SUM(C3:C4) becomes SUM(C3:C6).
    EXPECT_EQ(formula(7, 3), "SUM(C3:C6)");
    EXPECT_EQ(formula(7, 5), "SUM(E3:E6)");
    // The $ fixes a reference only when a formula is copied; when the total itself moves, both
    // forms follow it from row 5 to row 7.
    EXPECT_EQ(formula(10, 3), "C7+$C$7");
    EXPECT_EQ(text(9, 2), "#DENUM"); // the second table moved down, untouched
    const std::filesystem::path out = engine.FinishDocument();
    const std::string sheet = test::ReadPart(out, "xl/worksheets/sheet1.xml");
    // The merge in the data row is repeated for every record, and the one below the tables moves
    // from row 9 to row 11.
    for (const char* merge : {"B4:C4", "B5:C5", "B6:C6", "A11:F11"})
        EXPECT_NE(sheet.find(std::string("<mergeCell ref=\"") + merge + "\"/>"), std::string::npos)
            << merge;
    EXPECT_NE(sheet.find("<row r=\"6\" ht=\"20\" customHeight=\"1\">"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"C6\" s=\"2\"><v>30</v></c>"), std::string::npos);
    EXPECT_NE(sheet.find("width=\"30\""), std::string::npos);
    EXPECT_EQ(sheet.find("<v>0</v>"), std::string::npos); // no stale results left
    // As the old results are dropped from the file, this flag makes the spreadsheet program
    // compute the formulas when it opens it.
    EXPECT_NE(test::ReadPart(out, "xl/workbook.xml").find("fullCalcOnLoad=\"1\""),
              std::string::npos);
}

TEST_F(SpreadsheetExportTest, RecordCountsAndZeroes) {
    struct Case {
        int records;
        int totalsRow;
    };
    // The first record uses the marked row itself, so n records add n-1 rows: with 5 the total
    // moves from row 5 to 9, with 1 it stays.
    for (const Case c : {Case{0, 5}, Case{1, 5}, Case{5, 9}}) {
        // Opened again because the previous case changed the sheet in memory; the file itself is
        // untouched.
        ASSERT_TRUE(engine.OpenTemplate(folder.path() / "t.xlsx"));
        RecordSet lines = Lines(c.records);
        if (c.records > 0) {
            lines.rows[0][0] = std::string("0"); // a text "0" is written
            lines.rows[0][1] = 0.0;              // a number 0 leaves the cell empty
        }
        // True even with no records: the result tells that a marked row was found, not that
        // something was written.
        ASSERT_TRUE(engine.FillRows(lines));
        EXPECT_EQ(text(c.totalsRow, 2), "TOTAL") << c.records;
        if (c.records == 0) {
            EXPECT_EQ(text(4, 2), " #denum "); // the row stays with its markers
            continue;
        }
        EXPECT_EQ(text(4, 2), "0");
        EXPECT_FALSE(engine.sheet().number(4, 3));
        EXPECT_FALSE(engine.sheet().text(4, 3));
    }
}

TEST_F(SpreadsheetExportTest, EachFillTakesTheNextDataRowFromTheFirstRecord) {
    ASSERT_TRUE(engine.FillRows(Lines(2)));
    // The first fill moved the second table's row from 7 to 8, so these three records land in rows
    // 8 to 10, numbered from 1 again.
    ASSERT_TRUE(engine.FillRows(Lines(3)));
    EXPECT_EQ(text(8, 2), "linia 1");
    EXPECT_EQ(text(10, 2), "linia 3");
    EXPECT_EQ(engine.sheet().number(10, 1), 3.0);
    EXPECT_FALSE(engine.FillRows(Lines(2))); // no marked row left
    // Began in row 8 and moved by one, then by two. Its target, the first total, lies above the
    // second fill and moved only from row 5 to 6.
    EXPECT_EQ(formula(11, 3), "C6+$C$6");
}

TEST_F(SpreadsheetExportTest, CopiedBlocksCarryFormulasRelativeToTheirPlace) {
    // Rows 4-5 (a data row and its total) copied twice below row 5.
    engine.CopyRowBlock(4, 5, 6, 2);
    EXPECT_EQ(formula(7, 3), "SUM(C5:C6)");
    EXPECT_EQ(formula(9, 3), "SUM(C7:C8)");
    EXPECT_EQ(formula(8, 5), "C8*2");
    EXPECT_EQ(text(11, 2), "#DENUM"); // rows from 6 moved down by 4
    // Moved from row 8 to 12 but unchanged, since the total it points to in row 5 stayed where it
    // was.
    EXPECT_EQ(formula(12, 3), "C5+$C$5");
}

TEST_F(SpreadsheetExportTest, DeletingRowsShrinksRangesAndDropsWhatWasInThem) {
    engine.DeleteRows(3, 2); // the header's second row and the data row
    // The whole range C3:C4 was deleted, so there is nothing left to shrink to. The total itself
    // moves up from row 5 to 3.
    EXPECT_EQ(formula(3, 3), "SUM(#REF!)");
    EXPECT_EQ(text(3, 2), "TOTAL");
    EXPECT_EQ(formula(6, 3), "C3+$C$3");
    const std::string sheet = test::ReadPart(engine.FinishDocument(), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet.find("B4:C4"), std::string::npos);
    EXPECT_NE(sheet.find("<mergeCell ref=\"A7:F7\"/>"), std::string::npos);
}

TEST_F(SpreadsheetExportTest, ColumnsCopiedAndDeletedWithWidthsAndFormulas) {
    // The old D and E move to F and G. The copy of the total lies two columns to the right, so its
    // range goes from C to E.
    engine.CopyColumnBlock(2, 3, 4, 1); // B:C inserted as D:E
    EXPECT_EQ(text(4, 4), " #denum ");
    EXPECT_EQ(formula(5, 5), "SUM(E3:E4)");
    EXPECT_EQ(formula(4, 7), "C4*2"); // old E moved to G, still pointing at C
    // With B gone, C becomes B and the formula in G, now in F, follows it. The copied column of
    // width 30 moves from D to C, hence min and max 3, and the copied merge D4:E4 becomes C4:D4.
    engine.DeleteColumns(2, 1);
    EXPECT_EQ(formula(4, 6), "B4*2");
    const std::string sheet = test::ReadPart(engine.FinishDocument(), "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<col min=\"3\" max=\"3\" width=\"30\" customWidth=\"1\"/>"),
              std::string::npos)
        << sheet.substr(0, 600);
    EXPECT_NE(sheet.find("<mergeCell ref=\"C4:D4\"/>"), std::string::npos);
}

TEST(SpreadsheetExportFiles, SharedFormulasRichTextOtherSheetsAndNames) {
    test::TempFolder folder;
    // B3 and B4 carry only the index of the shared formula in B2 and must get their own text,
    // shifted by their row: A2*2 becomes A4*2 in B4.
    const std::string sheet1 = SheetData(
        Row(1, test::Shared("A1", 0)) +
        Row(2, Number("A2", 1) +
                   "<c r=\"B2\"><f t=\"shared\" ref=\"B2:B4\" si=\"0\">A2*2</f><v>2</v></c>") +
        Row(3, Number("A3", 2) + "<c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>4</v></c>") +
        Row(4, Number("A4", 3) + "<c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>6</v></c>") +
        Row(5, Formula("B5", "SUM(B2:B4)")));
    const std::string sheet2 = SheetData(Row(1, Formula("A1", "'Foaie 1'!B5+Foaie2!A3")));
    // The placeholder is split over two runs of different formatting, "[DO" and "CNR]", and is
    // found only when they are read as one text.
    test::WriteWorkbook(folder.path() / "t.xlsx",
                        {{{"Foaie 1", sheet1}, {"Foaie2", sheet2}},
                         {"<r><t>Nr. [DO</t></r><r><rPr><b/></rPr><t>CNR]</t></r>"},
                         "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'Foaie "
                         "1'!$A$1:$B$5</definedName>"});
    SpreadsheetExport engine(folder.path());
    ASSERT_TRUE(engine.OpenTemplate(folder.path() / "t.xlsx"));
    EXPECT_EQ(engine.sheet().formula(4, 2), "A4*2");
    engine.ReplacePlaceholder("[DOCNR]", 7.0);
    EXPECT_EQ(engine.sheet().text(1, 1), "Nr. 7");
    // Two copies of row 3 take rows 4 and 5, and the old rows 4 and 5 become 6 and 7. B4 reads
    // A4*2 as before, but it is now the first copy of row 3.
    engine.InsertRowCopies(3, 2);
    EXPECT_EQ(engine.sheet().formula(4, 2), "A4*2");
    EXPECT_EQ(engine.sheet().formula(7, 2), "SUM(B2:B6)");
    const std::filesystem::path out = engine.FinishDocument();
    // References from another sheet follow the inserted rows, B5 to B7, while Foaie2!A3 stays
    // because nothing was inserted in that sheet. The print area in the workbook part grows the
    // same way.
    EXPECT_NE(test::ReadPart(out, "xl/worksheets/sheet2.xml").find("'Foaie 1'!B7+Foaie2!A3"),
              std::string::npos);
    EXPECT_NE(test::ReadPart(out, "xl/workbook.xml").find("'Foaie 1'!$A$1:$B$7"),
              std::string::npos);
}

TEST(SpreadsheetExportFiles, MissingTemplateAndNonWorkbooks) {
    test::TempFolder folder;
    SpreadsheetExport engine(folder.path());
    // A missing file is an answer the caller can act on, so it gives false; a file that is there
    // but is no workbook throws.
    EXPECT_FALSE(engine.OpenTemplate(folder.path() / "lipsa.xlsx"));
    EXPECT_THROW(engine.SetCell(1, 1, 1.0), StoreError);
    test::WriteFile(folder.path() / "text.xlsx", "not a zip");
    EXPECT_THROW(engine.OpenTemplate(folder.path() / "text.xlsx"), StoreError);
}

TEST(SpreadsheetExportRecords, ColumnTypesDecideTextOrNumber) {
    Database db;
    // These columns are expressions without a declared type, so each value's own type decides: '0'
    // stays text, and the integer 3 comes back as a double.
    Statement st = db.prepare("SELECT 'abc' AS T, '0' AS Z, 12.5 AS N, NULL AS E, 3 AS I");
    const RecordSet set = ReadRecords(st);
    ASSERT_EQ(set.rows.size(), 1u);
    EXPECT_EQ(set.columns, (std::vector<std::string>{"T", "Z", "N", "E", "I"}));
    EXPECT_EQ(std::get<std::string>(set.rows[0][0]), "abc");
    EXPECT_EQ(std::get<std::string>(set.rows[0][1]), "0");
    EXPECT_EQ(std::get<double>(set.rows[0][2]), 12.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(set.rows[0][3]));
    EXPECT_EQ(std::get<double>(set.rows[0][4]), 3.0);

    // A numeric column holding what is not a number gives an empty cell, not a 0.
    db.exec("CREATE TEMP TABLE t (N INTEGER, T TEXT)");
    // SQLite keeps '12a' as text in the INTEGER column because it is no number, and stores the 5
    // as text in the TEXT column.
    db.exec("INSERT INTO t VALUES ('12a', 5), (' 7 ', 'x')");
    Statement typed = db.prepare("SELECT N, T FROM t");
    const RecordSet columns = ReadRecords(typed);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(columns.rows[0][0]));
    EXPECT_EQ(std::get<std::string>(columns.rows[0][1]), "5");
    EXPECT_EQ(std::get<double>(columns.rows[1][0]), 7.0);
}

} // namespace
} // namespace brendok
