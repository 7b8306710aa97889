/*
 * Covers what a cashier does with the register by hand: adding an entry, deleting one and choosing
 * a document type. Entries go through AddCashEntry into Chitante, next to the collection receipts,
 * and IDAB -1 tells them apart. Two counters matter: IDCHIT gives each row its id, and CHITNR
 * gives receipts their printed number. Each test gets its own workspace from the fixture, and
 * documents that must exist beforehand are written straight into the table by StoreDoc.
 */
#include "cash/cash_entries.h"
#include "cash/cash_register.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brendok {
namespace {

using test::Rows;

const int kDay = DayNumber(2024, 3, 15);
// Must stay below kDay, since globals of one file are initialized in the order they are written.
const std::string kDayText = std::to_string(kDay);

constexpr const char* kAllColumns =
    "SELECT IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, DOCDATA, NUME, CNP, ROL, STRADA, NR, "
    "NUMEPLAT, INCASAT, PLATIT, REPREZ FROM Chitante ORDER BY IDCHIT";

// The fixed document number has ten digits, so a column or conversion that shortens long numbers
// would show in the stored row.
CashEntry Entry(CashEntryKind kind, const char* type, const char* amount) {
    CashEntry e;
    e.kind = kind;
    e.docjus = type;
    e.docseria = "CS";
    e.docnr = 1234567890;
    e.docdata = kDay;
    e.amount = *Money::Parse(amount);
    e.reprez = "Depunere la banca";
    return e;
}

class CashEntriesTest : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so the tables start empty and the clock
    // stands at kDay.
    CashEntriesTest() : t(kDay) { CreateTables(t.ws()); }
    Database& db() { return t.ws().db(); }
    // Bypasses AddCashEntry, so no counter moves and the caller picks the id. It can thus store
    // what that function is not used for here, such as a subscriber's receipt or a cancelled
    // document.
    void StoreDoc(int idchit, int idab, const char* type, const char* incasat, const char* platit,
                  const char* anulat = "") {
        db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCDATA, INCASAT, PLATIT) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {idchit, idab, anulat, type, kDay, incasat, platit});
    }
    test::TestWorkspace t;
};

TEST_F(CashEntriesTest, EntriesAreStoredUnderTheNextIdWithTheAmountOnTheirSide) {
    SetCounterText(t.ws(), "IDCHIT", "41");
    EXPECT_EQ(AddCashEntry(t.ws(), Entry(CashEntryKind::Payment, "DEPUNERE NUMERAR", "1500.75")),
              RecordId(41));
    EXPECT_EQ(AddCashEntry(t.ws(), Entry(CashEntryKind::Receipt, "INCASARE", "20")), RecordId(42));
    EXPECT_EQ(PeekCounterText(t.ws(), "IDCHIT"), "43");
    // The kind decides the side: a payment fills PLATIT, a receipt fills INCASAT, and the other
    // side is 0 rather than null.
    EXPECT_EQ(Rows(db(), kAllColumns), "41|-1||DEPUNERE NUMERAR|CS|1234567890|" + kDayText +
                                           "|||||||0.0|1500.75|Depunere la banca;"
                                           "42|-1||INCASARE|CS|1234567890|" +
                                           kDayText + "|||||||20.0|0.0|Depunere la banca;");
    // No history is kept for the register.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Log"), "0;");

    // Reading the day back confirms that the stored rows are recognized as the cashier's own and
    // add up on the right side.
    const CashDay day = ReadCashDay(t.ws(), kDay);
    ASSERT_EQ(day.rows.size(), 2u);
    EXPECT_TRUE(day.rows[0].isEntry());
    EXPECT_EQ(day.totalOut.fixed2(), "1500.75");
    EXPECT_EQ(day.totalIn.fixed2(), "20.00");
}

// A receipt typed at the cash desk with the next number moves the shared receipt counter past
// it, so the next collection receipt does not repeat it; a number a valid document of the same
// type and series holds is refused, naming it, and nothing is stored.
TEST_F(CashEntriesTest, AReceiptNumberTypedHereIsNeverRepeated) {
    SetCounterText(t.ws(), "CHITNR", "15");
    CashEntry receipt = Entry(CashEntryKind::Receipt, "CHITANTA", "20");
    // Equal to the counter's next number, so storing the receipt must push the counter on to 16.
    receipt.docnr = 15;
    AddCashEntry(t.ws(), receipt);
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "16");

    const std::string before = Rows(db(), kAllColumns);
    // A try block is used because the text matters as well as the type: it has to name the
    // document that already holds the number.
    try {
        AddCashEntry(t.ws(), receipt);
        ADD_FAILURE() << "a repeated number was stored";
    } catch (const StoreError& e) {
        EXPECT_EQ(std::string(e.what()), "Numarul este dat deja: CHITANTA seria CS nr. 15 din " +
                                             DateText(kDay) + ", Depunere la banca.");
    }
    EXPECT_EQ(Rows(db(), kAllColumns), before);
    // Another series, or a type no counter numbers, moves nothing.
    receipt.docseria = "XY";
    receipt.docnr = 900;
    // With "CS" as the set receipt series, number 900 of series "XY" lies outside the counter.
    // Otherwise the counter would jump to 901.
    WriteDataSetting(t.ws(), "CONST", "CHITSERIA", "CS");
    AddCashEntry(t.ws(), receipt);
    AddCashEntry(t.ws(), Entry(CashEntryKind::Payment, "DISPOZITIE PLATA", "5"));
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "16");
}

TEST_F(CashEntriesTest, TypedTextsAreCleanedAndTravelAsValues) {
    // Double quotes become spaces, and each run of spaces shrinks to one. The two spaces and the
    // quote before STAT thus leave a single leading space, while the trailing one is dropped.
    CashEntry e = Entry(CashEntryKind::Payment, "  \"STAT\"  DE PLATA ", "10");
    e.docseria = "A\"B";
    // The apostrophe and the SQL after it must come back as plain text, which shows that the value
    // is bound and not pasted into the statement.
    e.reprez = "Salarii \"martie\"  2024'); DROP TABLE Chitante; --";
    AddCashEntry(t.ws(), e);
    EXPECT_EQ(Rows(db(), "SELECT DOCJUS, DOCSERIA, REPREZ FROM Chitante"),
              " STAT DE PLATA|A B|Salarii martie 2024'); DROP TABLE Chitante; --;");
}

TEST_F(CashEntriesTest, AnEngineErrorLeavesNoEntry) {
    SetCounterText(t.ws(), "IDCHIT", "5");
    db().exec("DROP TABLE Chitante"); // the engine forgets the table; the file stays
    EXPECT_THROW(AddCashEntry(t.ws(), Entry(CashEntryKind::Payment, "X", "1")), StoreError);
    // A failing engine raises an error here too; a result of false is kept for an entry that is
    // not there or not the cashier's.
    EXPECT_THROW(DeleteCashEntry(t.ws(), RecordId(5)), StoreError);
    // Reopening brings the table back from its file, so the row count shows what really reached
    // the disk.
    Database& reopened = t.reopen().db();
    EXPECT_EQ(Rows(reopened, "SELECT COUNT(*) FROM Chitante"), "0;");
    // The identifier handed out is not taken back: another workstation may hold the next one.
    EXPECT_EQ(PeekCounterText(t.ws(), "IDCHIT"), "6");
}

TEST_F(CashEntriesTest, OnlyTheCashiersOwnEntriesAreDeleted) {
    StoreDoc(1, -1, "DEPUNERE NUMERAR", "0", "30");
    StoreDoc(2, 5, "CHITANTA", "40", "0");
    StoreDoc(3, -1, "INCASARE", "8", "0");
    EXPECT_FALSE(
        DeleteCashEntry(t.ws(), RecordId(2))); // a receipt of collections is cancelled, not here
    // An unknown id is not an error, just nothing deleted.
    EXPECT_FALSE(DeleteCashEntry(t.ws(), RecordId(99)));
    EXPECT_TRUE(DeleteCashEntry(t.ws(), RecordId(1)));
    EXPECT_EQ(Rows(db(), "SELECT IDCHIT FROM Chitante ORDER BY IDCHIT"), "2;3;");
    // The second call returns false because the row is already gone.
    EXPECT_FALSE(DeleteCashEntry(t.ws(), RecordId(1)));
}

// The offered types come from documents already stored, on the side asked for, each once and in
// alphabetical order.
TEST_F(CashEntriesTest, DocumentTypesOfferedLeaveOutTheKindsThatMoveNoCash) {
    int id = 0;
    const struct {
        const char* type;
        const char* incasat;
        const char* platit;
        const char* anulat;
    } docs[] = {
        {"STAT DE PLATA", "0", "5", ""},
        {"DEPUNERE NUMERAR", "0", "10", ""},
        {"DEPUNERE NUMERAR", "0", "3", ""},
        {"AVANS SPOR", "0", "1", "X"},
        {"VIRAMENT BANCAR", "0", "3", ""},
        {"BORD.SCADERE", "0", "1", ""},
        {"BORDEROU SCADERE", "0", "2", ""},
        {"PLATA CU CARD", "0", "4", ""},
        {"", "0", "2", ""},
        {"NEFOLOSIT", "0", "0", ""},
        {"CHITANTA", "40", "0", ""},
        {"VIRAMENT BANCAR", "20", "0", ""},
        {"BORDEROU SCADERE", "20", "0", ""},
        {"PLATA CU CARD", "20", "0", ""},
        {"INCASARE DIVERSE", "8", "0", ""},
        {"ALTE INCASARI", "1", "0", ""},
    };
    for (const auto& d : docs)
        StoreDoc(++id, -1, d.type, d.incasat, d.platit, d.anulat);

    const std::vector<std::string> payments = {"AVANS SPOR", "DEPUNERE NUMERAR", "STAT DE PLATA"};
    const std::vector<std::string> receipts = {"ALTE INCASARI", "CHITANTA", "INCASARE DIVERSE"};
    EXPECT_EQ(CashDocumentTypes(t.ws(), CashEntryKind::Payment), payments);
    EXPECT_EQ(CashDocumentTypes(t.ws(), CashEntryKind::Receipt), receipts);

    // With no documents there is nothing to offer: no built-in list of types stands behind the
    // stored ones.
    db().exec("DELETE FROM Chitante");
    EXPECT_TRUE(CashDocumentTypes(t.ws(), CashEntryKind::Payment).empty());
}

} // namespace
} // namespace brendok
