/*
 * Follows a charge from its definition in DefCont to the subscriptions in AbOm and the debits in
 * Debite. DistributeCharge starts from one charge, gives it to the subscribers it suits and bills
 * the months gone by; AssignCharges starts from one subscriber, reprices what is there and adds
 * what is missing, without billing. Both depend on the workspace clock or a given day and on the
 * id counters, so the tests set these before the call. The expected strings join columns with "|"
 * and rows with ";".
 */
#include "billing/subscriptions.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace brendok {
namespace {

using test::Rows;

int Day(int y, int m, int d) {
    return DayNumber(y, m, d);
}

std::string N(int value) {
    return std::to_string(value);
}

// The defaults describe a monthly charge of 12.50 per person, open to everyone, due on the 20th,
// without penalty or stop date. Tests override single fields by name, and C++ requires those names
// in the order declared here, so moving a field can break the initializers below.
struct Charge {
    int idcon = 3;
    const char* rata = "12.50";
    const char* pretfix = "";
    const char* pepers = "-";
    // The band limits, both inclusive, which matter when pepers is "X".
    int minpers = 0;
    int maxpers = 0;
    int perluni = 1;
    int ziuaimp = 20;
    int penal = 0;
    const char* penalpe = "luna";
    // How long after the due day penalties begin, counted in the unit named by penaldelap.
    int penaldela = 0;
    const char* penaldelap = "ziua";
    const char* maxsold = "-";
    int datastart = Day(2024, 1, 15);
    // Zero means that the charge has no stop date.
    int datastop = 0;
};

void Add(Database& db, const Charge& c) {
    db.exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, MINPERS, MAXPERS, PERLUNI, "
            "ZIUAIMP, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {c.idcon, "Salubrizare " + N(c.idcon), c.rata, c.pretfix, c.pepers, c.minpers,
             c.maxpers, c.perluni, c.ziuaimp, c.penal, c.penalpe, c.penaldela, c.penaldelap,
             c.maxsold, c.datastart, c.datastop});
}

// A dataout of 0 means the subscriber has not left.
void AddSubscriber(Database& db, int idab, int persons, int datain, int dataout = 0) {
    db.exec("INSERT INTO Abonat (IDAB, NUME, NRPERS, DATAIN, DATAOUT, DATASCUT) "
            "VALUES (?, 'Pop Ion', ?, ?, ?, 0)",
            {idab, persons, datain, dataout});
}

// The expected rows are written in this column order, so a change here must be carried into each
// string compared with it.
const char* kSubscriptionColumns =
    "SELECT IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, PENALPE, PENALDELA, "
    "PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD FROM AbOm ORDER BY IDSERV";

// The two functions read different columns, so the same charge can get two prices. With 3 persons,
// an empty PRETFIX creates it at 3 x 12.50 = 37.5, while a PEPERS of "-" reprices it to 12.5. "X"
// in PRETFIX keeps the creation price flat; "X" in PEPERS multiplies on repricing.
TEST(SubscriptionAmount, CreationLooksAtPretfixRepricingAtPepers) {
    const struct {
        const char* name;
        const char* pretfix;
        const char* pepers;
        int persons;
        const char* created;
        const char* repriced;
    } cases[] = {
        {"fixed-price band charge", "X", "X", 3, "12.5", "37.5"},
        {"per-person charge for all", "", "-", 3, "37.5", "12.5"},
        {"per-person charge, nobody", "", "-", 0, "0", "12.5"},
        {"per-person band charge", "", "X", 3, "37.5", "37.5"},
        {"fixed-price charge for all", "X", "-", 3, "12.5", "12.5"},
        {"a blank that is not empty is per person", " ", "-", 2, "25", "12.5"},
    };
    const Money rate = *Money::Parse("12.50");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewSubscriptionAmount(rate, c.pretfix, c.persons).text(), c.created);
        EXPECT_EQ(RepricedSubscriptionAmount(rate, c.pepers, c.persons).text(), c.repriced);
    }
    EXPECT_EQ(NewSubscriptionAmount(*Money::Parse("0.01"), "", 7).text(), "0.07");
}

TEST(Subscriptions, DistributeChargeGivesItToWhoeverIsThereAtItsStartAndBillsToYesterday) {
    test::TestWorkspace t(Day(2024, 3, 15));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    Add(db, Charge{}); // per person for all, from 15.01.2024, no penalty
    const int start = Day(2024, 1, 15);
    AddSubscriber(db, 1, 3, Day(2023, 5, 1));
    AddSubscriber(db, 2, 0, Day(2024, 2, 10));                  // joined after the start
    AddSubscriber(db, 3, 2, Day(2023, 1, 1), Day(2024, 2, 1));  // left after it
    AddSubscriber(db, 4, 2, Day(2023, 1, 1), Day(2024, 1, 10)); // left before it
    AddSubscriber(db, 5, 2, Day(2023, 1, 1), start);            // left on the day
    // The raw value 110000 makes 11 the first subscription id.
    SetCounter(t.ws(), "IDSERV", 110000);

    // Subscribers 1, 2 and 3 qualify. One who leaves on the very day the charge starts does not
    // count as being there.
    EXPECT_EQ(DistributeCharge(t.ws(), RecordId(3)), 3);

    const std::string terms = "|3|Salubrizare 3|";
    // With a penalty rate of 0 both units are stored blank, although the charge itself says "luna"
    // and "ziua".
    const std::string noPenalty = "|20|1|0.0||0||-|";
    // Subscriber 2 starts on the day of joining, not on the charge's start. Having no persons
    // gives a price of 0 but still a subscription. The last column is the latest month billed:
    // 202401 for subscriber 3, who left on 1 February.
    EXPECT_EQ(Rows(db, kSubscriptionColumns),
              "11|1" + terms + "37.5" + noPenalty + N(start) + "|0|202402;" +               //
                  "12|2" + terms + "0.0" + noPenalty + N(Day(2024, 2, 10)) + "|0|202402;" + //
                  "13|3" + terms + "25.0" + noPenalty + N(start) + "|0|202401;");
    EXPECT_EQ(Rows(db, "SELECT IDSERV, LUNADEB, RATA FROM Debite ORDER BY IDDEB"),
              "11|202401|37.5;11|202402|37.5;12|202402|0.0;13|202401|25.0;");
    // Four debits were written, one of them for 0 lei, so ids 1 to 4 are used and 5 is next.
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "5");
}

TEST(Subscriptions, DistributeChargeKeepsToTheBandAndCopiesTermsAndARealStopDate) {
    const int stop = Day(2024, 12, 31);
    const struct {
        const char* name;
        int chargeStop;
        int subscriptionStop;
    } cases[] = {{"a stop date", stop, stop}, {"below any real date", 1000, 0}};
    // A stop of 1000 lies below any real date and must arrive as 0, or the subscription would
    // count as ended long ago.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorkspace t(Day(2024, 2, 1));
        CreateTables(t.ws());
        Database& db = t.ws().db();
        Add(db, Charge{.pretfix = "X",
                       .pepers = "X",
                       .minpers = 2,
                       .maxpers = 3,
                       .penal = 5,
                       .penalpe = "zi",
                       .penaldela = 2,
                       .penaldelap = "luna",
                       .maxsold = "X",
                       .datastop = c.chargeStop});
        // The number of persons doubles as the subscriber id, so ids 2 and 3 in the result show
        // directly that the band 2 to 3 includes both ends.
        for (int persons = 1; persons <= 4; ++persons)
            AddSubscriber(db, persons, persons, Day(2023, 1, 1));
        EXPECT_EQ(DistributeCharge(t.ws(), RecordId(3)), 2);
        const std::string row = "|3|Salubrizare 3|12.5|20|1|5.0|zi|2|luna|X|" +
                                N(Day(2024, 1, 15)) + "|" + N(c.subscriptionStop) + "|202401;";
        EXPECT_EQ(Rows(db, kSubscriptionColumns), "1|2" + row + "2|3" + row);
        // The January debit is due on the 20th, and its penalty begins 2 months later, on 20
        // March.
        EXPECT_EQ(Rows(db, "SELECT IDAB, DATADEB, PENAL, PENALPE, PENALDATA, MAXSOLD FROM Debite "
                           "ORDER BY IDDEB"),
                  "2|" + N(Day(2024, 1, 20)) + "|5.0|zi|" + N(Day(2024, 3, 20)) + "|X;" + "3|" +
                      N(Day(2024, 1, 20)) + "|5.0|zi|" + N(Day(2024, 3, 20)) + "|X;");
    }
}

TEST(Subscriptions, DistributeChargeLeavesOneOffAndUnknownChargesAlone) {
    test::TestWorkspace t;
    CreateTables(t.ws());
    Database& db = t.ws().db();
    Add(db, Charge{.perluni = 0, .ziuaimp = 0});
    AddSubscriber(db, 1, 2, Day(2023, 1, 1));
    EXPECT_EQ(DistributeCharge(t.ws(), RecordId(3)), 0);
    EXPECT_EQ(DistributeCharge(t.ws(), RecordId(4)), 0);
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM AbOm"), "0;");
    // Still at its first value: a charge that is not distributed uses up no subscription ids.
    EXPECT_EQ(PeekCounterText(t.ws(), "IDSERV"), "1");
}

TEST(Subscriptions, DistributeChargeStepsProgressEveryHundredSubscribers) {
    test::TestWorkspace t(Day(2024, 1, 1));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    Add(db, Charge{});
    {
        // The block ends the transaction before DistributeCharge starts its own work on the same
        // database.
        Transaction tx(db);
        for (int idab = 1; idab <= 250; ++idab)
            AddSubscriber(db, idab, 1, Day(2023, 1, 1));
        tx.commit();
    }
    std::vector<std::pair<int, int>> steps;
    EXPECT_EQ(DistributeCharge(t.ws(), RecordId(3),
                               [&](int done, int total) { steps.emplace_back(done, total); }),
              250);
    // The total counts whole hundreds, 250 / 100 = 2, and there is one call before any work. The
    // last 50 subscribers bring no further step.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(Rows(db, "SELECT COUNT(*), COUNT(DISTINCT IDSERV) FROM AbOm"), "250|250;");
}

TEST(Subscriptions, AssignChargesRepricesWhatTheSubscriberHasAndAddsWhatApplies) {
    test::TestWorkspace t(Day(2024, 3, 20));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    const int d = Day(2024, 3, 1);
    const int later = Day(2024, 4, 1);
    Add(db, Charge{.idcon = 1, .rata = "10", .pretfix = "X", .pepers = "X", .maxpers = 5});
    Add(db, Charge{.idcon = 2});
    Add(db, Charge{.idcon = 3, .penal = 4, .penalpe = "zi", .penaldela = 9});
    // Starts after d and stops before its own start; it is still added, with both dates copied as
    // they are.
    Add(db, Charge{.idcon = 4, .pretfix = "X", .datastart = later, .datastop = d + 10});
    Add(db, Charge{.idcon = 5, .datastop = d});                             // stopped by then
    Add(db, Charge{.idcon = 6, .pepers = "X", .minpers = 5, .maxpers = 8}); // another band
    Add(db, Charge{.idcon = 7, .perluni = 0, .ziuaimp = 0});                // one-off
    AddSubscriber(db, 1, 3, Day(2023, 1, 1));
    AddSubscriber(db, 2, 3, Day(2023, 1, 1));
    // Subscriber 1 already has charges 1 and 2, the second one stopped, and subscriber 2 has
    // charge 3, which must not pass for a subscription of subscriber 1.
    db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, RATA, DATASTOP, LUNAADD) VALUES "
            "(50, 1, 1, 10, 0, 202402), (51, 1, 2, 37.5, 45000, 202401), (52, 2, 3, 1, 0, 0)");
    SetCounter(t.ws(), "IDSERV", 600000);

    // Charges 3 and 4 are added as 60 and 61, and the last id is returned. Charge 3 began in
    // January, so its subscription starts at d; charge 4 begins later and keeps its own start.
    EXPECT_EQ(AssignCharges(t.ws(), RecordId(1), 3, d), RecordId(61));

    EXPECT_EQ(Rows(db, "SELECT IDSERV, IDAB, IDCON, RATA, PENAL, PENALPE, PENALDELA, PENALDELAP, "
                       "DATASTART, DATASTOP, LUNAADD FROM AbOm ORDER BY IDSERV"),
              "50|1|1|30.0|NULL||NULL||NULL|0|202402;"     // fixed-price band: R x P
              "51|1|2|12.5|NULL||NULL||NULL|45000|202401;" // per person for all: R, still stopped
              "52|2|3|1.0|NULL||NULL||NULL|0|0;"           // someone else's
              "60|1|3|37.5|4.0|zi|9|ziua|" +
                  N(d) + "|0|0;" + // new, per person
                  "61|1|4|12.5|0.0||0||" + N(later) + "|" + N(d + 10) + "|0;");
    // New subscriptions have LUNAADD 0, meaning no month billed yet, and no debit is written here.
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Debite"), "0;");

    // Nothing is added, so the id comes back empty, but prices still change: subscription 60 was
    // created at 37.5 and now falls to 12.5, because repricing looks at PEPERS, which is "-" for
    // charge 3.
    EXPECT_EQ(AssignCharges(t.ws(), RecordId(1), 4, d), RecordId()) << "everything there already";
    EXPECT_EQ(Rows(db, "SELECT IDSERV, RATA FROM AbOm WHERE IDAB = 1 ORDER BY IDSERV"),
              "50|40.0;51|12.5;60|12.5;61|12.5;");
}

} // namespace
} // namespace brendok
