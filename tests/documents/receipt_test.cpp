// Receipts as the payer gets them: the carried template filled with one document, and the
// totals LibreOffice computes from it in both copies.
#include "documents/libreoffice.h"
#include "documents/receipt.h"
#include "documents/spreadsheet_export.h"
#include "engine/store_error.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "support/office_sheets.h"
#include "support/office_text.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Cell;

TEST(ReceiptAddress, StreetAndNumberOnlyWhenThere) {
    struct Case {
        const char *street, *number, *expected;
    };
    for (const Case c : {Case{"B", "5", "loc.A str.B nr.5"}, Case{"", "5", "loc.A  nr.5"},
                         Case{"", "", "loc.A "}, Case{"  B  ", "", "loc.A str.B"},
                         Case{"B", " 5a", "loc.A str.B nr. 5a"}, Case{"B", "  ", "loc.A str.B"},
                         // A street stored with its kind prints it once.
                         Case{"STR. MĂRĂŞEŞTI", "5", "loc.A STR. MĂRĂŞEŞTI nr.5"},
                         Case{"bd Unirii", "", "loc.A bd Unirii"}})
        EXPECT_EQ(ReceiptAddress("A", c.street, c.number), c.expected)
            << c.street << "|" << c.number;
}

class ReceiptTest : public ::testing::Test {
protected:
    ReceiptTest() {
        CreateTables(t.ws());
        WriteMissingTemplates(t.dataFolder());
        admin.unitName = "PRIMARIA COMUNEI AGAPIA";
        admin.locality = "AGAPIA";
        admin.county = 27;
        db().exec("INSERT INTO Abonat (IDAB, NUME, LOC) VALUES (7, 'POPESCU ION', 'FILIOARA')");
    }
    Database& db() { return t.ws().db(); }

    void Document(int idchit, const char* anulat) {
        db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, DOCDATA, "
                  "NUME, CNP, ROL, STRADA, NR, NUMEPLAT, INCASAT, PLATIT) VALUES "
                  "(?, 7, ?, 'CHITANTA', 'AGP', 1234, ?, 'POPESCU ION', '1800101270011', 'R12', "
                  "'Ştefan cel Mare', '3', 'POPESCU MARIA', 155.75, 0)",
                  {idchit, anulat, DayNumber(2024, 3, 15)});
    }
    void Line(int iddchit, int idchit, const char* denum, double restanta, double penal,
              double curent) {
        db().exec("INSERT INTO DetChit (IDDCHIT, IDCHIT, IDDEB, IDSERV, IDAB, DENUM, RESTANTA, "
                  "PENAL, CURENT) VALUES (?, ?, 1, 1, 7, ?, ?, ?, ?)",
                  {iddchit, idchit, denum, restanta, penal, curent});
    }
    std::filesystem::path fill(int idchit, bool duplicate = false) {
        SpreadsheetExport engine(t.paths().tempFolder);
        return FillReceipt(t.ws(), engine, admin, idchit, duplicate);
    }
    std::vector<test::Sheet> print(int idchit, bool duplicate = false) {
        return test::ReadSheetsWithLibreOffice(fill(idchit, duplicate));
    }

    test::TestWorkspace t;
    AdminSettings admin;
};

TEST_F(ReceiptTest, ThreeLinesWithACreditInBothCopies) {
    Document(5, "");
    Line(12, 5, "SOLD AVANS", 0, 0, -20);
    Line(10, 5, "Taxa salubrizare 2023", 120.5, 10, 0);
    Line(11, 5, "Taxa salubrizare 2024", 0, 0, 45.25);
    const test::Sheet s = test::SheetNamed(print(5), "Chitanta");
    // Copy 1 holds rows 1-19 now (two rows inserted), copy 2 starts two rows lower too.
    for (const int top : {0, 23}) {
        EXPECT_EQ(Cell(s, top + 1, 1), "PRIMARIA COMUNEI AGAPIA");
        EXPECT_EQ(Cell(s, top + 4, 3), "CHITANTA");
        EXPECT_EQ(Cell(s, top + 5, 4), "AGP");
        EXPECT_EQ(Cell(s, top + 5, 6), "1234");
        EXPECT_EQ(Cell(s, top + 6, 4), "15.03.2024");
        EXPECT_EQ(Cell(s, top + 8, 5), "1800101270011");
        EXPECT_EQ(Cell(s, top + 9, 2), "loc.FILIOARA str.Ştefan cel Mare nr.3");
        EXPECT_EQ(Cell(s, top + 10, 3), "POPESCU MARIA");
        // Lines in IDDCHIT order, zero amounts empty, the line totals and the column totals.
        EXPECT_EQ(Cell(s, top + 14, 2), "Taxa salubrizare 2023");
        EXPECT_EQ(Cell(s, top + 14, 5), "");
        EXPECT_EQ(Cell(s, top + 14, 6), "130.5");
        EXPECT_EQ(Cell(s, top + 16, 1), "3");
        EXPECT_EQ(Cell(s, top + 16, 5), "-20");
        EXPECT_EQ(Cell(s, top + 17, 2), "TOTAL");
        EXPECT_EQ(Cell(s, top + 17, 3), "120.5");
        EXPECT_EQ(Cell(s, top + 17, 4), "10");
        EXPECT_EQ(Cell(s, top + 17, 5), "25.25");
        EXPECT_EQ(Cell(s, top + 17, 6), "155.75");
        EXPECT_EQ(Cell(s, top + 6, 5), " "); // "[A]" is a blank for a valid document
    }
}

TEST_F(ReceiptTest, ACancelledDocumentSaysSoInBothCopies) {
    Document(6, "X");
    Line(20, 6, "Taxa salubrizare 2024", 0, 0, 30);
    const test::Sheet s = test::SheetNamed(print(6), "Chitanta");
    EXPECT_EQ(Cell(s, 6, 5), "ANULAT");
    EXPECT_EQ(Cell(s, 27, 5), "ANULAT");
    EXPECT_EQ(Cell(s, 15, 6), "30");
    EXPECT_EQ(Cell(s, 36, 6), "30");
}

TEST_F(ReceiptTest, AReprintSaysDuplicatInBothCopies) {
    Document(5, "");
    Document(6, "X");
    Line(20, 5, "Taxa salubrizare 2024", 0, 0, 30);
    Line(21, 6, "Taxa salubrizare 2024", 0, 0, 30);
    struct Case {
        int idchit;
        bool duplicate;
        const char* mark;
    };
    for (const Case c : {Case{5, false, " "}, Case{5, true, "DUPLICAT"}, Case{6, false, "ANULAT"},
                         Case{6, true, "ANULAT - DUPLICAT"}}) {
        const test::Sheet s = test::SheetNamed(print(c.idchit, c.duplicate), "Chitanta");
        EXPECT_EQ(Cell(s, 6, 5), c.mark) << c.idchit << " " << c.duplicate;
        EXPECT_EQ(Cell(s, 27, 5), c.mark) << c.idchit << " " << c.duplicate;
        EXPECT_EQ(Cell(s, 36, 6), "30"); // the paper is the same receipt otherwise
    }
}

// The charge's name is followed by an amount: a long one must wrap in its cell, where a cell
// that does not wrap would cut it off at the next column.
TEST_F(ReceiptTest, ALongChargeNamePrintsWholeInBothCopies) {
    if (!FindLibreOffice() || !test::HavePdfToText())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    Document(5, "");
    // As long as the register keeps one (60 characters).
    const std::string name = "Taxa salubrizare persoane fizice si regularizare anterioara";
    Line(10, 5, name.c_str(), 120.5, 10, 0);
    const std::vector<std::string> pages = test::PdfPageTexts(test::DocumentPdf(fill(5)));
    ASSERT_EQ(pages.size(), 1u);
    // Its last words, which a cell that does not wrap would hide, are on the page in each copy.
    for (const char* word : {"regularizare", "anterioara"}) {
        const auto first = pages.front().find(word);
        ASSERT_NE(first, std::string::npos) << word << "\n" << pages.front();
        EXPECT_NE(pages.front().find(word, first + 1), std::string::npos)
            << "second copy: " << word;
    }
    EXPECT_NE(pages.front().find("120.50"), std::string::npos);
    EXPECT_NE(pages.front().find("130.50"), std::string::npos);
}

TEST_F(ReceiptTest, AMissingTemplateIsNamedAndAMissingDocumentReported) {
    Document(5, "");
    SpreadsheetExport engine(t.paths().tempFolder);
    EXPECT_THROW(FillReceipt(t.ws(), engine, admin, 99), StoreError);
    std::filesystem::remove(t.dataFolder() / kReceiptTemplateFile);
    try {
        FillReceipt(t.ws(), engine, admin, 5);
        FAIL() << "no error";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("ModelChitanta.xlsx"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace brendok
