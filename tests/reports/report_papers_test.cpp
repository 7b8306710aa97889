// The reports as the office files them: each workbook recalculated by the real LibreOffice, its
// figures set against sums made independently with SQL over the same data.
#include "documents/libreoffice.h"
#include "documents/spreadsheet_export.h"
#include "enforcement/acts.h"
#include "reports/report_papers.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "subscribers/subscriber_records.h"
#include "support/office_sheets.h"
#include "support/office_text.h"
#include "support/test_workspace.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace brendok {
namespace {

using test::Cell;

// An empty cell counts as zero, because the reports leave some zero figures blank. Text that does
// not begin with a number makes std::stod throw, so reading a wrong cell fails the test instead of
// passing as 0.
double Number(const test::Sheet& sheet, int row, int column) {
    const std::string text = Cell(sheet, row, column);
    return text.empty() ? 0.0 : std::stod(text);
}

class ReportsTest : public ::testing::Test {
protected:
    // The tables are created in the constructor, so they exist before a derived fixture or a test
    // body inserts its first row.
    ReportsTest() : t(DayNumber(2024, 6, 15)) { CreateTables(t.ws()); }
    Database& db() { return t.ws().db(); }

    // A leaving day of 0 means the subscriber has not left. The role number and the CNP are built
    // from the id, so they differ between subscribers. The street is the last parameter but is
    // bound before the persons and the leaving day, following the column list.
    void Holder(int idab, const char* name, int persons = 1, int dataout = 0,
                const char* street = "Mare") {
        db().exec("INSERT INTO Abonat (IDAB, NUME, ROL, CNP, LOC, STRADA, NR, NRPERS, DATAIN, "
                  "DATAOUT) VALUES (?, ?, ?, ?, 'AGAPIA', ?, '1', ?, 43831, ?)",
                  {idab, name, "R" + std::to_string(idab), "18001012700" + std::to_string(idab),
                   street, persons, dataout});
    }
    // Defines a charge and its rate per person. The balance derives the number of persons from
    // this rate, so a debit whose charge was not defined here takes another path.
    void Charge(int idcon, double rate) {
        db().exec("INSERT INTO DefCont (IDCON, DENUM, RATA) VALUES (?, 'Salubrizare', ?)",
                  {idcon, rate});
    }
    // The billing month is stored as one number, year * 100 + month: March 2022 becomes 202203,
    // and dividing by 100 gives the year back. The debit is dated the 20th of that month.
    void Debit(int iddeb, int idab, int idcon, int year, int month, double rata, double sold) {
        db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, "
                  "SOLD, PENAL) VALUES (?, 1, ?, ?, ?, ?, 'Salubrizare', ?, ?, 0)",
                  {iddeb, idab, idcon, DayNumber(year, month, 20), year * 100 + month, rata, sold});
    }
    // The name is copied from Abonat at insertion, so the subscriber has to be added first; for an
    // id with no subscriber it stays NULL. The id also serves as the document number, and "X" in
    // anulat marks a cancelled document.
    void Document(int idchit, int idab, const char* kind, int day, double incasat,
                  const char* anulat = "", double platit = 0) {
        db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, DOCDATA, "
                  "NUME, ROL, CNP, STRADA, NR, INCASAT, PLATIT) VALUES (?, ?, ?, ?, 'AB', ?, ?, "
                  "(SELECT NUME FROM Abonat WHERE IDAB = ?), 'R', '', 'Mare', '1', ?, ?)",
                  {idchit, idab, anulat, kind, idchit, day, idab, incasat, platit});
    }
    // Ties a document to the debit it paid and splits the amount between arrears and the current
    // year. The penalty is fixed at 0; the one test that needs a penalty inserts its own line.
    void Line(int iddchit, int idchit, int iddeb, int idab, double restanta, double curent) {
        db().exec("INSERT INTO DetChit (IDDCHIT, IDCHIT, IDDEB, IDSERV, IDAB, DENUM, RESTANTA, "
                  "PENAL, CURENT) VALUES (?, ?, ?, 1, ?, 'x', ?, 0, ?)",
                  {iddchit, idchit, iddeb, idab, restanta, curent});
    }
    // Returns the first column of the first row, and 0 when there is no row or the value is NULL.
    // SUM over no rows gives NULL, so this matches Number, which reads a blank cell as 0.
    double Sql(const std::string& sql, const std::vector<SqlValue>& params = {}) {
        Statement s = db().prepare(sql);
        s.bindAll(params);
        return s.step() && !s.isNull(0) ? s.real(0) : 0.0;
    }
    test::Sheet Recalculated(const std::filesystem::path& workbook) {
        return test::ReadSheetsWithLibreOffice(workbook).front();
    }
    void SetUp() override {
        if (!FindLibreOffice())
            GTEST_SKIP() << "LibreOffice is not installed";
    }

    // Declared before the engine, whose initialiser reads the temporary folder from it.
    test::TestWorkspace t;
    SpreadsheetExport engine{t.paths().tempFolder};
};

// Three subscribers over 2022-2024 with every kind of document.
class BalanceTest : public ReportsTest {
protected:
    void Fill() {
        Charge(1, 15);
        Holder(1, "POPA ANA");
        Holder(2, "IONESCU DAN");
        Holder(3, "ZAHARIA ION");
        // 30 lei at 15 lei a person makes two persons for 2022. The April debit of 45 would make
        // three, so the pair shows which month is read.
        Debit(1, 1, 1, 2022, 3, 30, 0);
        Debit(2, 1, 1, 2022, 4, 45, 0); // persons are read on the year's first billing day
        Debit(3, 1, 1, 2023, 1, 30, 30);
        Debit(4, 2, 2, 2023, 2, 30, 30); // a charge no longer defined: its smallest debit
        Debit(5, 2, 2, 2023, 3, 60, 60);
        Debit(6, 3, 1, 2022, 5, 15, 15);
        Debit(7, 3, 1, 2024, 5, 15.5, 15.5); // no debit in 2023
        Debit(8, 3, 1, 1999, 5, 99, 99);     // before 2001: left out
        Debit(9, 1, -1, 2022, 6, -50, -50);  // an advance a collection left
        // The last day of 2023 and the first of 2024 stand on the two sides of a year's boundary,
        // to show that each receipt falls in the year of its own date.
        Document(1, 1, "CHITANTA", DayNumber(2023, 12, 31), 20.25);
        Document(2, 1, "CHITANTA", DayNumber(2024, 1, 1), 10); // a year without debits
        Document(3, 1, "PLATA CU CARD", DayNumber(2023, 5, 5), 5);
        Document(4, 1, "BORDEROU SCADERE", DayNumber(2022, 8, 8), 7.5);
        // A cancelled receipt: its 100 lei must appear in no year.
        Document(5, 1, "CHITANTA", DayNumber(2022, 8, 9), 100, "X");
        Document(6, 2, "VIRAMENT BANCAR", DayNumber(2023, 6, 1), 12.34);
        Document(7, 3, "CHITANTA", DayNumber(2022, 9, 1), 15);
        // 2.25 of the first receipt paid a penalty: never a debit, so never a collection.
        db().exec("INSERT INTO DetChit (IDDCHIT, IDCHIT, IDDEB, IDSERV, IDAB, DENUM, RESTANTA, "
                  "PENAL, CURENT) VALUES (1, 1, 3, 1, 1, 'x', 18, 2.25, 0)");
    }
};

TEST_F(BalanceTest, EveryYearCarriesTheBalanceOfTheOneBefore) {
    Fill();
    const test::Sheet s = Recalculated(PrintBalance(t.ws(), engine, "PRIMARIA AGAPIA"));
    EXPECT_EQ(Cell(s, "A1"), "PRIMARIA AGAPIA");
    // Each year takes a block of six columns, so the blocks begin at columns 5, 11 and 17. Column
    // 23 would open a fourth year and has to be empty; 1999 gets no block either.
    EXPECT_EQ(Cell(s, 5, 5), "2022");
    EXPECT_EQ(Cell(s, 5, 11), "2023");
    EXPECT_EQ(Cell(s, 5, 17), "2024");
    EXPECT_EQ(Cell(s, 5, 23), "");
    // Rows by name: IONESCU DAN, POPA ANA, ZAHARIA ION.
    const std::map<int, int> rowOf = {{2, 7}, {1, 8}, {3, 9}};
    EXPECT_EQ(Cell(s, 7, 3), "IONESCU DAN");
    EXPECT_EQ(Cell(s, 9, 3), "ZAHARIA ION");
    EXPECT_EQ(Cell(s, 10, 4), "TOTAL");

    const int years[] = {2022, 2023, 2024};
    // The expected balance is rebuilt for each subscriber from SQL sums, carrying one year's
    // result into the next just as the sheet has to.
    for (const auto& [idab, row] : rowOf) {
        double carried = 0;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::to_string(idab) + "/" + std::to_string(years[k]));
            // The first column of the year's block holds the persons; then come the opening
            // balance, debits, collections, write-offs and final balance, at c + 1 to c + 5.
            const int c = 5 + 6 * k;
            const int y = years[k];
            // The condition leaves out only negative amounts without a real charge, such as the
            // advance of -50 with charge -1. The integer division turns 202206 into 2022.
            const double debit = Sql("SELECT SUM(RATA) FROM Debite WHERE IDAB = ? AND (IDCON > 0 "
                                     "OR RATA >= 0) AND CAST(LUNADEB AS INTEGER) / 100 = ?",
                                     {idab, y});
            // Sums what the documents brought in, less what was paid back and less the penalties
            // on their lines: the first receipt counts 20.25 - 2.25 = 18. The end of the year is
            // exclusive, so a receipt of 1 January belongs to the new year. The kinds are pasted
            // into the query as SQL text, so pass only literals.
            const auto paid = [&](const char* kinds) {
                return Sql(std::string("SELECT SUM(INCASAT - PLATIT - IFNULL((SELECT SUM(PENAL) "
                                       "FROM DetChit d WHERE d.IDCHIT = c.IDCHIT), 0)) FROM "
                                       "Chitante c WHERE IDAB = ? AND IFNULL(ANULAT, '') <> 'X' "
                                       "AND ") +
                               kinds + " AND DOCDATA >= ? AND DOCDATA < ?",
                           {idab, DayNumber(y, 1, 1), DayNumber(y + 1, 1, 1)});
            };
            // Every kind but the write-off is a collection, card payments too.
            const double collected = paid("DOCJUS <> 'BORDEROU SCADERE'");
            const double writtenOff = paid("DOCJUS = 'BORDEROU SCADERE'");
            // For POPA ANA 2022 opens at 0, adds 75 and writes off 7.50, leaving 67.50. 2023 adds
            // 30 and collects 18 + 5, leaving 74.50. 2024 has no debits and collects 10, leaving
            // 64.50.
            EXPECT_DOUBLE_EQ(Number(s, row, c + 1), carried);
            EXPECT_DOUBLE_EQ(Number(s, row, c + 2), debit);
            EXPECT_DOUBLE_EQ(Number(s, row, c + 3), collected);
            EXPECT_DOUBLE_EQ(Number(s, row, c + 4), writtenOff);
            carried = carried + debit - collected - writtenOff;
            // The final balance is the result of several additions in floating point, so it is
            // compared within a tolerance and not for equality.
            EXPECT_NEAR(Number(s, row, c + 5), carried, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(Number(s, 8, 17 + 3), 10.0); // a year without debits keeps its collections
    // The TOTAL row's final balance is the sum of the subscribers' final balances.
    EXPECT_NEAR(Number(s, 10, 17 + 5),
                Number(s, 7, 17 + 5) + Number(s, 8, 17 + 5) + Number(s, 9, 17 + 5), 1e-9);
    // Persons: 30 lei of a 15 lei charge are two; the undefined charge's smallest debit is one.
    EXPECT_EQ(Cell(s, 8, 5), "2");
    EXPECT_EQ(Cell(s, 7, 11), "1");
    // The TOTAL row adds the rows up: the debits of all years after 2000.
    double debits = 0;
    // Column 7 holds the debits of the first block, and 13 and 19 those of the next two: 90 + 120
    // + 15.50 = 225.50.
    for (int k = 0; k < 3; ++k)
        debits += Number(s, 10, 7 + 6 * k);
    EXPECT_DOUBLE_EQ(debits, Sql("SELECT SUM(RATA) FROM Debite WHERE (IDCON > 0 OR RATA >= 0) AND "
                                 "LUNADEB >= 200101"));
}

TEST_F(BalanceTest, OneYearLeavesOneBlockAndNoDataOneEmptyLine) {
    // With no data the report still prints one block with one blank line in row 7, so TOTAL moves
    // to row 8 and its final balance, column 10, reads 0.
    const test::Sheet empty = Recalculated(PrintBalance(t.ws(), engine, "U"));
    EXPECT_EQ(Cell(empty, 7, 3), "");
    EXPECT_EQ(Cell(empty, 8, 4), "TOTAL");
    EXPECT_EQ(Cell(empty, 8, 10), "0");
    EXPECT_EQ(Cell(empty, 6, 11), "");

    // The same database is filled only now, after the empty report was read, so one test covers
    // both cases.
    Charge(1, 10);
    Holder(1, "POPA ANA", 2);
    Debit(1, 1, 1, 2023, 1, 20, 20);
    const test::Sheet one = Recalculated(PrintBalance(t.ws(), engine, "U"));
    EXPECT_EQ(Cell(one, 5, 5), "2023");
    EXPECT_EQ(Cell(one, 6, 10), "Sold final");
    // Column 11 would open a second year's block; being blank, it shows that a single year prints
    // a single block.
    EXPECT_EQ(Cell(one, 6, 11), "");
    EXPECT_EQ(Cell(one, 7, 10), "20");
}

TEST_F(BalanceTest, ThirtyYearsStillFitTheSheet) {
    Charge(1, 10);
    Holder(1, "POPA ANA");
    // The year also serves as the debit's id, which keeps the ids distinct. The six years 1995 to
    // 2000 must be left out, leaving 24.
    for (int y = 1995; y < 2025; ++y)
        Debit(y, 1, 1, y, 1, 10, 10);
    const test::Sheet s = Recalculated(PrintBalance(t.ws(), engine, "U"));
    EXPECT_EQ(Cell(s, 5, 5), "2001");
    // The 24th block starts at column 5 + 6 * 23 = 143, and its final balance lies in column 148.
    EXPECT_EQ(Cell(s, 5, 5 + 6 * 23), "2024");
    EXPECT_EQ(Cell(s, 7, 5 + 6 * 23 + 5), "240"); // 24 years of 10 lei carried to the last
}

TEST_F(ReportsTest, SubscriberListHoldsWhoIsActiveToday) {
    const int today = t.ws().clock().today();
    Holder(1, "POPA ANA", 3);
    // The leaving day itself no longer counts as active: whoever leaves tomorrow is listed,
    // whoever leaves today is not.
    Holder(2, "IONESCU DAN", 0, today + 1);
    Holder(3, "ZAHARIA ION", 2, today);
    Holder(4, "ĂLBU ION", 2);
    const test::Sheet s = Recalculated(PrintSubscriberList(t.ws(), engine));
    EXPECT_EQ(Cell(s, "A3"), "la data de " + DateText(today));
    EXPECT_EQ(Cell(s, "B7"), "ĂLBU ION"); // the Romanian order: Ă after A, before I
    EXPECT_EQ(Cell(s, "B8"), "IONESCU DAN");
    EXPECT_EQ(Cell(s, "G8"), ""); // no persons: an empty cell
    EXPECT_EQ(Cell(s, "B9"), "POPA ANA");
    EXPECT_EQ(Cell(s, "A9"), "3");
    EXPECT_EQ(Cell(s, "F10"), "TOTAL");
    // 2 + 0 + 3: the two persons of ZAHARIA ION, who left today, are not added.
    EXPECT_EQ(Cell(s, "G10"), "5");
}

// Street names run longer than their columns: printed, they wrap within the cell rather than be
// cut off by the number beside them.
TEST_F(ReportsTest, LongStreetsPrintWhole) {
    if (!test::HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    const char* street = "BULEVARDUL MIHAIL KOGALNICEANU";
    Holder(1, "POPA ANA", 2, 0, street);
    Debit(1, 1, 1, 2024, 2, 40, 0);
    Document(1, 1, "CHITANTA", DayNumber(2024, 3, 3), 40);
    Line(1, 1, 1, 1, 0, 40);
    // Document writes the fixed street 'Mare' on the receipt, and the receipt keeps a street of
    // its own, so the long one has to be set here too. There is only one receipt, so no condition
    // is needed.
    db().exec("UPDATE Chitante SET STRADA = ?", {std::string(street)});
    for (const auto& workbook : {PrintSubscriberList(t.ws(), engine),
                                 PrintCollectionsByYear(t.ws(), engine, "PRIMARIA", 2024)}) {
        const std::vector<std::string> pages = test::PdfPageTexts(test::DocumentPdf(workbook));
        // Stops the test before front() is called on an empty list of pages, and also holds each
        // report to a single page.
        ASSERT_EQ(pages.size(), 1u) << workbook;
        // The words are searched one at a time because a wrapped name is split over several lines,
        // and the whole name would not be found as one string.
        for (const char* word : {"BULEVARDUL", "MIHAIL", "KOGALNICEANU"})
            EXPECT_NE(pages.front().find(word), std::string::npos) << workbook << ": " << word;
    }
}

TEST_F(ReportsTest, BordereauListsThePeriodsCollectionsKindByKind) {
    Holder(1, "POPA ANA");
    const int from = DayNumber(2024, 5, 1);
    const int to = DayNumber(2024, 5, 31);
    // The documents are added out of order so that the grouping is the report's own work: kinds
    // come alphabetically. The first and the last day of the period are both used, and both count.
    Document(1, 1, "VIRAMENT BANCAR", from, 30);
    Document(2, 1, "CHITANTA", to, 12.5);
    Document(3, 1, "PLATA CU CARD", from + 3, 7.25);
    // This one and the next three must be left out: cancelled, a write-off, dated a day after the
    // period, and not belonging to a subscriber.
    Document(4, 1, "CHITANTA", from + 4, 100, "X");
    Document(5, 1, "BORDEROU SCADERE", from + 5, 9);
    Document(6, 1, "CHITANTA", to + 1, 50);
    Document(7, -1, "CHITANTA", from + 6, 70); // a cash register entry
    const test::Sheet s =
        Recalculated(PrintCollectionsBordereau(t.ws(), engine, "PRIMARIA", from, to));
    EXPECT_EQ(Cell(s, "A3"), "in perioada " + DateText(from) + " - " + DateText(to));
    // Each kind prints its documents and then a subtotal, so with one document each the kinds
    // start at rows 7, 9 and 11. The grand total stands in row 14, two rows below the last
    // subtotal.
    EXPECT_EQ(Cell(s, "C7"), "CHITANTA");
    EXPECT_EQ(Cell(s, "H7"), "12.5");
    EXPECT_EQ(Cell(s, "G8"), "Total CHITANTA");
    EXPECT_EQ(Cell(s, "H8"), "12.5");
    EXPECT_EQ(Cell(s, "C9"), "PLATA CU CARD");
    EXPECT_EQ(Cell(s, "H10"), "7.25");
    EXPECT_EQ(Cell(s, "C11"), "VIRAMENT BANCAR");
    EXPECT_EQ(Cell(s, "G12"), "Total VIRAMENT BANCAR");
    EXPECT_EQ(Cell(s, "G14"), "TOTAL");
    EXPECT_DOUBLE_EQ(Number(s, 14, 8),
                     Sql("SELECT SUM(INCASAT - PLATIT) FROM Chitante WHERE IFNULL(ANULAT, '') = '' "
                         "AND IDAB > 0 AND DOCJUS <> 'BORDEROU SCADERE' AND DOCDATA BETWEEN ? "
                         "AND ?",
                         {from, to}));
    // 12.50 + 7.25 + 30 as a fixed figure, so the test does not rest on the query above alone.
    EXPECT_DOUBLE_EQ(Number(s, 14, 8), 49.75);

    const test::Sheet none =
        Recalculated(PrintCollectionsBordereau(t.ws(), engine, "PRIMARIA", to + 10, to + 20));
    EXPECT_EQ(Cell(none, "C7"), ""); // one empty line, no markers
    EXPECT_EQ(Cell(none, "I7"), "");
    EXPECT_EQ(Cell(none, "H8"), "0");
}

// A bordereau of several pages: each kind's subtotal and the total of all agree with the
// register, and every page carries the table's heading.
TEST_F(ReportsTest, BordereauSubtotalsEachKindAndHeadsEveryPage) {
    Holder(1, "POPA ANA");
    const int from = DayNumber(2024, 5, 1);
    const int to = DayNumber(2024, 5, 31);
    const char* kinds[] = {"CHITANTA", "PLATA CU CARD", "VIRAMENT BANCAR"};
    int id = 0;
    // Multiples of 7 become card payments, other multiples of 5 transfers and the rest receipts:
    // 13, 15 and 62 documents. Days run from 1 to 30 May, and amounts vary in their hundredths,
    // such as 1.37 for i = 1, so that a rounding slip would show in the sums.
    for (int i = 0; i < 90; ++i) {
        ++id;
        Document(id, 1, kinds[i % 7 == 0 ? 1 : (i % 5 == 0 ? 2 : 0)], from + i % 30,
                 0.01 * (i * 37 % 1000) + 1);
    }
    // A large cancelled receipt inside the period; counted by mistake, it would shift both the
    // subtotal and the total by 500.
    Document(++id, 1, "CHITANTA", from + 2, 500, "X");
    const auto workbook = PrintCollectionsBordereau(t.ws(), engine, "PRIMARIA", from, to);
    const test::Sheet s = Recalculated(workbook);
    std::map<std::string, int> subtotalRows;
    int totalRow = 0;
    // The rows of the totals depend on how many documents each kind has, so they are found by
    // their label in column 7. "Total " with a space marks a subtotal and the rest of the label is
    // the kind; "TOTAL" in capitals is the sum of all.
    for (int row = 7; row <= static_cast<int>(s.rows.size()); ++row) {
        const std::string label = Cell(s, row, 7);
        if (label.starts_with("Total "))
            subtotalRows[label.substr(6)] = row;
        if (label == "TOTAL")
            totalRow = row;
    }
    // Has to stop the test here: the lookups below use operator[], which would add row 0 for a
    // missing kind.
    ASSERT_EQ(subtotalRows.size(), 3u);
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        // Each document is rounded to whole hundredths before it is added, so the comparison is
        // between integers and not between accumulated floating-point sums.
        const double cents = Sql("SELECT SUM(CAST(ROUND((INCASAT - PLATIT) * 100) AS INTEGER)) "
                                 "FROM Chitante WHERE IFNULL(ANULAT, '') = '' AND DOCJUS = ? AND "
                                 "DOCDATA BETWEEN ? AND ?",
                                 {std::string(kind), from, to});
        EXPECT_EQ(std::llround(Number(s, subtotalRows[kind], 8) * 100), std::llround(cents));
        EXPECT_EQ(Cell(s, subtotalRows[kind] - 1, 3), kind); // the kind's last document above
    }
    ASSERT_GT(totalRow, 0);
    EXPECT_EQ(std::llround(Number(s, totalRow, 8) * 100),
              std::llround(Sql("SELECT SUM(CAST(ROUND((INCASAT - PLATIT) * 100) AS INTEGER)) "
                               "FROM Chitante WHERE IFNULL(ANULAT, '') = '' AND DOCDATA BETWEEN ? "
                               "AND ?",
                               {from, to})));

    // The figures are all checked by now, so without pdftotext only the check of the page headings
    // is given up.
    if (!test::HavePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    const std::vector<std::string> pages = test::PdfPageTexts(test::DocumentPdf(workbook));
    // On a single page the loop below would say nothing about headings being repeated.
    ASSERT_GT(pages.size(), 1u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].find("Nume si prenume"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(pages[p].find("Document justificativ"), std::string::npos) << "page " << p + 1;
    }
}

TEST_F(ReportsTest, ActSummaryTotalsTheActsOfTheKindInThePeriod) {
    Holder(1, "POPA ANA");
    Subscriber s1;
    s1.idab = RecordId(1);
    s1.loc = "AGAPIA";
    const int from = DayNumber(2024, 3, 1);
    const int to = DayNumber(2024, 3, 31);
    // Adds an act without penalties, so the debt and the total are the same amount.
    const auto add = [&](const char* type, const char* nr, int day, std::int64_t cents) {
        AddAct(
            t.ws(), s1,
            {type, nr, day, "POPA ANA", Money::FromCents(cents), Money(), Money::FromCents(cents)});
    };
    // The later act is added first, yet number 1 must print above number 2. They sit on the last
    // and the first day of the period, and 10.50 + 20.25 gives the expected 30.75; the summons and
    // the notice of the following day are left out.
    add(kNoticeAct, "2", to, 1050);
    add(kNoticeAct, "1", from, 2025);
    add(kSummonsAct, "9", from + 2, 99900);
    add(kNoticeAct, "3", to + 1, 500);
    const auto workbook = PrintActSummary(t.ws(), engine, "PRIMARIA", kNoticeAct,
                                          "Centralizator Instiintari", from, to);
    // The result is optional and must hold a workbook before it is dereferenced; a period without
    // acts of the kind gives none, as the last check of this test shows.
    ASSERT_TRUE(workbook);
    const test::Sheet s = Recalculated(*workbook);
    EXPECT_EQ(Cell(s, "A2"), "Centralizator Instiintari");
    EXPECT_EQ(Cell(s, "A3"), "eliberate in perioada " + DateText(from) + " - " + DateText(to));
    EXPECT_EQ(Cell(s, "B7"), "1");
    EXPECT_EQ(Cell(s, "C7"), "03/01/2024"); // a date, not text
    EXPECT_EQ(Cell(s, "B8"), "2");
    EXPECT_DOUBLE_EQ(Number(s, 9, 10), 30.75);
    // The acts keep their day as ISO text, which sorts in date order, so BETWEEN on strings
    // selects the right days.
    EXPECT_DOUBLE_EQ(Number(s, 9, 10),
                     Sql("SELECT SUM(TOTAL) FROM Urmarire WHERE TIPACT = ? AND UDATA BETWEEN ? "
                         "AND ?",
                         {kNoticeAct, IsoDate(from), IsoDate(to)}));
    EXPECT_FALSE(PrintActSummary(t.ws(), engine, "PRIMARIA", kSummonsAct, "X", to, to + 5));
}

TEST_F(ReportsTest, CollectionsOfAYearSplitByTheYearsTheySettled) {
    Holder(1, "POPA ANA");
    Holder(2, "IONESCU DAN");
    Debit(1, 1, 1, 2022, 11, 30, 0);
    Debit(2, 1, 1, 2023, 11, 30, 10);
    Debit(3, 2, 1, 2024, 2, 40, 0);
    Debit(4, 2, 1, 2021, 2, 40, 40); // never paid
    // One receipt of 50 lei settles two debits, 30 for 2022 and 20 for 2023, and must be split
    // between the two columns.
    Document(1, 1, "CHITANTA", DayNumber(2024, 2, 2), 50);
    Line(1, 1, 1, 1, 30, 0);
    Line(2, 1, 2, 1, 20, 0);
    Document(2, 2, "VIRAMENT BANCAR", DayNumber(2024, 3, 3), 40);
    Line(3, 2, 3, 2, 0, 40);
    // Cancelled after paying the same 2024 debit; counted, it would turn 40 into 80 for IONESCU
    // DAN.
    Document(3, 2, "CHITANTA", DayNumber(2024, 3, 4), 40, "X");
    Line(4, 3, 3, 2, 0, 40);
    Document(4, 1, "CHITANTA", DayNumber(2023, 12, 31), 5); // another year
    Line(5, 4, 2, 1, 5, 0);

    // The years come newest first here, while the report's columns run oldest first. 2021 is
    // missing because nothing was paid towards its debit.
    EXPECT_EQ(PaidDebitYears(t.ws()), (std::vector<int>{2024, 2023, 2022}));
    const test::Sheet s =
        Recalculated(PrintCollectionsByYear(t.ws(), engine, "PRIMARIA AGAPIA", 2024));
    EXPECT_EQ(Cell(s, "A1"), "PRIMARIA AGAPIA"); // the unit heads it, like the other reports
    EXPECT_EQ(Cell(s, "B3"), "in anul 2024");
    // The columns are the years of the debits, not of the receipts: money collected in 2024
    // appears under 2022 and 2023 too.
    EXPECT_EQ(Cell(s, "G5"), "2022");
    EXPECT_EQ(Cell(s, "H5"), "2023");
    EXPECT_EQ(Cell(s, "I5"), "2024");
    EXPECT_EQ(Cell(s, "C7"), "IONESCU DAN");
    EXPECT_EQ(Cell(s, "I7"), "40");
    EXPECT_EQ(Cell(s, "C8"), "POPA ANA");
    EXPECT_EQ(Cell(s, "G8"), "30");
    EXPECT_EQ(Cell(s, "H8"), "20");
    EXPECT_EQ(Cell(s, "F9"), "TOTAL");
    // Columns 7 to 9 are the three years: 30 + 20 + 40 = 90. The 5 lei received on the last day of
    // 2023 are not among them.
    double total = 0;
    for (int c = 7; c <= 9; ++c)
        total += Number(s, 9, c);
    EXPECT_DOUBLE_EQ(total, Sql("SELECT SUM(RESTANTA + PENAL + CURENT) FROM DetChit d JOIN "
                                "Chitante c ON c.IDCHIT = d.IDCHIT WHERE IFNULL(c.ANULAT, '') <> "
                                "'X' AND c.DOCDATA >= ? AND c.DOCDATA < ?",
                                {DayNumber(2024, 1, 1), DayNumber(2025, 1, 1)}));
}

} // namespace
} // namespace brendok
