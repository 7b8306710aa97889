/*
 * Stores rows straight into Chitante and reads them back with ReadCashDay, to fix which rows make
 * up the balance carried into a day and which are listed on the day itself. Each test gets a new
 * fixture, so it starts with empty tables. Store writes the rows, ReadCashDay turns them into a
 * CashDay, and the expectations compare its balances, totals and rows. A table of single-row cases
 * covers the two filters one row at a time; the later tests cover order, sums, idle days and
 * absent amounts.
 */
#include "cash/cash_register.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

// Days are whole numbers, so kDay - 1 is 14 March 2024 and kDay + 1 is the 16th.
const int kDay = DayNumber(2024, 3, 15);

// One Chitante row; amounts as the table stores them (text of a DECIMAL(10,2)).
struct Doc {
    // The cases fill these fields by position, so a field added in the middle shifts every
    // initialiser after it.
    int idchit = 1;
    // With -1 the row is an entry, for which isEntry() holds; 5 and 6 stand for subscribers.
    int idab = 5;
    // "X" cancels the row, which then counts neither in a balance nor on its day.
    const char* anulat = "";
    const char* docjus = "CHITANTA";
    int docdata = kDay;
    const char* incasat = "0";
    const char* platit = "0";
};

// Series AB, number 7, the name and 'rest' are the same for each row; the test of the listed rows
// reads them back.
void Store(Database& db, const Doc& d) {
    db.exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, DOCDATA, NUME, "
            "INCASAT, PLATIT, REPREZ) VALUES (?, ?, ?, ?, 'AB', 7, ?, 'POP ION', ?, ?, 'rest')",
            {d.idchit, d.idab, d.anulat, d.docjus, d.docdata, d.incasat, d.platit});
}

// The parse result is dereferenced unchecked, so the text must be a valid amount.
Money Lei(const char* text) {
    return *Money::Parse(text);
}

class CashRegisterTest : public ::testing::Test {
protected:
    CashRegisterTest() : t(kDay) { CreateTables(t.ws()); }
    Database& db() { return t.ws().db(); }
    test::TestWorkspace t;
};

// Which rows count in the previous balance of kDay and which the register lists on kDay: the
// two conditions differ on purpose.
struct RowCase {
    const char* name;
    Doc doc;
    // Compared with what text() gives, so it is written "100" and not "100.00"; Lei parses it too.
    const char* previous; // previous balance of kDay with this row alone
    bool listed;          // among the rows of kDay
};

// Carried over are earlier rows not cancelled: INCASAT only for type CHITANTA, PLATIT whatever the
// type or IDAB. Listed are the day's rows not cancelled that are either of type CHITANTA or have
// IDAB -1.
const RowCase kRowCases[] = {
    {"ReceiptTheDayBefore", {1, 5, "", "CHITANTA", kDay - 1, "100", "0"}, "100", false},
    {"ReceiptOfTheDay", {1, 5, "", "CHITANTA", kDay, "40", "0"}, "0", true},
    {"ReceiptOfTheNextDay", {1, 5, "", "CHITANTA", kDay + 1, "40", "0"}, "0", false},
    {"CancelledReceiptBefore", {1, 5, "X", "CHITANTA", kDay - 1, "1000", "0"}, "0", false},
    {"CancelledReceiptOfTheDay", {1, 5, "X", "CHITANTA", kDay, "1000", "0"}, "0", false},
    {"PaymentEntryBefore", {1, -1, "", "DEPUNERE NUMERAR", kDay - 1, "0", "30"}, "-30", false},
    {"PaymentEntryOfTheDay", {1, -1, "", "DEPUNERE NUMERAR", kDay, "0", "30"}, "0", true},
    {"CancelledPaymentEntryBefore", {1, -1, "X", "STAT DE PLATA", kDay - 1, "0", "50"}, "0", false},
    // A cashier's receipt of another type is listed on its day but never carried over.
    {"ReceiptEntryBefore", {1, -1, "", "INCASARE DIVERSE", kDay - 1, "7", "0"}, "0", false},
    {"ReceiptEntryOfTheDay", {1, -1, "", "INCASARE DIVERSE", kDay, "8", "0"}, "0", true},
    {"ReceiptEntryTypedChitantaBefore", {1, -1, "", "CHITANTA", kDay - 1, "3", "0"}, "3", false},
    // A payment out that another part of the program recorded counts, but is not listed.
    {"SubscriberPaymentBefore", {1, 5, "", "VIRAMENT BANCAR", kDay - 1, "0", "5"}, "-5", false},
    {"SubscriberPaymentOfTheDay", {1, 5, "", "VIRAMENT BANCAR", kDay, "0", "5"}, "0", false},
    {"BankTransferBefore", {1, 5, "", "VIRAMENT BANCAR", kDay - 1, "200", "0"}, "0", false},
    {"BankTransferOfTheDay", {1, 5, "", "VIRAMENT BANCAR", kDay, "200", "0"}, "0", false},
    {"CardPaymentOfTheDay", {1, 5, "", "PLATA CU CARD", kDay, "60", "0"}, "0", false},
};

TEST_F(CashRegisterTest, EachKindOfRowCountsWhereItBelongs) {
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.name);
        // The cases share one table and mostly one IDCHIT, so the previous row must go or it would
        // add to this balance.
        db().exec("DELETE FROM Chitante");
        Store(db(), c.doc);
        const CashDay day = ReadCashDay(t.ws(), kDay);
        EXPECT_EQ(day.previousBalance.text(), c.previous);
        ASSERT_EQ(day.rows.size(), c.listed ? 1u : 0u);
        // A row of the day that is not listed, such as the bank transfer of 200, must leave both
        // totals at zero.
        const Money in = c.listed ? Lei(c.doc.incasat) : Money();
        const Money out = c.listed ? Lei(c.doc.platit) : Money();
        EXPECT_EQ(day.totalIn, in);
        EXPECT_EQ(day.totalOut, out);
        EXPECT_EQ(day.finalBalance(), Lei(c.previous) + in - out);
    }
}

TEST_F(CashRegisterTest, TheDayListsItsRowsInIdOrderWithExactTotals) {
    // Stored out of order on purpose: the day must list 4, 6, 9.
    const Doc docs[] = {
        {9, -1, "", "DEPUNERE NUMERAR", kDay, "0", "0.3"},
        {4, 5, "", "CHITANTA", kDay, "0.1", "0"},
        {6, 6, "", "CHITANTA", kDay, "0.2", "0"},
        {2, 5, "", "CHITANTA", kDay - 40, "1000.05", "0"},
        {3, -1, "", "STAT DE PLATA", kDay - 1, "0", "999.99"},
        {8, 5, "X", "CHITANTA", kDay, "500", "0"},
    };
    for (const Doc& d : docs)
        Store(db(), d);

    const CashDay day = ReadCashDay(t.ws(), kDay);
    EXPECT_EQ(day.day, kDay);
    // 1000.05 received less 999.99 paid out; the cancelled 500 enters nowhere.
    EXPECT_EQ(day.previousBalance.fixed2(), "0.06");
    ASSERT_EQ(day.rows.size(), 3u);
    EXPECT_EQ(day.rows[0].idchit, RecordId(4));
    EXPECT_EQ(day.rows[1].idchit, RecordId(6));
    EXPECT_EQ(day.rows[2].idchit, RecordId(9));
    EXPECT_EQ(day.totalIn.fixed2(), "0.30");
    EXPECT_EQ(day.totalOut.fixed2(), "0.30");
    EXPECT_EQ(day.finalBalance().fixed2(), "0.06");

    const CashRow& entry = day.rows[2];
    EXPECT_TRUE(entry.isEntry());
    EXPECT_FALSE(day.rows[0].isEntry());
    EXPECT_EQ(entry.docjus, "DEPUNERE NUMERAR");
    EXPECT_EQ(entry.docseria, "AB");
    EXPECT_EQ(entry.docnr, 7);
    EXPECT_EQ(entry.docdata, kDay);
    EXPECT_EQ(entry.nume, "POP ION");
    EXPECT_EQ(entry.reprez, "rest");
}

TEST_F(CashRegisterTest, ADayWithoutRowsCarriesThePreviousBalance) {
    Store(db(), {1, 5, "", "CHITANTA", kDay - 3, "12.5", "0"});
    Store(db(), {2, -1, "", "DEPUNERE NUMERAR", kDay - 2, "0", "2.25"});
    // The carried balance has no age limit: 12.5 - 2.25 = 10.25 holds thirty days later as well.
    for (int day : {kDay, kDay + 30}) {
        const CashDay d = ReadCashDay(t.ws(), day);
        EXPECT_TRUE(d.rows.empty());
        EXPECT_EQ(d.previousBalance.fixed2(), "10.25");
        EXPECT_EQ(d.totalIn, Money());
        EXPECT_EQ(d.totalOut, Money());
        EXPECT_EQ(d.finalBalance().fixed2(), "10.25");
    }
    // Nothing earlier at all: an empty sum is 0.
    EXPECT_EQ(ReadCashDay(t.ws(), kDay - 3).previousBalance, Money());
}

TEST_F(CashRegisterTest, BlankAmountsCountAsZero) {
    // PLATIT is left out here and INCASAT in the next row, and ANULAT in both, so a row without
    // that mark must still count as valid.
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB, DOCJUS, DOCDATA, INCASAT) "
              "VALUES (1, 5, 'CHITANTA', ?, 20)",
              {kDay - 1});
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB, DOCJUS, DOCDATA, PLATIT) "
              "VALUES (2, -1, 'DEPUNERE NUMERAR', ?, 4)",
              {kDay});
    const CashDay day = ReadCashDay(t.ws(), kDay);
    EXPECT_EQ(day.previousBalance.text(), "20");
    ASSERT_EQ(day.rows.size(), 1u);
    EXPECT_EQ(day.totalIn, Money());
    // 20 carried over less the 4 paid out today.
    EXPECT_EQ(day.finalBalance().text(), "16");
}

} // namespace
} // namespace brendok
