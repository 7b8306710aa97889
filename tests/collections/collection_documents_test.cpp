/*
 * Records payments on a subscriber's debits, cancels them again and compares the tables before and
 * after as text. A payment takes two calls: SettleDocumentNumber fixes the number and moves the
 * counter, then RecordCollection writes the document, its lines, the archived balances, the
 * changed debits and a log entry. CancelCollection goes the other way, newest document first, and
 * brings the balances back. Today is a fixed day, so penalties and dates come out the same on
 * every run.
 */
#include "collections/collection_documents.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

using test::Rows;

const int kToday = DayNumber(2024, 3, 15);

// Gives each test new tables with 7 as the only subscriber, which leaves 8 free as an unknown one.
// The text helpers part columns with a bar and end each row with a semicolon, so an empty table
// reads as an empty string.
class CollectionTest : public ::testing::Test {
protected:
    CollectionTest() : t(kToday) {
        CreateTables(t.ws());
        db().exec("INSERT INTO Abonat (IDAB, NUME, CNP, ROL, STRADA, NR) VALUES (7, 'POPESCU ION', "
                  "'1800101123456', 'R12', 'FLORILOR', '3')");
        // Counters are stored in ten-thousandths: the next IDDEB is 100 and the next receipt
        // number 15. Starting IDDEB at 100 keeps an advance debit apart from the small numbers the
        // tests give their own debits.
        SetCounter(t.ws(), "IDDEB", 100 * 10000);
        SetCounter(t.ws(), "CHITNR", 15 * 10000);
    }
    Database& db() { return t.ws().db(); }

    // A debit of subscriber 7; `penaldata` 0 keeps it current, kToday - 9 gives it a penalty of
    // 10 % of its balance today at 1 % a day.
    void Debit(int iddeb, int datadeb, const char* sold, int penaldata = 0) {
        // Each row carries the rate of 1 % a day, so penaldata alone decides whether a penalty is
        // due. From kToday - 9 to kToday makes 10 days because both ends count.
        db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, "
                  "SOLD, PENAL, PENALPE, PENALDATA, MAXSOLD) VALUES (?, 3, 7, 4, ?, ?, ?, ?, ?, 1, "
                  "'zi', ?, '-')",
                  {iddeb, datadeb, MonthKey(datadeb), "Container " + std::to_string(iddeb), sold,
                   sold, penaldata});
    }

    RecordedCollection Collect(const char* amount, DocumentKind kind = DocumentKind::Receipt,
                               int day = kToday) {
        CollectionInput in;
        in.kind = kind;
        in.series = "AB";
        // Numbering is automatic here, so the typed 9 would serve only a bank transfer, which has
        // no counter; receipts get 15, then 16 and so on. The number must be settled first,
        // because RecordCollection takes it from the input.
        in.number = SettleDocumentNumber(t.ws(), kind, true, in.series, "9");
        in.day = day;
        in.payer = "POPESCU ION";
        in.reprez = "INCASARE DEBITE";
        // The parsed value is used without a check, so tests have to pass an amount that parses.
        in.amount = *Money::Parse(amount);
        // The log repeats this text as typed: 100 and 100.00 read differently there.
        in.amountText = amount;
        return RecordCollection(t.ws(), RecordId(7), in);
    }

    std::string debits() {
        // The penalty rate and its date are not part of this text; the byte comparison of
        // Debite.dbf further down covers them.
        return Rows(db(), "SELECT IDDEB, IDAB, DATADEB, DENUM, RATA, SOLD, PENALPE, MAXSOLD FROM "
                          "Debite ORDER BY IDDEB");
    }
    std::string lines() {
        return Rows(db(), "SELECT IDCHIT, IDDCHIT, IDDEB, IDSERV, DENUM, RESTANTA, PENAL, CURENT "
                          "FROM DetChit ORDER BY IDDCHIT");
    }
    std::string archive() {
        // Read in rowid order to show the order of writing, in which the advance comes last.
        return Rows(db(), "SELECT IDCHIT, IDDEB, IDAB, SOLD FROM DebiteArh ORDER BY rowid");
    }
    std::string documents() {
        return Rows(db(), "SELECT IDCHIT, ANULAT, DOCJUS, DOCNR, DOCDATA FROM Chitante ORDER BY "
                          "IDCHIT");
    }
    std::string log() { return Rows(db(), "SELECT ACTIUNE FROM Log ORDER BY IDLOG"); }
    // Every table a collection writes, as one text.
    std::string everything() { return debits() + lines() + archive() + documents() + log(); }

    test::TestWorkspace t;
};

const std::string T = std::to_string(kToday);

TEST_F(CollectionTest, SurplusBecomesOneAdvanceDebitListedWithTheCreditFirst) {
    Debit(1, kToday - 90, "-30");
    Debit(2, kToday - 60, "100", kToday - 9); // penalty on the 70 the credit leaves: 7
    // The credit of 30 cuts the debit of 100 to 70, whose penalty is 7. The payment covers these
    // 77, and 100 - 77 = 23 is left over as the advance.
    const RecordedCollection done = Collect("100");
    EXPECT_EQ(done.idchit, RecordId(1));
    // The lines have to add up to the amount paid: -30 + 23 + 100 + 7 = 100. The debit of 100 is
    // listed in full because the credit has a negative line of its own.
    EXPECT_EQ(lines(), "1|1|1|3|SOLD Container 1|0.0|0.0|-30.0;"
                       "1|2|100|-1|PLATA IN AVANS|0.0|0.0|23.0;"
                       "1|3|2|3|Container 2|100.0|7.0|0.0;");
    // Settled debits stay in the table with a balance of 0. The advance is a new debit with a
    // negative balance, so the next payment finds it as a credit.
    EXPECT_EQ(debits(), "1|7|" + std::to_string(kToday - 90) + "|Container 1|-30.0|0.0|zi|-;" +
                            "2|7|" + std::to_string(kToday - 60) + "|Container 2|100.0|0.0|zi|-;" +
                            "100|7|" + T + "|PLATA IN AVANS|-23.0|-23.0|-|;");
    // The archive keeps the balance each debit had before the payment. The advance did not exist
    // then and goes in with subscriber 0 and balance 0.
    EXPECT_EQ(archive(), "1|1|7|-30.0;1|2|7|100.0;1|100|0|0.0;");
    EXPECT_EQ(
        Rows(db(), "SELECT * FROM Chitante"),
        "1|7||CHITANTA|AB|15|" + T +
            "|POPESCU ION|1800101123456|R12|FLORILOR|3|POPESCU ION|INCASARE DEBITE|100.0|0.0;");
    EXPECT_EQ(log(), "Eliberat CHITANTA nr.15 = 100 lei, POPESCU ION C.N.P. 1800101123456;");
    ASSERT_EQ(done.lines.size(), 3u);
    EXPECT_EQ(done.lines[1].iddeb, RecordId(100));
}

TEST_F(CollectionTest, DebitsTheAmountDoesNotReachGetNoLineNorArchive) {
    Debit(1, kToday - 60, "100", kToday - 9);
    Debit(2, kToday - 5, "50");
    // Debit 1 owes 110 with its penalty, so 55 pays half of each part, 50 and 5, and nothing is
    // left for debit 2.
    Collect("55");
    EXPECT_EQ(lines(), "1|1|1|3|Container 1|50.0|5.0|0.0;");
    EXPECT_EQ(archive(), "1|1|7|100.0;");
    EXPECT_EQ(Rows(db(), "SELECT IDDEB, SOLD FROM Debite ORDER BY IDDEB"), "1|50.0;2|50.0;");
}

TEST_F(CollectionTest, PenaltyPaidAloneStillGetsItsLine) {
    // 1 leu owed with a penalty of 100: the principal share of 50 rounds to 0.
    db().exec("INSERT INTO Debite (IDDEB, IDAB, DATADEB, SOLD, PENAL, PENALPE, PENALDATA, MAXSOLD) "
              "VALUES (1, 7, ?, 1, 100, 'zi', ?, '-')",
              {kToday - 200, kToday - 99});
    // The principal's share is 50 * 1 / 101 = 0.495, which rounds to 0, so all 50 goes to the
    // penalty and the balance stays 1. Without a line the receipt would show nothing for the money
    // taken.
    Collect("50");
    EXPECT_EQ(Rows(db(), "SELECT IDDEB, RESTANTA, PENAL, CURENT FROM DetChit"), "1|0.0|50.0|0.0;");
    EXPECT_EQ(archive(), "1|1|7|1.0;");
}

TEST_F(CollectionTest, UnknownSubscriberIsAnErrorAndWritesNothing) {
    const std::string before = everything();
    EXPECT_THROW(RecordCollection(t.ws(), RecordId(8), {}), StoreError);
    EXPECT_EQ(everything(), before);
}

TEST_F(CollectionTest, AnEngineErrorMidwayLeavesNoTrace) {
    Debit(1, kToday - 90, "-30");
    Debit(2, kToday - 60, "100", kToday - 9);
    Debit(3, kToday - 5, "50");
    // everything() also reads DetChit, which is dropped next, so the snapshot is put together from
    // the other four tables.
    const std::string before = debits() + archive() + documents() + log();
    db().exec("DROP TABLE DetChit");
    // The amount is enough for all three debits and an advance, so whatever was written before the
    // missing table was reached has to be undone.
    EXPECT_THROW(Collect("500"), StoreError);
    EXPECT_EQ(debits() + archive() + documents() + log(), before);
}

TEST_F(CollectionTest, NumberingByKind) {
    SetCounter(t.ws(), "NCNR", 40 * 10000);
    SetCounter(t.ws(), "CARDNR", 70 * 10000);
    WriteDataSetting(t.ws(), "CONST", "CHITSERIA", "BRD");
    const struct {
        DocumentKind kind;
        const char* text;
        const char* counter;
        const char* shown; // series|number proposed with automatic numbering
        const char* taken;
    } cases[] = {
        {DocumentKind::Receipt, "CHITANTA", "CHITNR", "BRD|15", "15"},
        {DocumentKind::BankTransfer, "VIRAMENT BANCAR", "", "|", "9"},
        {DocumentKind::WriteOff, "BORDEROU SCADERE", "NCNR", "|40", "40"},
        {DocumentKind::CardPayment, "PLATA CU CARD", "CARDNR", "|70", "70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(KindText(c.kind), c.text);
        DocumentKind parsed{};
        EXPECT_TRUE(KindOfText(c.text, parsed));
        EXPECT_EQ(parsed, c.kind);
        // Showing a number only reads the counter: the settling call below still gets the same
        // number, and only after it does the counter stand one higher.
        const ShownNumber shown = ShownDocumentNumber(t.ws(), c.kind, true);
        EXPECT_EQ(shown.series + "|" + shown.number, c.shown);
        EXPECT_EQ(shown.changes, c.kind != DocumentKind::BankTransfer);
        EXPECT_EQ(shown.seriesChanges, c.kind == DocumentKind::Receipt);
        // With automatic numbering the typed 9 is passed over and the counter is used, even though
        // series X is not the BRD of the data settings. Only the bank transfer hands the 9 back.
        EXPECT_EQ(SettleDocumentNumber(t.ws(), c.kind, true, "X", "9"), c.taken);
        if (*c.counter) {
            EXPECT_EQ(PeekCounterText(t.ws(), c.counter), std::to_string(std::stoi(c.taken) + 1));
        }
    }
    DocumentKind unknown{};
    // The text has to match exactly, capitals included.
    EXPECT_FALSE(KindOfText("chitanta", unknown));
    // Settling uses up numbers but records no document.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Chitante"), "0;");
}

TEST_F(CollectionTest, ManualNumbersAreRememberedByTheWorkstation) {
    // Joins the four workstation settings, each closed by a bar, and puts the shared receipt
    // counter last. Settings not yet stored read as empty, hence four bars before the 15 at the
    // start.
    const auto workstation = [&] {
        std::string values;
        for (const char* key : {"CHITSERIA", "CHITNR", "NCNR", "CARDNR"})
            values += ReadLocalSetting(t.ws(), "CONST", key) + "|";
        return values + PeekCounterText(t.ws(), "CHITNR");
    };
    // A bank transfer touches neither the counters nor the workstation's settings.
    EXPECT_EQ(SettleDocumentNumber(t.ws(), DocumentKind::BankTransfer, false, "Q", "3"), "3");
    EXPECT_EQ(SettleDocumentNumber(t.ws(), DocumentKind::BankTransfer, true, "Q", "4"), "4");
    EXPECT_EQ(workstation(), "||||15");
    EXPECT_EQ(SettleDocumentNumber(t.ws(), DocumentKind::Receipt, false, "ZZ", "125"), "125");
    // The typed text is read as a number, so 007 comes back as 7 and the next one is 8.
    EXPECT_EQ(SettleDocumentNumber(t.ws(), DocumentKind::CardPayment, false, "", "007"), "7");
    EXPECT_EQ(SettleDocumentNumber(t.ws(), DocumentKind::WriteOff, false, "", "40"), "40");
    // The shared counters move past a number typed by hand: the next automatic receipt cannot
    // repeat it (no series is numbered by the counter here, so every series counts).
    EXPECT_EQ(workstation(), "ZZ|126|41|8|126");
    EXPECT_EQ(PeekCounterText(t.ws(), "CARDNR"), "8");
    EXPECT_EQ(PeekCounterText(t.ws(), "NCNR"), "41");
    // With automatic numbering off, the proposal comes from the workstation's own settings: the
    // series last typed and the number after the last one.
    const ShownNumber shown = ShownDocumentNumber(t.ws(), DocumentKind::Receipt, false);
    EXPECT_EQ(shown.series + "|" + shown.number, "ZZ|126");
    // A lower number leaves the counter where it is.
    SettleDocumentNumber(t.ws(), DocumentKind::Receipt, false, "ZZ", "20");
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "126");
}

// The counter numbers the series of the data settings: a receipt book of another series has
// numbers of its own, and moves nothing.
TEST_F(CollectionTest, OnlyTheCountersSeriesMovesTheReceiptCounter) {
    WriteDataSetting(t.ws(), "CONST", "CHITSERIA", "AB");
    SettleDocumentNumber(t.ws(), DocumentKind::Receipt, false, "ZZ", "500");
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "15");
    // Blanks around the series and its case do not matter, so this counts as AB and 30 moves the
    // counter to 31.
    SettleDocumentNumber(t.ws(), DocumentKind::Receipt, false, " ab ", "30");
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "31");
}

// A series and number a valid document holds is refused, naming it; a cancelled receipt's
// number is free again, and so is the same number in another series.
TEST_F(CollectionTest, ANumberAValidDocumentHoldsIsRefusedNamingIt) {
    Debit(1, kToday - 5, "50");
    Collect("10"); // CHITANTA AB 15
    // A number is taken only for its own kind and series; the case of the series is ignored. An
    // empty answer means the number is free.
    EXPECT_EQ(DocumentHoldingNumber(t.ws(), DocumentKind::Receipt, "ab", "15"),
              "CHITANTA seria AB nr. 15 din " + DateText(kToday) + ", POPESCU ION");
    EXPECT_EQ(DocumentHoldingNumber(t.ws(), DocumentKind::Receipt, "CD", "15"), "");
    EXPECT_EQ(DocumentHoldingNumber(t.ws(), DocumentKind::CardPayment, "AB", "15"), "");
    EXPECT_EQ(DocumentHoldingNumber(t.ws(), DocumentKind::BankTransfer, "AB", "15"), "");

    CollectionInput again;
    again.series = "AB";
    // The number is set directly, without SettleDocumentNumber, to show that RecordCollection
    // itself refuses a repeated one.
    again.number = "15";
    again.day = kToday;
    again.amount = *Money::Parse("5");
    const std::string before = everything();
    try {
        RecordCollection(t.ws(), RecordId(7), again);
        // Marks the test as failed if nothing is thrown; otherwise the check of the message in the
        // catch block would be skipped unnoticed.
        ADD_FAILURE() << "a repeated number was recorded";
    } catch (const StoreError& e) {
        EXPECT_EQ(std::string(e.what()), "Numarul este dat deja: CHITANTA seria AB nr. 15 din " +
                                             DateText(kToday) + ", POPESCU ION.");
    }
    EXPECT_EQ(everything(), before);

    ASSERT_EQ(CancelCollection(t.ws(), RecordId(1)), Cancellation::Cancelled);
    EXPECT_EQ(DocumentHoldingNumber(t.ws(), DocumentKind::Receipt, "AB", "15"), "");
}

// A cash desk entry has no subscriber: it is no collection to cancel.
TEST_F(CollectionTest, ADocumentOfNoSubscriberIsNotCancelledAsACollection) {
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCNR, DOCDATA, INCASAT, "
              "PLATIT) VALUES (90, -1, '', 'CHITANTA', 1678, ?, 10, 0)",
              {kToday});
    const std::string before = everything();
    EXPECT_EQ(CancelCollection(t.ws(), RecordId(90)), Cancellation::NoSubscriber);
    EXPECT_EQ(everything(), before);
}

TEST_F(CollectionTest, LatestDocumentDayCountsCancelledDocuments) {
    // 0 stands for a subscriber without documents.
    EXPECT_EQ(LatestDocumentDay(t.ws(), RecordId(7)), 0);
    Debit(1, kToday - 5, "50");
    Collect("10", DocumentKind::Receipt, kToday - 3);
    Collect("10", DocumentKind::Receipt, kToday - 2);
    EXPECT_EQ(LatestDocumentDay(t.ws(), RecordId(7)), kToday - 2);
    // Document 2 has to go before 1, since only the newest valid one can be cancelled. The latest
    // day stays even when no valid document is left.
    ASSERT_EQ(CancelCollection(t.ws(), RecordId(2)), Cancellation::Cancelled);
    ASSERT_EQ(CancelCollection(t.ws(), RecordId(1)), Cancellation::Cancelled);
    EXPECT_EQ(LatestDocumentDay(t.ws(), RecordId(7)), kToday - 2);
}

TEST_F(CollectionTest, OnlyTheMostRecentValidDocumentCanBeCancelled) {
    Debit(1, kToday - 60, "100");
    Collect("10", DocumentKind::Receipt, kToday - 3); // 1
    Collect("10", DocumentKind::Receipt, kToday - 1); // 2
    Collect("10", DocumentKind::Receipt, kToday - 1); // 3: same day, higher IDCHIT
    Collect("10", DocumentKind::Receipt, kToday - 2); // 4: older by date
    const struct {
        int idchit;
        Cancellation outcome;
    } steps[] = {
        {2, Cancellation::NotMostRecent}, {4, Cancellation::NotMostRecent},
        {9, Cancellation::Missing},       {3, Cancellation::Cancelled},
        {3, Cancellation::NotMostRecent}, {4, Cancellation::NotMostRecent},
        {2, Cancellation::Cancelled},     {1, Cancellation::NotMostRecent},
        {4, Cancellation::Cancelled},     {1, Cancellation::Cancelled},
    };
    // The newest is decided by day, then by IDCHIT, which gives the order 3, 2, 4, 1. Document 4
    // therefore waits for 2 although it was recorded later, and 1 waits for 4. A document
    // cancelled before is answered with NotMostRecent, and an IDCHIT that is not stored with
    // Missing.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.idchit);
        EXPECT_EQ(CancelCollection(t.ws(), RecordId(s.idchit)), s.outcome);
    }
    EXPECT_EQ(Rows(db(), "SELECT IDCHIT, ANULAT FROM Chitante ORDER BY IDCHIT"),
              "1|X;2|X;3|X;4|X;");
    EXPECT_EQ(Rows(db(), "SELECT SOLD FROM Debite"), "100.0;");
    // One entry for each of the four cancellations; the six refused steps log none.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Log WHERE ACTIUNE LIKE 'Anulare%'"), "4;");
}

TEST_F(CollectionTest, CancellingRestoresEveryDebitAndRemovesTheAdvance) {
    Debit(1, kToday - 90, "-30");
    Debit(2, kToday - 60, "100", kToday - 9);
    Debit(3, kToday - 5, "50");
    Debit(4, kToday - 1, "20");
    const std::string before = debits();
    // Debit 2 takes 70 + 7 after the credit, debits 3 and 4 take 50 and 20, and the remaining 353
    // becomes the advance.
    Collect("500");
    ASSERT_NE(debits(), before);
    int steps = 0;
    EXPECT_EQ(CancelCollection(t.ws(), RecordId(1), [&] { ++steps; }), Cancellation::Cancelled);
    // The callback's calls do not follow the number of debits: there are three, while four debits
    // are restored and one is removed.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(debits(), before);
    // The cancellation uses up the archived balances, while the receipt's lines are kept.
    EXPECT_EQ(archive(), "");
    // The receipt stays, marked, with its lines.
    EXPECT_EQ(documents(), "1|X|CHITANTA|15|" + T + ";");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM DetChit"), "5;") << lines();
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log ORDER BY IDLOG DESC LIMIT 1"),
              "Anulare CHITANTA nr.15/" + DateText(kToday) + " - POPESCU ION;");
}

// The records of Debite.dbf, byte for byte: the file without its header.
std::string RecordBytes(const std::filesystem::path& file, std::size_t& recordLength) {
    const std::string bytes = test::ReadFile(file);
    const std::size_t headerLength = static_cast<unsigned char>(bytes[8]) |
                                     static_cast<std::size_t>(static_cast<unsigned char>(bytes[9]))
                                         << 8;
    recordLength = static_cast<unsigned char>(bytes[10]) |
                   static_cast<std::size_t>(static_cast<unsigned char>(bytes[11])) << 8;
    return bytes.substr(headerLength);
}

TEST_F(CollectionTest, RecordedThenCancelledLeavesTheDebitsFileAsItWas) {
    Debit(1, kToday - 90, "-30");
    Debit(2, kToday - 60, "100", kToday - 9);
    Debit(3, kToday - 5, "50.55");
    const auto file = t.dataFolder() / "Debite.dbf";
    std::size_t length = 0;
    std::string before = RecordBytes(file, length);
    ASSERT_EQ(before.back(), '\x1A');
    before.pop_back(); // the end-of-file mark moves behind the records added since
    Collect("500");
    ASSERT_EQ(CancelCollection(t.ws(), RecordId(1)), Cancellation::Cancelled);
    const std::string after = RecordBytes(file, length);
    // The same records, then the advance debit the collection added, now marked deleted.
    ASSERT_EQ(after.size(), before.size() + length + 1);
    EXPECT_EQ(after.substr(0, before.size()), before);
    // The first byte of a dBASE record is its deletion flag. A deleted record keeps its place in
    // the file, so the file stays one record longer than before.
    EXPECT_EQ(after[before.size()], '*');
}

TEST_F(CollectionTest, CancelledBankTransferLeavesOnlyTheHistory) {
    Debit(1, kToday - 90, "-30");
    Debit(2, kToday - 5, "50");
    const std::string before = debits();
    CollectionInput in;
    in.kind = DocumentKind::BankTransfer;
    in.number = "88";
    in.day = kToday;
    in.amount = Money::FromLei(100);
    in.amountText = "100.00";
    RecordCollection(t.ws(), RecordId(7), in);
    // A cancelled receipt stays in its table marked X, but a bank transfer's document, lines and
    // archived balances are all removed.
    EXPECT_EQ(CancelCollection(t.ws(), RecordId(1)), Cancellation::Cancelled);
    EXPECT_EQ(debits(), before);
    EXPECT_EQ(documents() + lines() + archive(), "");
    // The input names no payer, so the name and C.N.P. in the log come from the subscriber's
    // record.
    EXPECT_EQ(log(), "Eliberat VIRAMENT BANCAR nr.88 = 100.00 lei, POPESCU ION C.N.P. "
                     "1800101123456;Anulare VIRAMENT BANCAR nr.88/" +
                         DateText(kToday) + " - POPESCU ION;");
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "15");
}

TEST_F(CollectionTest, RefusalOrInterruptionWhileCancellingChangesNothing) {
    Debit(1, kToday - 60, "100");
    Collect("10", DocumentKind::Receipt, kToday - 1);
    Collect("10");
    const std::string before = everything();
    EXPECT_EQ(CancelCollection(t.ws(), RecordId(1)), Cancellation::NotMostRecent);
    EXPECT_EQ(everything(), before);
    // Interrupted after the document was marked: the mark goes too.
    EXPECT_THROW(CancelCollection(t.ws(), RecordId(2), [] { throw StoreError("interrupted"); }),
                 StoreError);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(CancellationRefusal(), "Nu puteti anula decat cea mai recenta incasare "
                                     "efectuata, respectiv prima din tabelul cu Incasari!");
}

} // namespace
} // namespace brendok
