// The printed cash register over periods of 0, 1, 2 and 5 days, read back as LibreOffice
// computes it: each day's block opens with the balance the block above closed with, the first
// with everything before the period, and the "Final" row adds the year's earlier totals.
#include "cash/cash_register_print.h"
#include "documents/spreadsheet_export.h"
#include "store/schema.h"
#include "support/office_sheets.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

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

    void Doc(int idab, const char* type, int day, double in, double out, const char* anulat = "") {
        t.ws().db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, "
                         "DOCDATA, INCASAT, PLATIT, REPREZ) VALUES (?, ?, ?, ?, 'CS', ?, ?, ?, ?, "
                         "'explicatie')",
                         {++m_id, idab, anulat, type, m_id, day, in, out});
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

    test::Sheet print() {
        SpreadsheetExport engine(t.paths().tempFolder);
        const auto path = PrintCashRegister(t.ws(), engine, "PRIMARIA", kFirst, kLast);
        return test::SheetNamed(test::ReadSheetsWithLibreOffice(path), "RegCasa");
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
            if (Cell(s, row, 4) == "Final") {
                EXPECT_DOUBLE_EQ(Amount(s, row, 5), 150 + in);
                EXPECT_DOUBLE_EQ(Amount(s, row, 6), 30 + out);
            }
        }
        EXPECT_EQ(blocks, std::max(days, 1));
        if (days == 0) {
            EXPECT_EQ(Cell(s, 6, 2), "-");
        }
    }
}

} // namespace
} // namespace brendok
