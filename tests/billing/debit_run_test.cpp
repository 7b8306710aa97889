/*
 * Checks which periods of a subscription become debits, and what is written for them. Most tests
 * open a workspace with a fixed today, insert subscribers and subscriptions, run the billing, then
 * compare the debit dates with LUNAADD, the last month billed. RunMonthlyDebits bills through the
 * whole current month, even a billing day still ahead, while AddSubscriptionDebits stops before
 * today and leaves the rest to the next run. Debits, LUNAADD and the IDDEB counter have to move
 * together, or a later run would bill a month twice or skip it.
 */
#include "billing/debit_run.h"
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

// By default the subscriber is present and billable: 0 in dataout means not left, and 0 in
// datascut means no exemption. A datain of 0 is different, since AddSubscriptionDebits then bills
// nothing.
struct Subscriber {
    int idab = 1;
    int datain = Day(2023, 6, 1);
    int dataout = 0;
    int datascut = 0;
};

// The defaults bill monthly on the 20th. lunaadd 0 means never billed, so billing begins with the
// month of datastart; datastop 0 means no stop day. Designated initializers in the cases follow
// this member order.
struct Subscription {
    int idserv = 7;
    int idab = 1;
    int perluni = 1;
    int ziuaimp = 20;
    int lunaadd = 0;
    int datastart = Day(2023, 6, 1);
    int datastop = 0;
};

void Add(Database& db, const Subscriber& s) {
    db.exec("INSERT INTO Abonat (IDAB, NUME, DATAIN, DATAOUT, DATASCUT, NRPERS) "
            "VALUES (?, 'Pop Ion', ?, ?, ?, 3)",
            {s.idab, s.datain, s.dataout, s.datascut});
}

// The penalty terms are fixed at 2 per "luna" after one month, with the cap "X". Tests that need
// other terms insert their row by hand.
void Add(Database& db, const Subscription& s) {
    db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, "
            "PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD) "
            "VALUES (?, ?, 3, 'Salubrizare', '37.5', ?, ?, 2, 'luna', 1, 'luna', 'X', ?, ?, ?)",
            {s.idserv, s.idab, s.ziuaimp, s.perluni, s.datastart, s.datastop, s.lunaadd});
}

// The debit dates of one subscription, in order, as "YYYY-MM-DD" joined by blanks.
std::string DebitDates(Database& db, int idserv = 7) {
    Statement s = db.prepare("SELECT DATADEB FROM Debite WHERE IDSERV = ? ORDER BY DATADEB");
    s.bind(1, idserv);
    std::string out;
    // A blank goes in front of each date but the first, so no debits give an empty string and the
    // expected lists need no trailing blank.
    while (s.step())
        out += (out.empty() ? "" : " ") + IsoDate(static_cast<int>(s.integer(0)));
    return out;
}

// The semicolon is the row end added by Rows: "0;" is a subscription that was never billed.
std::string LunaAdd(Database& db, int idserv = 7) {
    return Rows(db, "SELECT LUNAADD FROM AbOm WHERE IDSERV = ?", {idserv});
}

struct RunCase {
    const char* name;
    Subscriber subscriber;
    Subscription subscription;
    int today;
    const char* dates;
    const char* lunaadd;
};

// A month is billed whole: a subscriber who arrives on 28 March still gets the debit of 20 March.
// The exemption day itself is exempt, whereas on the stop day the subscription already counts as
// stopped. Both are judged against today, so a stop day of 11 April does not hold back the debit
// of 20 April when the run is on the 10th.
TEST(DebitRun, BillsEveryPeriodDueUpToTheCurrentMonth) {
    const int apr10 = Day(2024, 4, 10);
    // Periods are counted from LUNAADD: 202401 with a period of 3 gives April and July, and
    // October lies past a run in September. An exemption ending in March moves the count: after
    // January, February falls inside it and billing resumes in April, but after February the next
    // month due is March itself, which is billed. Where nothing is due, LUNAADD keeps its value,
    // even one like 202413.
    const RunCase cases[] = {
        {"monthly, last billed in January, started in April",
         {},
         {.lunaadd = 202401},
         apr10,
         "2024-02-20 2024-03-20 2024-04-20",
         "202404;"},
        {"quarterly, last billed in January, started in September",
         {},
         {.perluni = 3, .lunaadd = 202401},
         Day(2024, 9, 2),
         "2024-04-20 2024-07-20",
         "202407;"},
        {"already billed this month", {}, {.lunaadd = 202404}, apr10, "", "202404;"},
        {"never billed, from the month of its start, billing day after the start",
         {},
         {.datastart = Day(2024, 1, 15)},
         Day(2024, 3, 1),
         "2024-01-20 2024-02-20 2024-03-20",
         "202403;"},
        {"never billed, billing day before the start still bills that month",
         {},
         {.ziuaimp = 5, .datastart = Day(2024, 1, 15)},
         Day(2024, 2, 1),
         "2024-01-05 2024-02-05",
         "202402;"},
        {"subscriber joined after the subscription's start",
         {.datain = Day(2024, 3, 28)},
         {.lunaadd = 202312},
         apr10,
         "2024-03-20 2024-04-20",
         "202404;"},
        {"exempt until a later day",
         {.datascut = apr10 + 1},
         {.lunaadd = 202401},
         apr10,
         "",
         "202401;"},
        {"exempt until today", {.datascut = apr10}, {.lunaadd = 202401}, apr10, "", "202401;"},
        {"exempt until March, last billed in January: resumes in April",
         {.datascut = Day(2024, 3, 5)},
         {.lunaadd = 202401},
         Day(2024, 5, 2),
         "2024-04-20 2024-05-20",
         "202405;"},
        {"exempt until March, last billed in February: March is billed",
         {.datascut = Day(2024, 3, 5)},
         {.lunaadd = 202402},
         Day(2024, 5, 2),
         "2024-03-20 2024-04-20 2024-05-20",
         "202405;"},
        {"subscriber has left",
         {.dataout = Day(2024, 3, 1)},
         {.lunaadd = 202401},
         apr10,
         "",
         "202401;"},
        {"stopped before today",
         {},
         {.lunaadd = 202401, .datastop = apr10 - 1},
         apr10,
         "",
         "202401;"},
        {"stopped today", {}, {.lunaadd = 202401, .datastop = apr10}, apr10, "", "202401;"},
        {"stopped on a later day",
         {},
         {.lunaadd = 202401, .datastop = apr10 + 1},
         apr10,
         "2024-02-20 2024-03-20 2024-04-20",
         "202404;"},
        {"across the year's end",
         {},
         {.perluni = 2, .lunaadd = 202311},
         Day(2024, 3, 31),
         "2024-01-20 2024-03-20",
         "202403;"},
        {"a period of 0 in old data is never billed", {}, {.perluni = 0}, apr10, "", "0;"},
        {"a last month that is not a month is left alone",
         {},
         {.lunaadd = 202413},
         apr10,
         "",
         "202413;"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workspace for each case, because today is set when it is built and no rows or
        // counters may carry over.
        test::TestWorkspace t(c.today);
        CreateTables(t.ws());
        Database& db = t.ws().db();
        Add(db, c.subscriber);
        Add(db, c.subscription);
        RunMonthlyDebits(t.ws());
        EXPECT_EQ(DebitDates(db), c.dates);
        EXPECT_EQ(LunaAdd(db), c.lunaadd);
    }
}

TEST(DebitRun, WritesTheSubscriptionsTermsAndNumbersTheDebitsFromTheCounter) {
    test::TestWorkspace t(Day(2024, 3, 15));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    Add(db, Subscriber{});
    Add(db, Subscriber{.idab = 2});
    Add(db, Subscription{.lunaadd = 202401});
    // Per day after 30 days; billed on the 31st clipped to the end of each month.
    db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, "
            "PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD) VALUES "
            "(8, 2, 4, 'Gunoi menajer', '0.1', 31, 1, 0, '', 30, 'ziua', '-', 45000, 0, 202402)");
    // SetCounter takes the number times 10000, so 410000 makes 41 the first debit number. The
    // three debits use 41 to 43 and leave 44.
    SetCounter(t.ws(), "IDDEB", 410000);

    std::vector<std::pair<int, int>> steps;
    const DebitRunResult result =
        RunMonthlyDebits(t.ws(), [&](int done, int total) { steps.emplace_back(done, total); });

    EXPECT_EQ(result.debits, 3);
    EXPECT_EQ(result.subscriptions, 2);
    // Progress is reported once before the first subscription and once after each, so two
    // subscriptions give three calls.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    const std::string feb20 = std::to_string(Day(2024, 2, 20));
    const std::string mar20 = std::to_string(Day(2024, 3, 20));
    const std::string mar31 = std::to_string(Day(2024, 3, 31));
    // PENALDATA follows each subscription's own delay: one month takes 20 February to 20 March,
    // and 30 days take 31 March to 30 April. The billed month is added to DENUM, and SOLD starts
    // equal to RATA.
    EXPECT_EQ(Rows(db, "SELECT IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, SOLD, "
                       "PENAL, PENALPE, PENALDATA, MAXSOLD FROM Debite ORDER BY IDSERV, DATADEB"),
              "41|7|1|3|" + feb20 + "|202402|Salubrizare - 02.2024|37.5|37.5|2.0|luna|" +
                  std::to_string(Day(2024, 3, 20)) + "|X;" + "42|7|1|3|" + mar20 +
                  "|202403|Salubrizare - 03.2024|37.5|37.5|2.0|luna|" +
                  std::to_string(Day(2024, 4, 20)) + "|X;" + "43|8|2|4|" + mar31 +
                  "|202403|Gunoi menajer - 03.2024|0.1|0.1|0.0||" +
                  std::to_string(Day(2024, 4, 30)) + "|-;");
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "44");
    EXPECT_EQ(Rows(db, "SELECT IDSERV, LUNAADD FROM AbOm ORDER BY IDSERV"), "7|202403;8|202403;");
}

TEST(DebitRun, ASecondRunTheSameDayBillsNothing) {
    test::TestWorkspace t(Day(2024, 4, 2));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    int calls = 0;
    EXPECT_EQ(RunMonthlyDebits(t.ws(), [&](int, int) { ++calls; }).debits, 0);
    EXPECT_EQ(calls, 0) << "nothing selected, nothing shown";

    Add(db, Subscriber{});
    Add(db, Subscription{.lunaadd = 202401});
    Add(db, Subscription{.idserv = 9, .perluni = 3, .ziuaimp = 1});
    const DebitRunResult first = RunMonthlyDebits(t.ws());
    EXPECT_EQ(first.debits, 3 + 4); // February to April; June, September, December, March
    EXPECT_EQ(first.subscriptions, 2);
    EXPECT_EQ(DebitDates(db, 9), "2023-06-01 2023-09-01 2023-12-01 2024-03-01");
    const std::string debits = Rows(db, "SELECT * FROM Debite ORDER BY IDDEB");

    // The quarterly one, last billed in March, is looked at again but not due before June.
    std::vector<std::pair<int, int>> steps;
    // The total passed to the callback counts the subscriptions looked at, while the result counts
    // those that were billed, hence one step done but 0 subscriptions. The monthly one, billed up
    // to April, is not even looked at.
    const DebitRunResult second =
        RunMonthlyDebits(t.reopen(), [&](int done, int total) { steps.emplace_back(done, total); });
    EXPECT_EQ(second.debits, 0);
    EXPECT_EQ(second.subscriptions, 0);
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    // db was taken before the reopen, so the rows are read through the workspace again.
    EXPECT_EQ(Rows(t.ws().db(), "SELECT * FROM Debite ORDER BY IDDEB"), debits);
    // The first run wrote seven debits from a fresh counter, and the second used up no number.
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "8");
}

TEST(DebitRun, ASubscriberListedTwiceIsBilledOnce) {
    test::TestWorkspace t(Day(2024, 2, 25));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    Add(db, Subscriber{.datain = Day(2024, 1, 1)});
    Add(db, Subscriber{.datain = Day(2024, 1, 1)}); // the same IDAB again, as old data may hold
    Add(db, Subscription{.lunaadd = 202401});
    // Taking the subscription once for each matching Abonat row would bill February twice.
    EXPECT_EQ(RunMonthlyDebits(t.ws()).debits, 1);
    EXPECT_EQ(DebitDates(db), "2024-02-20");
    EXPECT_EQ(LunaAdd(db), "202402;");
}

TEST(DebitRun, AFailureMidwayLeavesDebitsLastMonthsAndCounterAsTheyWere) {
    test::TestWorkspace t(Day(2024, 4, 2));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    Add(db, Subscriber{});
    Add(db, Subscription{.lunaadd = 202401});
    // The second debit's number no longer fits IDDEB's ten digits.
    SetCounter(t.ws(), "IDDEB", std::int64_t{9999999999} * 10000);
    EXPECT_THROW(RunMonthlyDebits(t.ws()), std::exception);
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Debite"), "0;");
    EXPECT_EQ(LunaAdd(db), "202401;");
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "9999999999");
}

struct AddCase {
    const char* name;
    Subscriber subscriber;
    Subscription subscription;
    const char* dates;
    const char* lunaadd;
};

// A period is billed when its day lies before today, before the stop day and before the leaving
// day. A stop on 20 March drops that day's debit, but leaving on 21 February keeps the one of the
// 20th. Billing begins with the month of the latest of start, arrival and the day after an
// exemption, and that month counts whole: a start on 25 January still gives 20 January.
TEST(DebitRun, AddSubscriptionDebitsBillsFromTheStartUpToBeforeToday) {
    const int today = Day(2024, 4, 20); // the billing day of the cases
    const AddCase cases[] = {
        {"up to the month before when the billing day is today",
         {},
         {.datastart = Day(2024, 1, 25)},
         "2024-01-20 2024-02-20 2024-03-20",
         "202403;"},
        {"started today", {}, {.datastart = today}, "", "0;"},
        {"stops before its stop day",
         {},
         {.datastart = Day(2024, 1, 25), .datastop = Day(2024, 3, 20)},
         "2024-01-20 2024-02-20",
         "202402;"},
        {"stops before the leaving day",
         {.dataout = Day(2024, 2, 21)},
         {.datastart = Day(2024, 1, 25)},
         "2024-01-20 2024-02-20",
         "202402;"},
        {"from the subscriber's arrival when later",
         {.datain = Day(2024, 2, 1)},
         {.datastart = Day(2024, 1, 1)},
         "2024-02-20 2024-03-20",
         "202403;"},
        {"from the day after an exemption, its month billed whole",
         {.datascut = Day(2024, 2, 25)},
         {.datastart = Day(2024, 1, 1)},
         "2024-02-20 2024-03-20",
         "202403;"},
        {"every period",
         {},
         {.perluni = 2, .datastart = Day(2023, 12, 1)},
         "2023-12-20 2024-02-20",
         "202402;"},
        {"a subscriber without an arrival day", {.datain = 0}, {}, "", "0;"},
        {"a period of 0", {}, {.perluni = 0}, "", "0;"},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorkspace t(today);
        CreateTables(t.ws());
        Database& db = t.ws().db();
        Add(db, c.subscriber);
        Add(db, c.subscription);
        AddSubscriptionDebits(t.ws(), RecordId(7));
        EXPECT_EQ(DebitDates(db), c.dates);
        EXPECT_EQ(LunaAdd(db), c.lunaadd);
    }
}

// The first call bills March and leaves out April, whose billing day is today. LUNAADD then stands
// at March, so the monthly run picks up April alone, with no gap and no repeat.
TEST(DebitRun, WhatAddSubscriptionDebitsLeavesOutTheNextRunBills) {
    test::TestWorkspace t(Day(2024, 4, 20));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    Add(db, Subscriber{});
    Add(db, Subscription{.datastart = Day(2024, 3, 1)});
    SetCounter(t.ws(), "IDDEB", 50000);
    EXPECT_EQ(AddSubscriptionDebits(t.ws(), RecordId(7)), 1);
    EXPECT_EQ(Rows(db, "SELECT IDDEB, DENUM FROM Debite"), "5|Salubrizare - 03.2024;");
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "6");
    EXPECT_EQ(AddSubscriptionDebits(t.ws(), RecordId(99)), 0) << "no such subscription";

    EXPECT_EQ(RunMonthlyDebits(t.ws()).debits, 1);
    EXPECT_EQ(DebitDates(db), "2024-03-20 2024-04-20");
    EXPECT_EQ(LunaAdd(db), "202404;");
}

// Months clip to the end of a shorter month, so 31 January plus one gives 29 or 28 February. Days
// are simply added: 30 days from 31 January 2024 is 1 March. A blank unit counts as days, which
// subscriptions without penalty terms rely on.
TEST(DebitRun, PenaltyStartDayMovesByTheDelay) {
    const struct {
        const char* unit;
        int delay;
        int debitDay;
        int expected;
    } cases[] = {
        {"luna", 1, Day(2024, 1, 31), Day(2024, 2, 29)},
        {"luna", 1, Day(2023, 1, 31), Day(2023, 2, 28)},
        {"luna", 0, Day(2024, 1, 31), Day(2024, 1, 31)},
        {"ziua", 30, Day(2024, 1, 31), Day(2024, 3, 1)},
        {"", 30, Day(2024, 1, 31), Day(2024, 3, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.delay));
        EXPECT_EQ(PenaltyStartDay(c.debitDay, c.delay, c.unit), c.expected);
    }
}

} // namespace
} // namespace brendok
