// The printed cash register over periods of 0, 1, 2 and 5 days, read back as LibreOffice
// computes it: each day's block opens with the balance the block above closed with, the first
// with everything before the period, and the year's totals at the end add the year's earlier
// ones. Rendered by LibreOffice, the explanations print whole and no day is split between pages.
#include "cash/cash_register_print.h"
#include "documents/libreoffice.h"
#include "documents/spreadsheet_export.h"
#include "store/schema.h"
#include "support/office_sheets.h"
#include "support/office_text.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <sstream>

namespace brendok {
namespace {

using test::Cell;

const int kFirst = DayNumber(2024, 3, 1);
const int kLast = DayNumber(2024, 3, 31);

double Amount(const test::Sheet& s, int row, int column) {
    const std::string text = Cell(s, row, column);
    return text.empty() ? 0.0 : std::stod(text);
}

class CashRegisterPrintTest : public ::testing::Test {
protected:
    CashRegisterPrintTest() : t(kLast) {
        CreateTables(t.ws());
        // Before the period: a receipt of the year, the cashier's own receipt and a payment out,
        // and a receipt of last year (in the carried balance, not in the year's totals).
        Doc(-1, "CHITANTA", DayNumber(2023, 12, 20), 1000, 0);
        Doc(3, "CHITANTA", DayNumber(2024, 2, 10), 100, 0);
        Doc(-1, "INCASARE", DayNumber(2024, 2, 11), 50, 0);
        Doc(-1, "DEPUNERE NUMERAR", DayNumber(2024, 2, 12), 0, 30);
        // Never in the register: a cancelled receipt, and a subscriber's transfer.
        Doc(3, "CHITANTA", kFirst + 1, 999, 0, "X");
        Doc(4, "VIRAMENT BANCAR", kFirst + 1, 77, 0);
    }

    void Doc(int idab, const char* type, int day, double in, double out, const char* anulat = "",
             const std::string& reprez = "explicatie", const std::string& payer = "") {
        t.ws().db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, "
                         "DOCDATA, INCASAT, PLATIT, REPREZ, NUMEPLAT) VALUES (?, ?, ?, ?, 'CS', ?, "
                         "?, ?, ?, ?, ?)",
                         {++m_id, idab, anulat, type, m_id, day, in, out, reprez, payer});
    }

    // Day k (from 0) of the period gets a payment out first, then k + 1 receipts.
    void Days(int count) {
        for (int k = 0; k < count; ++k) {
            const int day = kFirst + 2 + 3 * k;
            Doc(-1, "STAT DE PLATA", day, 0, 5.5);
            for (int i = 0; i <= k; ++i)
                Doc(3, "CHITANTA", day, 10.25 * (i + 1), 0);
        }
    }

    std::filesystem::path fill() {
        SpreadsheetExport engine(t.paths().tempFolder);
        return PrintCashRegister(t.ws(), engine, "PRIMARIA", kFirst, kLast);
    }
    test::Sheet print() {
        return test::SheetNamed(test::ReadSheetsWithLibreOffice(fill()), "RegCasa");
    }

    test::TestWorkspace t;
    int m_id = 0;
};

TEST_F(CashRegisterPrintTest, BlocksCarryTheirBalancesAndTheFinalRowAddsTheYear) {
    for (const int days : {0, 1, 2, 5}) {
        SCOPED_TRACE(days);
        if (days > 0)
            t.ws().db().exec(
                "DELETE FROM Chitante WHERE DOCDATA >= ? AND DOCJUS <> 'VIRAMENT BANCAR' "
                "AND ANULAT <> 'X'",
                {kFirst});
        Days(days);
        const test::Sheet s = print();
        EXPECT_EQ(Cell(s, 1, 1), "PRIMARIA");
        EXPECT_EQ(Cell(s, 3, 1), "perioada 01.03.2024 - 31.03.2024");
        EXPECT_EQ(Amount(s, 5, 5), 150); // receipts of 2024 before the period
        EXPECT_EQ(Amount(s, 5, 6), 30);  // payments out of 2024 before it
        double opening = 1000 + 100 + 50 - 30;
        double in = 0, out = 0;
        int blocks = 0;
        bool yearTotals = false;
        for (int row = 1; row <= static_cast<int>(s.rows.size()); ++row) {
            if (Cell(s, row, 1) == "Sold precedent") {
                EXPECT_DOUBLE_EQ(Amount(s, row, 3), opening) << "row " << row;
                ++blocks;
                // The day's lines: receipts first, then the payment out.
                const int lines = std::max(days > 0 ? blocks + 1 : 1, 1);
                double dayIn = 0, dayOut = 0;
                for (int k = 0; k < lines; ++k) {
                    EXPECT_EQ(Cell(s, row + 2 + k, 1), std::to_string(k + 1));
                    dayIn += Amount(s, row + 2 + k, 5);
                    dayOut += Amount(s, row + 2 + k, 6);
                    if (days > 0) {
                        EXPECT_EQ(Amount(s, row + 2 + k, 6) > 0, k == lines - 1);
                    }
                }
                const int total = row + 2 + lines;
                EXPECT_EQ(Cell(s, total, 1), "Sold final");
                EXPECT_DOUBLE_EQ(Amount(s, total, 5), dayIn);
                EXPECT_DOUBLE_EQ(Amount(s, total, 6), dayOut);
                opening += dayIn - dayOut;
                EXPECT_DOUBLE_EQ(Amount(s, total, 3), opening);
                in += dayIn;
                out += dayOut;
            }
            if (Cell(s, row, 4) == "Total de la 1 ianuarie pana la sfarsitul perioadei") {
                yearTotals = true;
                EXPECT_DOUBLE_EQ(Amount(s, row, 5), 150 + in);
                EXPECT_DOUBLE_EQ(Amount(s, row, 6), 30 + out);
            }
        }
        EXPECT_EQ(blocks, std::max(days, 1));
        EXPECT_TRUE(yearTotals);
        EXPECT_EQ(Cell(s, 5, 4), "Total de la 1 ianuarie pana la inceputul perioadei");
        if (days == 0) {
            EXPECT_EQ(Cell(s, 6, 2), "-");
        }
    }
}

TEST_F(CashRegisterPrintTest, TheExplanationNamesThePayerWhole) {
    const std::string payer = "POPESCU-IONESCU MARIA ALEXANDRA ELISABETA";
    Doc(3, "CHITANTA", kFirst + 2, 10, 0, "", "incasare debite", payer);
    Doc(3, "CHITANTA", kFirst + 2, 20, 0, "", "incasare debite " + payer, payer);
    Doc(-1, "DEPUNERE NUMERAR", kFirst + 2, 0, 5, "", "depunere la banca", "");
    const test::Sheet s = print();
    EXPECT_EQ(Cell(s, 9, 4), "incasare debite, platitor " + payer);
    EXPECT_EQ(Cell(s, 10, 4), "incasare debite " + payer); // named already: once
    EXPECT_EQ(Cell(s, 11, 4), "depunere la banca");
}

// A register of many days, some with explanations that take several lines: every day's block,
// from its date to its closing balance, is on one page.
TEST_F(CashRegisterPrintTest, NoDayIsSplitBetweenPages) {
    if (!FindLibreOffice() || !test::HavePdfToText())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const std::string longer = "incasare debite salubrizare 2022 2023 2024 si penalitati";
    const int dayCount = 24;
    for (int k = 0; k < dayCount; ++k) {
        const int day = kFirst + 2 + k;
        for (int i = 0; i <= k % 5; ++i)
            Doc(3, "CHITANTA", day, 10, 0, "", i % 2 ? longer : "incasare debite",
                i % 3 ? "POPESCU-IONESCU MARIA ALEXANDRA" : "");
        Doc(-1, "STAT DE PLATA", day, 0, 5.5);
    }
    const std::vector<std::string> pages = test::PdfPageTexts(test::DocumentPdf(fill()));
    ASSERT_GT(pages.size(), 2u);
    int days = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The page's lines that open and close a day, in order: each opening closed below it.
        std::istringstream lines(pages[p]);
        std::string line;
        bool open = false;
        while (std::getline(lines, line)) {
            const std::string text =
                line.substr(std::min(line.find_first_not_of(' '), line.size()));
            if (text.starts_with("Data ")) {
                EXPECT_FALSE(open) << "page " << p + 1;
                open = true;
                ++days;
            } else if (text.starts_with("Sold final")) {
                EXPECT_TRUE(open) << "page " << p + 1 << " closes a day it did not open";
                open = false;
            }
        }
        EXPECT_FALSE(open) << "page " << p + 1 << " ends inside a day:\n" << pages[p];
    }
    EXPECT_EQ(days, dayCount);
}

} // namespace
} // namespace brendok
