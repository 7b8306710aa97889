/*
 * Tests adding, editing and deleting subscribers, and what each of these does to subscriptions,
 * debits and the history log. A test inserts its starting rows with plain SQL through the Store
 * helpers, calls the operation on the workspace, then reads the tables back as text, with a bar
 * between columns and a semicolon after each row, and compares that with an expected string.
 * Workspaces are opened on a fixed day, which the expected dates and month keys depend on. The
 * tables must be created before the helpers can store anything, and the last test also reopens the
 * data folder to see what reached the files.
 */
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
#include "subscribers/subscriber_records.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

using test::Rows;

int Day(int y, int m, int d) {
    return DayNumber(y, m, d);
}

// Gives a day number as text, the form in which Rows prints a stored date, so that expected
// strings can be joined from pieces.
std::string D(int y, int m, int d) {
    return std::to_string(Day(y, m, d));
}

// Every workspace here runs on this day, so the current month key is 202403, and billing up to
// yesterday takes in 5 March but not 5 April.
const int kToday = Day(2024, 3, 15);

// A row of DefCont. The defaults describe a charge for everybody, whatever the number of persons,
// priced per person and still in force.
struct Charge {
    int idcon;
    const char* denum;
    const char* rata;
    const char* pepers = "-"; // "X": only the band MINPERS..MAXPERS
    int minpers = 0;
    int maxpers = 0;
    const char* pretfix = ""; // "X": fixed price
    // Zero means the charge has no end; a day number ends it.
    int datastop = 0;
};

// A row of AbOm, tying a subscriber to a charge. A datastop of 0 means active, and lunaadd is the
// last billed month as a number such as 202403, or 0 when nothing was billed yet.
struct Subscription {
    int idserv;
    int idab;
    int idcon;
    const char* denum;
    const char* rata;
    int datastop = 0;
    int lunaadd = 0;
};

// A row of Debite. The rata is the amount charged and sold what is left to pay: equal values mean
// unpaid, a sold of 0 means paid, and 4 out of 20 means partly paid. An idserv of -1 marks a
// manual debit, which belongs to no subscription.
struct Debit {
    int iddeb;
    int idserv;
    int idab;
    int datadeb;
    const char* rata;
    const char* sold;
};

// The columns not taken from the struct are fixed: billed each month on day 5, no penalty, and in
// force since 1 January 2023, well before the days the tests bill.
void Store(Database& db, const Charge& c) {
    db.exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, MINPERS, MAXPERS, "
            "PERLUNI, ZIUAIMP, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, "
            "DATASTOP) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 5, 0, 'luna', 0, 'ziua', '-', ?, ?)",
            {c.idcon, c.denum, c.rata, c.pretfix, c.pepers, c.minpers, c.maxpers, Day(2023, 1, 1),
             c.datastop});
}

// The start day is fixed at 1 January 2023, so a row created by the code under test can be told
// from a stored one by its DATASTART.
void Store(Database& db, const Subscription& s) {
    db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, "
            "PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD) "
            "VALUES (?, ?, ?, ?, ?, 5, 1, 0, '', 0, '', '-', ?, ?, ?)",
            {s.idserv, s.idab, s.idcon, s.denum, s.rata, Day(2023, 1, 1), s.datastop, s.lunaadd});
}

// LUNADEB is derived from the debit's day, so the two cannot disagree. IDCON and DENUM are the
// same for each row, whatever subscription it names.
void Store(Database& db, const Debit& d) {
    db.exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, "
            "SOLD) VALUES (?, ?, ?, 1, ?, ?, 'Salubrizare', ?, ?)",
            {d.iddeb, d.idserv, d.idab, d.datadeb, MonthKey(d.datadeb), d.rata, d.sold});
}

// The entry day is fixed at 1 January 2023 and DATASCUT at 0; a dataout of 0 means the subscriber
// is still served.
void StoreSubscriber(Database& db, int idab, const char* nume, int persons, int dataout = 0) {
    db.exec("INSERT INTO Abonat (IDAB, TIPPF, NUME, ROL, CNP, LOC, STRADA, NR, DATAIN, DATAOUT, "
            "DATASCUT, NRPERS, NRCON, DATACON, OBS, OBS2) VALUES "
            "(?, 'F', ?, 'R1', '', 'ARAD', 'MURESULUI', '3', ?, ?, 0, ?, 'C1', 0, '', '')",
            {idab, nume, Day(2023, 1, 1), dataout, persons});
}

std::string Subscriptions(Database& db) {
    return Rows(db, "SELECT IDSERV, IDAB, IDCON, RATA, DATASTART, DATASTOP, LUNAADD FROM AbOm "
                    "ORDER BY IDSERV");
}

// Ordered by IDLOG, so the tests check the order in which the records were written as well as
// their texts.
std::string History(Database& db) {
    return Rows(db, "SELECT ACTIUNE FROM Log ORDER BY IDLOG");
}

// Every row of the tables a subscriber's changes touch, to see that nothing moved.
std::string Everything(Database& db) {
    std::string all;
    for (const char* table : {"Abonat", "AbOm", "Debite", "DebiteArh", "Chitante", "DetChit",
                              "Urmarire", "Log", "DefCont"}) {
        // A table that does not exist adds nothing, while an empty one still adds its name. A
        // table that is lost therefore changes the text and cannot pass for an empty one.
        if (db.hasTable(table))
            all +=
                std::string(table) + ":" + Rows(db, "SELECT * FROM " + std::string(table)) + "\n";
    }
    return all;
}

// Gives each test its own workspace on kToday with the tables created and no subscribers in them.
// Tests that loop over cases do not use it, because they need a new workspace for every case.
class SubscriberRecordsTest : public ::testing::Test {
protected:
    SubscriberRecordsTest() : t(kToday) { CreateTables(t.ws()); }

    Workspace& ws() { return t.ws(); }
    Database& db() { return t.ws().db(); }
    // The member hides the free functions of the same name, so the call has to be qualified;
    // unqualified, it would find only itself.
    template <class Row> void Store(const Row& row) { brendok::Store(db(), row); }
    void StoreSubscriber(int idab, const char* nume, int persons, int dataout = 0) {
        brendok::StoreSubscriber(db(), idab, nume, persons, dataout);
    }
    // The stored subscriber, for the test to change what the dialog would change.
    Subscriber Stored(std::int64_t idab) { return *ReadSubscriber(ws(), RecordId(idab)); }

    test::TestWorkspace t;
};

// Two persons fall in a band 1..2 but not in 3..5, and the entry on 10 February comes after that
// month's billing day, the 5th. The leaving and exemption days are filled in so that the adding
// test can see them stored as 0.
Subscriber NewSubscriber() {
    Subscriber s;
    s.nume = "POP ION";
    s.tippf = "F";
    s.cnp = "1980305123450";
    s.rol = "R7";
    s.loc = "ARAD";
    s.strada = "MURESULUI";
    s.nr = "3A";
    s.nrcon = "C-12";
    s.obs = "vecin";
    s.obs2 = "poarta verde";
    s.datain = Day(2024, 2, 10);
    s.dataout = Day(2024, 5, 1); // a new subscriber is always still served and not exempt
    s.datascut = Day(2024, 6, 1);
    s.nrpers = 2;
    s.datacon = Day(2024, 2, 1);
    return s;
}

TEST_F(SubscriberRecordsTest, AddingStoresAssignsTheChargesAndBillsThemUpToYesterday) {
    Store(Charge{1, "Salubrizare", "10"});
    Store(Charge{2, "Colectare 1-2", "25", "X", 1, 2, "X"});
    Store(Charge{3, "Colectare 3-5", "30", "X", 3, 5, "X"});
    // The counter holds the next number to give out: the new subscriber takes 7 and 8 is left for
    // the one after.
    SetCounterText(ws(), "IDAB", "7");

    const AddedSubscriber added = AddSubscriber(ws(), NewSubscriber());

    EXPECT_EQ(added.idab, RecordId(7));
    EXPECT_EQ(PeekCounterText(ws(), "IDAB"), "8");
    EXPECT_EQ(Rows(db(), "SELECT IDAB, TIPPF, NUME, ROL, CNP, LOC, STRADA, NR, DATAIN, DATAOUT, "
                         "DATASCUT, NRPERS, NRCON, DATACON, OBS, OBS2 FROM Abonat"),
              "7|F|POP ION|R7|1980305123450|ARAD|MURESULUI|3A|" + D(2024, 2, 10) + "|0|0|2|C-12|" +
                  D(2024, 2, 1) + "|vecin|poarta verde;");
    EXPECT_EQ(History(db()), "Adaugare Abonat: POP ION;");
    // Per person for all, and the fixed-price band 1..2; the band 3..5 is not his.
    const std::string start = D(2024, 2, 10);
    EXPECT_EQ(Rows(db(), "SELECT IDSERV, IDAB, IDCON, RATA, DATASTART, DATASTOP, LUNAADD FROM AbOm "
                         "ORDER BY IDSERV"),
              "1|7|1|20.0|" + start + "|0|202403;2|7|2|25.0|" + start + "|0|202403;");
    // Only two of the three charges apply, so the last subscription made is number 2.
    EXPECT_EQ(added.lastIdserv, RecordId(2));
    // February (its billing day before the entry day, billed whole) and March.
    EXPECT_EQ(Rows(db(), "SELECT IDCON, DATADEB, RATA, SOLD FROM Debite ORDER BY IDCON, DATADEB"),
              "1|" + D(2024, 2, 5) + "|20.0|20.0;1|" + D(2024, 3, 5) + "|20.0|20.0;2|" +
                  D(2024, 2, 5) + "|25.0|25.0;2|" + D(2024, 3, 5) + "|25.0|25.0;");
}

// With no charge defined, the subscriber is still stored, and lastIdserv stays an empty RecordId
// to tell the caller that no subscription was made.
TEST_F(SubscriberRecordsTest, AddingWithoutAnyChargeCreatesNoSubscription) {
    const AddedSubscriber added = AddSubscriber(ws(), NewSubscriber());
    EXPECT_EQ(added.idab, RecordId(1));
    EXPECT_EQ(added.lastIdserv, RecordId());
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM AbOm"), "0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Abonat"), "1;");
}

// The name holds a quote and a whole DELETE statement. If it were pasted into the SQL text, the
// statement would break or do something else; bound as a value, it reads back unchanged.
TEST_F(SubscriberRecordsTest, TypedTextsTravelAsValues) {
    Subscriber s = NewSubscriber();
    s.nume = "O'BRIEN'); DELETE FROM Abonat; --";
    const AddedSubscriber added = AddSubscriber(ws(), s);
    EXPECT_EQ(ReadSubscriber(ws(), added.idab)->nume, s.nume);
}

TEST_F(SubscriberRecordsTest, NotesAreShownWithTheSecondHalfAfterTwoHundredCharacters) {
    Subscriber s;
    s.obs = "Vecin cu școala";
    EXPECT_EQ(NotesText(s), "Vecin cu școala");
    // A second half made only of blanks counts as empty, so no padding is added after the first.
    s.obs2 = "   ";
    EXPECT_EQ(NotesText(s), "Vecin cu școala");
    // The first half has 15 characters, so 185 spaces bring it to 200. Counting bytes would give
    // 16 and one space too few.
    s.obs2 = "poarta verde";
    // Padded by characters: "ș" is one of them though UTF-8 takes two bytes for it.
    EXPECT_EQ(NotesText(s), "Vecin cu școala" + std::string(185, ' ') + "poarta verde");
}

// A debit is deleted only if it belongs to one of this subscriber's subscriptions, is dated on or
// after the leaving day and has nothing paid on it. Each stored debit but the two deleted ones
// fails one of these conditions.
TEST_F(SubscriberRecordsTest, LeavingStopsActiveSubscriptionsAndDeletesUnpaidDebitsFromThatDay) {
    const int leaving = Day(2024, 2, 1);
    StoreSubscriber(1, "POP ION", 2);
    StoreSubscriber(2, "ENE ANA", 2);
    Store(Subscription{1, 1, 1, "Salubrizare", "20"});
    // Already stopped in June 2023; the leaving day must not overwrite that earlier stop.
    Store(Subscription{2, 1, 2, "Apa", "5", Day(2023, 6, 30), 202306});
    Store(Subscription{3, 2, 1, "Salubrizare", "20"});
    Store(Debit{1, 1, 1, Day(2024, 1, 5), "20", "20"});  // before the leaving day: stays
    Store(Debit{2, 1, 1, Day(2024, 2, 5), "20", "20"});  // unpaid after it: deleted
    Store(Debit{3, 1, 1, leaving, "20", "20"});          // on the day itself: deleted
    Store(Debit{4, 1, 1, Day(2024, 3, 5), "20", "0"});   // paid: stays
    Store(Debit{5, 1, 1, Day(2024, 3, 5), "20", "4"});   // partly paid: stays
    Store(Debit{6, -1, 1, Day(2024, 3, 1), "50", "50"}); // manual: stays
    Store(Debit{7, 3, 2, Day(2024, 2, 5), "20", "20"});  // another subscriber's: stays

    Subscriber s = Stored(1);
    s.dataout = leaving;
    EditSubscriber(ws(), s);

    EXPECT_EQ(Rows(db(), "SELECT IDSERV, DATASTOP FROM AbOm ORDER BY IDSERV"),
              "1|" + std::to_string(leaving) + ";2|" + D(2023, 6, 30) + ";3|0;");
    EXPECT_EQ(Rows(db(), "SELECT IDDEB FROM Debite ORDER BY IDDEB"), "1;4;5;6;7;");
    EXPECT_EQ(Rows(db(), "SELECT IDAB, DATAOUT FROM Abonat ORDER BY IDAB"),
              "1|" + std::to_string(leaving) + ";2|0;");
    // One record covers the whole edit: the stopped subscription and the deleted debits get none
    // of their own.
    EXPECT_EQ(History(db()), "Modificare Abonat: POP ION;");
}

// What the leaving day stopped is recognised by a DATASTOP equal to the subscriber's old DATAOUT.
// Subscription 1 matches and goes back to 0, subscription 2 has another day, and subscription 3
// has the same day but belongs to somebody else.
TEST_F(SubscriberRecordsTest, ClearingTheLeavingDayRestartsExactlyWhatItStopped) {
    const int left = Day(2024, 2, 1);
    StoreSubscriber(1, "POP ION", 2, left);
    StoreSubscriber(2, "ENE ANA", 2, left);
    Store(Subscription{1, 1, 1, "Salubrizare", "20", left, 202401});
    Store(Subscription{2, 1, 2, "Apa", "5", Day(2023, 6, 30), 202306}); // stopped before
    Store(Subscription{3, 2, 1, "Salubrizare", "20", left, 202401});    // another subscriber
    Store(Debit{1, 1, 1, Day(2024, 1, 5), "20", "20"});

    Subscriber s = Stored(1);
    s.dataout = 0;
    EditSubscriber(ws(), s);

    EXPECT_EQ(Rows(db(), "SELECT IDSERV, DATASTOP FROM AbOm ORDER BY IDSERV"),
              "1|0;2|" + D(2023, 6, 30) + ";3|" + std::to_string(left) + ";");
    EXPECT_EQ(Rows(db(), "SELECT IDAB, DATAOUT FROM Abonat ORDER BY IDAB"),
              "1|0;2|" + std::to_string(left) + ";");
    // The restart bills nothing by itself: subscription 1 was billed up to January and today is in
    // March, yet the January debit is still the only one.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Debite"), "1;");
}

// Going from 2 to 4 persons leaves the band 1..2 and enters 3..5. What happens to the old
// subscription depends on whether it was ever billed: with a lunaadd of 0 it is deleted, otherwise
// it is kept and stopped today.
TEST(SubscriberPersons, MovingToAnotherBandStopsTheOldChargeAndAddsTheNewOne) {
    const struct {
        const char* name;
        int lunaadd; // of the subscription of the band 1..2
    } cases[] = {{"never billed: deleted", 0}, {"billed: kept, stopped today", 202402}};
    const std::string today = std::to_string(kToday);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorkspace t(kToday);
        CreateTables(t.ws());
        Database& db = t.ws().db();
        Store(db, Charge{1, "Colectare 1-2", "10", "X", 1, 2});
        Store(db, Charge{2, "Colectare 3-5", "8", "X", 3, 5});
        StoreSubscriber(db, 1, "POP ION", 2);
        StoreSubscriber(db, 2, "ENE ANA", 2);
        Store(db, Subscription{10, 1, 1, "Colectare 1-2", "20", 0, c.lunaadd});
        // Another subscriber's, stopped and never billed: the clean-up takes it as well.
        Store(db, Subscription{11, 2, 1, "Colectare 1-2", "20", Day(2024, 1, 31), 0});
        Store(db, Subscription{12, 2, 1, "Colectare 1-2", "20", Day(2023, 12, 31), 202312});
        Store(db, Debit{1, 12, 2, Day(2023, 12, 5), "20", "20"});
        // Sets the number the new subscription will get, clear of the stored 10 to 12, so that the
        // expected row can name it.
        SetCounterText(t.ws(), "IDSERV", "20");

        Subscriber s = *ReadSubscriber(t.ws(), RecordId(1));
        s.nrpers = 4;
        // Changed together with the persons, so that the history shows which of the two names each
        // record uses.
        s.nume = "POP ION MIHAI";
        EditSubscriber(t.ws(), s);

        const std::string started = D(2023, 1, 1);
        std::string expected;
        if (c.lunaadd != 0)
            expected = "10|1|1|20.0|" + started + "|" + today + "|202402;";
        // Subscription 12 is stopped too, but it was billed, so it stays with its debit.
        // Subscription 11 is expected in neither case.
        expected += "12|2|1|20.0|" + started + "|" + D(2023, 12, 31) + "|202312;";
        // Per person, 4 x 8, from today; the current month counts as billed.
        expected += "20|1|2|32.0|" + today + "|0|202403;";
        EXPECT_EQ(Subscriptions(db), expected);
        // No debit is written for the new subscription, although its LUNAADD already holds the
        // current month.
        EXPECT_EQ(Rows(db, "SELECT IDDEB FROM Debite"), "1;");
        // The persons record names the subscriber as stored, the last one as saved.
        EXPECT_EQ(History(db), "Modifiare numar persoane abonat POP ION: de la 2 la 4;"
                               "Modificare Abonat: POP ION MIHAI;");
        EXPECT_EQ(Rows(db, "SELECT NUME, NRPERS FROM Abonat WHERE IDAB = 1"), "POP ION MIHAI|4;");
    }
}

// Going from 2 to 3 persons stays inside the band 1..5, so subscriptions are re-priced in place,
// keeping their numbers, start days and billed months.
TEST_F(SubscriberRecordsTest, PersonsWithinTheBandRepriceTheFirstActiveSubscription) {
    // Here the X in pretfix does not keep the rate from being multiplied: the new price is 3 x
    // 7.25 = 21.75, whereas a newly added subscriber of two persons gets a fixed 25 as 25.0.
    Store(Charge{1, "Colectare 1-5", "7.25", "X", 1, 5, "X"});
    // Stopped in the definitions, so no assignment looks at it: only the first active
    // subscription's own step can re-price it.
    Store(Charge{2, "Apa 1-5", "3", "X", 1, 5, "X", Day(2024, 1, 31)});
    StoreSubscriber(1, "POP ION", 2);
    Store(Subscription{1, 1, 2, "Apa 1-5", "3"});
    Store(Subscription{2, 1, 1, "Colectare 1-5", "7.25", 0, 202403});
    Store(Debit{1, 2, 1, Day(2024, 3, 5), "7.25", "7.25"});

    Subscriber s = Stored(1);
    s.nrpers = 3;
    EditSubscriber(ws(), s);

    // Apa: 3 x 3 by the first-active step; Colectare: 3 x 7.25 by the assignment, as a band
    // charge. No new subscription, and the debit already written keeps its amount.
    EXPECT_EQ(Rows(db(), "SELECT IDSERV, RATA, DATASTOP, LUNAADD FROM AbOm ORDER BY IDSERV"),
              "1|9.0|0|0;2|21.75|0|202403;");
    EXPECT_EQ(Rows(db(), "SELECT RATA, SOLD FROM Debite"), "7.25|7.25;");
}

// Neither the persons nor the leaving day changes, and these are the fields that lead to work on
// subscriptions and debits. Almost every other field is changed, to show that none of them does.
TEST_F(SubscriberRecordsTest, ChangingOnlyTheRecordTouchesNoSubscriptionNorDebit) {
    Store(Charge{1, "Salubrizare", "10"});
    Store(Charge{2, "Colectare 1-2", "25", "X", 1, 2, "X"});
    StoreSubscriber(1, "POP ION", 2);
    Store(Subscription{1, 1, 1, "Salubrizare", "20", 0, 202403});
    // Its charge is in force and fits two persons, but the subscription is stopped; saving the
    // record must neither restart nor replace it.
    Store(Subscription{2, 1, 2, "Colectare 1-2", "25", Day(2024, 1, 31), 202401});
    Store(Debit{1, 1, 1, Day(2024, 3, 5), "20", "20"});
    const std::string subscriptions = Subscriptions(db());
    const std::string debits = Rows(db(), "SELECT * FROM Debite");

    Subscriber s = Stored(1);
    s.nume = "POP IOANA";
    s.strada = "UNIRII";
    s.tippf = "J";
    s.cnp = "RO18547290";
    s.rol = "R9";
    s.loc = "LIPOVA";
    s.nr = "12B";
    s.nrcon = "C-7";
    s.datacon = Day(2024, 1, 2);
    // An exemption day is stored like any other field and leaves the existing debits alone.
    s.datascut = Day(2024, 6, 30);
    s.obs = "note";
    s.obs2 = "more";
    s.datain = Day(2020, 1, 1); // the entry day is never changed
    EditSubscriber(ws(), s);

    EXPECT_EQ(Subscriptions(db()), subscriptions);
    EXPECT_EQ(Rows(db(), "SELECT * FROM Debite"), debits);
    EXPECT_EQ(Rows(db(), "SELECT IDAB, TIPPF, NUME, ROL, CNP, LOC, STRADA, NR, DATAIN, DATAOUT, "
                         "DATASCUT, NRPERS, NRCON, DATACON, OBS, OBS2 FROM Abonat"),
              "1|J|POP IOANA|R9|RO18547290|LIPOVA|UNIRII|12B|" + D(2023, 1, 1) + "|0|" +
                  D(2024, 6, 30) + "|2|C-7|" + D(2024, 1, 2) + "|note|more;");
    EXPECT_EQ(History(db()), "Modificare Abonat: POP IOANA;");
}

// Editing needs a stored subscriber with that number; without one it throws and leaves no history
// record.
TEST_F(SubscriberRecordsTest, EditingAMissingSubscriberThrows) {
    Subscriber s;
    s.idab = RecordId(5);
    EXPECT_ANY_THROW(EditSubscriber(ws(), s));
    EXPECT_EQ(History(db()), "");
}

TEST_F(SubscriberRecordsTest, DeletingRemovesTheSubscriberFromEveryTable) {
    StoreSubscriber(1, "POP ION", 2);
    StoreSubscriber(2, "ENE ANA", 2);
    const char* tables[] = {"AbOm", "Debite", "DebiteArh", "Chitante", "DetChit", "Urmarire"};
    for (const char* table : tables) {
        // Two rows for subscriber 1 and one for subscriber 2 in each table: a deletion that stops
        // after one row, or that ignores IDAB, would show.
        for (int idab : {1, 1, 2})
            db().exec("INSERT INTO " + std::string(table) + " (IDAB) VALUES (?)", {idab});
    }
    EXPECT_TRUE(SubscriberHasDocuments(ws(), RecordId(1)));
    // Subscriber 3 has no row in any table, so the answer is a plain false, not an error.
    EXPECT_FALSE(SubscriberHasDocuments(ws(), RecordId(3)));

    DeleteSubscriber(ws(), RecordId(1));

    EXPECT_EQ(Rows(db(), "SELECT IDAB FROM Abonat"), "2;");
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Rows(db(), "SELECT IDAB FROM " + std::string(table)), "2;");
    }
    EXPECT_EQ(History(db()), "Stergere Abonat: POP ION;Stergere Chitante Abonat: POP ION;");
    EXPECT_FALSE(SubscriberHasDocuments(ws(), RecordId(1)));

    // Unlike editing, deleting an unknown number does not throw; it also writes no history, so the
    // count stays at the two records from before.
    DeleteSubscriber(ws(), RecordId(7)); // nobody: nothing happens
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Log"), "2;");
}

// An engine error part of the way through leaves every file as it was: checked on the files
// themselves, by opening the data folder again.
TEST(SubscriberAtomicity, AnEngineErrorMidwayLeavesEveryTableAsItWas) {
    // Each case drops one table that its operation needs, so the failure comes after other changes
    // were already made. The lambdas capture nothing, which lets them be held as plain function
    // pointers.
    const struct {
        const char* name;
        const char* dropped; // the table the operation fails on
        void (*act)(Workspace&);
    } cases[] = {
        {"adding, while billing", "Debite",
         [](Workspace& ws) {
             // Two persons match the band 1..2, and an entry in January leaves past billing days
             // to bill, so adding has to write to Debite.
             Subscriber s;
             s.nume = "NOU";
             s.nrpers = 2;
             s.datain = Day(2024, 1, 10);
             AddSubscriber(ws, s);
         }},
        {"leaving, at the last history record", "Log",
         [](Workspace& ws) {
             // Leaving on 1 February stops the subscription and deletes the unpaid debit of 5
             // March before the missing Log is reached, so there are real changes to undo.
             Subscriber s = *ReadSubscriber(ws, RecordId(1));
             s.dataout = Day(2024, 2, 1);
             EditSubscriber(ws, s);
         }},
        {"persons, at the assignment", "DefCont",
         [](Workspace& ws) {
             // Both the leaving day and the persons change, so the edit has more than one kind of
             // work to take back when DefCont is missing.
             Subscriber s = *ReadSubscriber(ws, RecordId(1));
             s.dataout = Day(2024, 2, 1);
             s.nrpers = 4;
             EditSubscriber(ws, s);
         }},
        {"deleting, at the last table", "Urmarire",
         [](Workspace& ws) { DeleteSubscriber(ws, RecordId(1)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorkspace t(kToday);
        CreateTables(t.ws());
        Database& db = t.ws().db();
        Store(db, Charge{1, "Colectare 1-2", "10", "X", 1, 2});
        Store(db, Charge{2, "Colectare 3-5", "8", "X", 3, 5});
        StoreSubscriber(db, 1, "POP ION", 2);
        Store(db, Subscription{1, 1, 1, "Colectare 1-2", "20", 0, 0});
        Store(db, Debit{1, 1, 1, Day(2024, 3, 5), "20", "20"});
        // Gives these tables a row too, so that a deletion done only in part would show in any of
        // them.
        for (const char* table : {"DebiteArh", "Chitante", "DetChit", "Urmarire"})
            db.exec("INSERT INTO " + std::string(table) + " (IDAB) VALUES (1)");
        // Taken before the drop, so it includes the table that is about to go.
        const std::string before = Everything(db);

        db.exec("DROP TABLE " + std::string(c.dropped));
        EXPECT_ANY_THROW(c.act(t.ws()));

        // The dropped table is expected back with its rows: neither the drop nor the half-done
        // operation may have reached the files.
        EXPECT_EQ(Everything(t.reopen().db()), before);
    }
}

} // namespace
} // namespace brendok
