/*
 * Runs the charge operations against a workspace database set to 15 March 2024 and checks the rows
 * they leave behind. AddCharge is followed from the stored definition through subscriptions and
 * debits to the log, including the case where a failure must undo everything. Other tests put
 * definitions straight into DefCont to examine the overlap check, the sorted lists and the row
 * texts. StopChargeTest adds subscriptions and debits on top, to show what stopping and deleting a
 * charge change and what they leave alone.
 */
#include "billing/charges.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Rows;

int Day(int y, int m, int d) {
    return DayNumber(y, m, d);
}

// The defaults describe a running monthly charge for everybody, so a case names only what differs.
// Designated initializers must follow declaration order, so moving a field here breaks the cases
// that use it.
struct Stored {
    int idcon = 1;
    const char* denum = "Salubrizare";
    int perluni = 1;
    const char* pepers = "-";
    int minpers = 0;
    int maxpers = 0;
    int datastart = Day(2024, 1, 1);
    int datastop = 0;
};

// Writes the definition directly, without AddCharge, so no subscription, debit or log entry
// appears beside it. The billing day follows the period: 5 for a periodic charge, 0 for a one-off.
void Store(Database& db, const Stored& c) {
    db.exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, MINPERS, MAXPERS, PERLUNI, "
            "ZIUAIMP, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP) "
            "VALUES (?, ?, 10, '', ?, ?, ?, ?, ?, 0, 'luna', 0, 'ziua', '-', ?, ?)",
            {c.idcon, c.denum, c.pepers, c.minpers, c.maxpers, c.perluni, c.perluni > 0 ? 5 : 0,
             c.datastart, c.datastop});
}

// The number of persons multiplies a per-person rate, and the entry day can push the start of a
// subscription past the start of the charge.
void AddSubscriber(Database& db, int idab, int persons, int datain) {
    db.exec("INSERT INTO Abonat (IDAB, NUME, NRPERS, DATAIN, DATAOUT, DATASCUT) "
            "VALUES (?, 'Pop Ion', ?, ?, 0, 0)",
            {idab, persons, datain});
}

// GoogleTest builds a new fixture for each test, so the tables are created anew and tests do not
// depend on their order.
class ChargesTest : public ::testing::Test {
protected:
    ChargesTest() : t(Day(2024, 3, 15)) { CreateTables(t.ws()); }
    Database& db() { return t.ws().db(); }

    // A per-person monthly charge for everybody. It starts on 1 February, before the workspace day
    // of 15 March, so adding it already leaves past debits to create. Dereferencing the parse
    // result relies on "12.5" being a valid amount.
    NewCharge Periodic(const char* name) {
        NewCharge c;
        c.name = name;
        c.rate = *Money::Parse("12.5");
        c.periodic = true;
        c.periodMonths = 1;
        c.billingDay = 10;
        c.startDay = Day(2024, 2, 1);
        return c;
    }

    test::TestWorkspace t;
};

TEST_F(ChargesTest, PeriodicChargeIsStoredDistributedAndBilledUpToYesterday) {
    AddSubscriber(db(), 1, 3, Day(2020, 1, 1));
    AddSubscriber(db(), 2, 1, Day(2024, 2, 20));
    // AddCharge takes the number held in the counter, 7, as the new id and leaves 8 for the next
    // charge.
    SetCounterText(t.ws(), "IDCON", "7");
    NewCharge c = Periodic("Salubrizare menajera");
    c.penaltyPercent = 2;
    c.penaltyPer = "zi";
    c.penaltyDelay = 1;
    c.penaltyDelayUnit = "luna";
    c.penaltyCapped = true;

    const AddedCharge added = AddCharge(t.ws(), c);
    EXPECT_EQ(added.idcon, RecordId(7));
    EXPECT_EQ(added.subscribers, 2);
    EXPECT_EQ(PeekCounterText(t.ws(), "IDCON"), "8");

    // Rows joins columns with "|" and ends each row with ";", so one string comparison covers both
    // the content and the number of rows.
    EXPECT_EQ(Rows(db(), "SELECT IDCON, DENUM, RATA, PRETFIX, PEPERS, MINPERS, MAXPERS, PERLUNI, "
                         "ZIUAIMP, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, "
                         "DATASTOP FROM DefCont"),
              "7|Salubrizare menajera|12.5||-|0|0|1|10|2.0|zi|1|luna|X|" +
                  std::to_string(Day(2024, 2, 1)) + "|0;");
    // Per person for everybody: 3 x 12.50 and 1 x 12.50, from the later of start and entry.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, RATA, DATASTART FROM AbOm ORDER BY IDAB"),
              "1|37.5|" + std::to_string(Day(2024, 2, 1)) + ";2|12.5|" +
                  std::to_string(Day(2024, 2, 20)) + ";");
    // Both subscribers end up with two debits, even though the second one entered on 20 February,
    // after that month's billing day.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, COUNT(*) FROM Debite GROUP BY IDAB"), "1|2;2|2;");
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log"), "Adaugare Cont Salubrizare menajera;");
}

// The subscriber's 3 persons lie inside the band 2..4, so the band cannot be the reason that
// nothing is distributed. The period of 3 months and the day 5 are both stored as 0, which marks
// the definition as one-off.
TEST_F(ChargesTest, OneOffChargeIsNeverDistributed) {
    AddSubscriber(db(), 1, 3, Day(2020, 1, 1));
    NewCharge c;
    c.name = "Container";
    c.rate = Money::FromLei(150);
    c.fixedPrice = true;
    c.personsBand = true;
    c.minPersons = 2;
    c.maxPersons = 4;
    c.periodMonths = 3; // left in the dialog, not used
    c.billingDay = 5;
    c.startDay = Day(2024, 3, 15);

    EXPECT_EQ(AddCharge(t.ws(), c).subscribers, 0);

    EXPECT_EQ(Rows(db(), "SELECT RATA, PRETFIX, PEPERS, MINPERS, MAXPERS, PERLUNI, ZIUAIMP "
                         "FROM DefCont"),
              "150.0|X|X|2|4|0|0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM AbOm"), "0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Debite"), "0;");
}

// A percentage of 0 overrides the other penalty choices: "zi", 30, "luna" and capped are replaced
// by "luna", 0, "ziua" and "-".
TEST_F(ChargesTest, NoPenaltyStoresTheNeutralTermsWhateverWasChosen) {
    NewCharge c = Periodic("Salubrizare");
    c.penaltyPercent = 0;
    c.penaltyPer = "zi";
    c.penaltyDelay = 30;
    c.penaltyDelayUnit = "luna";
    c.penaltyCapped = true;
    AddCharge(t.ws(), c);
    EXPECT_EQ(Rows(db(), "SELECT PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD FROM DefCont"),
              "0.0|luna|0|ziua|-;");
}

// The name comes back unchanged, quote and semicolons included; the last ";" in the expected text
// is the row end added by Rows.
TEST_F(ChargesTest, NameWithQuotesTravelsAsAValue) {
    AddCharge(t.ws(), Periodic("Taxa'); DROP TABLE DefCont; --"));
    EXPECT_EQ(Rows(db(), "SELECT DENUM FROM DefCont"), "Taxa'); DROP TABLE DefCont; --;");
}

// The subscriber is needed: with nobody to distribute to, no debit would be written and the
// dropped table would not matter. The definition, the subscriptions and the log must all be empty
// afterwards, so AddCharge has to keep its writes in one unit that is undone together.
TEST_F(ChargesTest, AnErrorWhileDistributingLeavesNothingOfTheCharge) {
    AddSubscriber(db(), 1, 3, Day(2020, 1, 1));
    db().exec("DROP TABLE Debite"); // the engine forgets it: billing the subscription fails
    EXPECT_ANY_THROW(AddCharge(t.ws(), Periodic("Salubrizare")));
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM DefCont"), "0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM AbOm"), "0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Log"), "0;");
}

// Band limits are inclusive: 1..3 and 3..5 share the value 3 and collide, while 1..2 and 3..5 do
// not. A charge for everybody collides with any band. Stored charges count only if they are
// periodic, have a start date and are not stopped.
TEST_F(ChargesTest, OverlapCheck) {
    const struct {
        const char* name;
        Stored existing;
        bool newIsBand;
        int newMin;
        int newMax;
        bool newPeriodic;
        bool blocked;
    } cases[] = {
        {"active charge for all blocks a new one for all", {}, false, 0, 0, true, true},
        {"active charge for all blocks a band", {}, true, 3, 5, true, true},
        {"band 1..3 blocks band 3..5",
         {.pepers = "X", .minpers = 1, .maxpers = 3},
         true,
         3,
         5,
         true,
         true},
        {"band 1..2 leaves band 3..5",
         {.pepers = "X", .minpers = 1, .maxpers = 2},
         true,
         3,
         5,
         true,
         false},
        {"band 6..9 leaves band 3..5",
         {.pepers = "X", .minpers = 6, .maxpers = 9},
         true,
         3,
         5,
         true,
         false},
        {"band 5..9 blocks band 3..5",
         {.pepers = "X", .minpers = 5, .maxpers = 9},
         true,
         3,
         5,
         true,
         true},
        {"a new charge for all meets every band",
         {.pepers = "X", .minpers = 7, .maxpers = 9},
         false,
         0,
         0,
         true,
         true},
        {"a stopped charge blocks nothing",
         {.datastop = Day(2024, 2, 1)},
         false,
         0,
         0,
         true,
         false},
        {"a one-off charge blocks nothing", {.perluni = 0}, false, 0, 0, true, false},
        {"a charge without start date blocks nothing", {.datastart = 0}, false, 0, 0, true, false},
        {"a new one-off charge is never checked", {}, false, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must meet only its own stored charge, since a leftover from an earlier one
        // could block it.
        db().exec("DELETE FROM DefCont");
        Store(db(), c.existing);
        NewCharge n = Periodic("Nou");
        n.periodic = c.newPeriodic;
        n.personsBand = c.newIsBand;
        n.minPersons = c.newMin;
        n.maxPersons = c.newMax;
        const auto found = FindOverlappingCharge(t.ws(), n);
        EXPECT_EQ(found.has_value(), c.blocked);
        // The optional is read only when filled; it names the stored charge that is in the way,
        // not the new one called "Nou".
        if (found) {
            EXPECT_EQ(*found, "Salubrizare");
        }
    }
}

// The full list holds periodic and one-off charges sorted by name. The one-off choice leaves out
// "Zeta lunar" and keeps bands that contain the number of persons, limits included: 2 and 4 both
// fit "Alfa 2-4", while 5 moves on to "Gama 5-9".
TEST_F(ChargesTest, ListsAndOneOffChoiceByPersons) {
    Store(db(), {.idcon = 1, .denum = "Zeta lunar"});
    Store(db(), {.idcon = 2, .denum = "Beta oricine", .perluni = 0});
    Store(
        db(),
        {.idcon = 3, .denum = "Alfa 2-4", .perluni = 0, .pepers = "X", .minpers = 2, .maxpers = 4});
    Store(
        db(),
        {.idcon = 4, .denum = "Gama 5-9", .perluni = 0, .pepers = "X", .minpers = 5, .maxpers = 9});
    auto names = [](const std::vector<ChargeRow>& rows) {
        std::string s;
        for (const ChargeRow& r : rows)
            s += r.name + ";";
        return s;
    };
    EXPECT_EQ(names(ListCharges(t.ws())), "Alfa 2-4;Beta oricine;Gama 5-9;Zeta lunar;");
    const struct {
        int persons;
        const char* offered;
    } cases[] = {{0, "Beta oricine;"},
                 {1, "Beta oricine;"},
                 {2, "Alfa 2-4;Beta oricine;"},
                 {4, "Alfa 2-4;Beta oricine;"},
                 {5, "Beta oricine;Gama 5-9;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.persons);
        EXPECT_EQ(names(ListOneOffCharges(t.ws(), c.persons)), c.offered);
    }
}

// Ă, Ş and Ţ are letters of their own, following A, S and T. Plain byte order would put them after
// Z, and ignoring the marks would put Şcoală before Sortare and Ţarc before Taxă; the expected
// order excludes both.
TEST_F(ChargesTest, ListsFollowTheRomanianAlphabet) {
    int idcon = 0;
    for (const char* denum : {"Zeta", "Ţarc", "Taxă", "Şcoală", "Sortare", "Ăsta", "Apă"}) {
        // Stored keeps only a pointer to the name, so this string has to outlive the call to Store
        // that uses it.
        const std::string oneOffName = std::string(denum) + " unic";
        Store(db(), {.idcon = ++idcon, .denum = denum});
        Store(db(), {.idcon = 100 + idcon, .denum = oneOffName.c_str(), .perluni = 0});
    }
    std::string periodic;
    std::string oneOff;
    // Splitting the one sorted list by kind keeps the order within each half, so both can be
    // compared separately.
    for (const ChargeRow& r : ListCharges(t.ws()))
        (r.periodic() ? periodic : oneOff) += r.name + ";";
    EXPECT_EQ(periodic, "Apă;Ăsta;Sortare;Şcoală;Taxă;Ţarc;Zeta;");
    EXPECT_EQ(oneOff, "Apă unic;Ăsta unic;Sortare unic;Şcoală unic;Taxă unic;Ţarc unic;Zeta unic;");
    std::string offered;
    for (const ChargeRow& r : ListOneOffCharges(t.ws(), 1))
        offered += r.name + ";";
    // None of these one-off charges has a band, so one person is offered them all, in the same
    // order as in the full list.
    EXPECT_EQ(offered, oneOff);
}

TEST_F(ChargesTest, RowTexts) {
    Store(db(), {.idcon = 1, .datastart = Day(2024, 1, 5), .datastop = Day(2024, 6, 30)});
    Store(db(), {.idcon = 2, .denum = "Unic", .perluni = 0, .datastart = 0});
    const auto rows = ListCharges(t.ws());
    // The size is asserted first because the lines below index both rows; sorting by name puts
    // "Salubrizare" before "Unic".
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].startText(), "05.01.2024");
    EXPECT_EQ(rows[0].stopText(), "30.06.2024");
    // The stop day of 30 June lies after the workspace day of 15 March, yet the charge already
    // counts as stopped: having a stop day is enough.
    EXPECT_TRUE(rows[0].stoppedPeriodic());
    EXPECT_FALSE(rows[0].activePeriodic());
    EXPECT_EQ(rows[1].startText(), "-");
    EXPECT_EQ(rows[1].stopText(), "-");
    EXPECT_FALSE(rows[1].periodic());
}

// The base constructor has already created the tables when these rows go in. Charge 5 has one open
// subscription and one stopped on 1 February; subscription 3 and debit 6 belong to charge 6 and
// must survive untouched. All debits carry IDSERV 1, even the one of charge 6, so picking them by
// subscription instead of by charge would catch the wrong row.
class StopChargeTest : public ChargesTest {
protected:
    StopChargeTest() {
        Store(db(), {.idcon = 5, .denum = "Salubrizare", .datastart = Day(2024, 1, 10)});
        db().exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DATASTOP) VALUES "
                  "(1, 1, 5, 0), (2, 2, 5, ?), (3, 3, 6, 0)",
                  {Day(2024, 2, 1)});
        const struct {
            int iddeb;
            int idcon;
            int datadeb;
            const char* rata;
            const char* sold;
        } debits[] = {
            {1, 5, Day(2024, 1, 10), "10", "10"},  // before the stop: kept
            {2, 5, Day(2024, 2, 10), "10", "10"},  // on the stop day, unpaid: deleted
            {3, 5, Day(2024, 3, 10), "10", "0"},   // paid: kept
            {4, 5, Day(2024, 3, 10), "10", "4.5"}, // partly paid: kept
            {5, 5, Day(2024, 4, 10), "10", "10"},  // after, unpaid: deleted
            {6, 6, Day(2024, 4, 10), "10", "10"},  // another charge: kept
        };
        for (const auto& d : debits)
            db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, RATA, SOLD) "
                      "VALUES (?, 1, 1, ?, ?, ?, ?)",
                      {d.iddeb, d.idcon, d.datadeb, d.rata, d.sold});
    }
};

// A debit goes only if it falls on or after the stop day and its SOLD still equals its RATA, which
// removes 2 and 5. The subscription already stopped on 1 February is moved to the new day as well.
TEST_F(StopChargeTest, StopsChargeSubscriptionsAndUnpaidDebitsFromTheDay) {
    const int day = Day(2024, 2, 10);
    ASSERT_TRUE(StopCharge(t.ws(), RecordId(5), day));
    const std::string d = std::to_string(day);
    EXPECT_EQ(Rows(db(), "SELECT DATASTOP FROM DefCont"), d + ";");
    EXPECT_EQ(Rows(db(), "SELECT IDSERV, DATASTOP FROM AbOm ORDER BY IDSERV"),
              "1|" + d + ";2|" + d + ";3|0;");
    EXPECT_EQ(Rows(db(), "SELECT IDDEB FROM Debite ORDER BY IDDEB"), "1;3;4;6;");
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log"), "Oprire cont Salubrizare;");
}

// One day before the start is refused and nothing is written, not even a log entry. Stopping on
// the start day itself works and also removes debit 1, leaving the paid, the partly paid and the
// foreign one.
TEST_F(StopChargeTest, StartDayIsTheEarliestStop) {
    EXPECT_FALSE(StopCharge(t.ws(), RecordId(5), Day(2024, 1, 9)));
    EXPECT_EQ(Rows(db(), "SELECT DATASTOP FROM DefCont"), "0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Debite"), "6;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Log"), "0;");

    EXPECT_TRUE(StopCharge(t.ws(), RecordId(5), Day(2024, 1, 10)));
    EXPECT_EQ(Rows(db(), "SELECT IDDEB FROM Debite ORDER BY IDDEB"), "3;4;6;");
}

// An unknown id returns false. Deleting charge 5 removes its definition and both subscriptions,
// but all five debits stay, paid or not: their IDSERV becomes -1 because the subscription is gone,
// while IDCON keeps 5. Debit 6 still shows 1 and 6.
TEST_F(StopChargeTest, DeletingKeepsTheDebitsAsManualDebits) {
    EXPECT_FALSE(DeleteCharge(t.ws(), RecordId(99)));
    ASSERT_TRUE(DeleteCharge(t.ws(), RecordId(5)));
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM DefCont"), "0;");
    EXPECT_EQ(Rows(db(), "SELECT IDSERV FROM AbOm"), "3;");
    EXPECT_EQ(Rows(db(), "SELECT IDDEB, IDSERV, IDCON FROM Debite ORDER BY IDDEB"),
              "1|-1|5;2|-1|5;3|-1|5;4|-1|5;5|-1|5;6|1|6;");
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log"), "Stergere Cont: Salubrizare;");
}

} // namespace
} // namespace brendok
