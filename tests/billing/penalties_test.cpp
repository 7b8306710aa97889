/*
 * Pins down the penalty arithmetic for a single debt, then the totals of a subscriber, whose
 * penalties depend on how advances are set against debits. The first part calls PenaltyAmount
 * directly with a table of cases and needs no database. The second goes through TotalsOf, which
 * stores debits in a new workspace and asks ComputeTotals for the sums on a given day.
 */
#include "billing/penalties.h"
#include "store/schema.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// Serves as the penalty start date in the table, so a case written D + 9 is nine days after the
// start and counts as ten days.
constexpr int D = 45292; // 01.01.2024

struct PenaltyCase {
    const char* name;
    const char* unit;
    const char* capped;
    // A value of 100 means 1 %, and cents are hundredths of a leu, so the product of rate, cents
    // and days is divided by 1,000,000 to give lei.
    std::int64_t rate; // hundredths of a percent
    std::int64_t cents;
    int day;
    // Whole lei, with halves rounded up.
    std::int64_t lei;
};

TEST(PenaltyAmount, FollowsTheRules) {
    // Per day, nothing is due up to the start date, and then the start day counts too: D + 1 is 2
    // days, so 1 % of 100 lei gives 2. Per month, each started block of 30 days counts: D + 30 is
    // still one block, D + 31 is two and D + 61 is three. The last case multiplies to about 4 x
    // 10^21, beyond a 64-bit integer, although its result fits in one.
    const PenaltyCase cases[] = {
        {"per day, on the day itself", "zi", "-", 100, 10000, D, 0},
        {"per day, one day after", "zi", "-", 100, 10000, D + 1, 2},
        {"per day, nine days after", "zi", "-", 100, 10000, D + 9, 10},
        {"per day, a day before", "zi", "-", 100, 10000, D - 1, 0},
        {"per month, one day after", "luna", "-", 200, 10000, D + 1, 2},
        {"per month, 30 days after", "luna", "-", 200, 10000, D + 30, 2},
        {"per month, 31 days after", "luna", "-", 200, 10000, D + 31, 4},
        {"per month, 61 days after", "luna", "-", 200, 10000, D + 61, 6},
        {"per month, 60 days after", "luna", "-", 200, 10000, D + 60, 4},
        {"capped at the amount", "zi", "X", 1000, 5000, D + 30, 50},
        {"not capped", "zi", "-", 1000, 5000, D + 30, 155},
        {"cap above the penalty", "zi", "X", 100, 10000, D + 9, 10},
        {"12.5 rounds up", "zi", "-", 100, 12500, D + 9, 13},    // 1 % x 125 x 10 / 100
        {"12.49 rounds down", "zi", "-", 100, 12490, D + 9, 12}, // 1 % x 124.90 x 10 / 100
        {"0.4 rounds down", "zi", "-", 40, 1000, D + 9, 0},      // 0.4 % x 10 x 10 / 100
        {"0.5 rounds up", "zi", "-", 50, 1000, D + 9, 1},
        {"cents count", "zi", "-", 100, 1, D + 49999, 5}, // 0.01 x 50000 / 100 = 5
        {"no amount", "zi", "-", 100, 0, D + 9, 0},
        {"an advance", "zi", "-", 100, -3000, D + 9, 0},
        {"no rate", "zi", "-", 0, 10000, D + 9, 0},
        {"a huge debt never overflows", "zi", "-", 999999, 99999999999, D + 40000,
         4000095999859999},
    };
    for (const PenaltyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PenaltyAmount(c.unit, c.capped, D, c.rate, Money::FromCents(c.cents), c.day),
                  c.lei);
    }
}

TEST(PenaltyAmount, NoPenaltyDateMeansNoPenalty) {
    // A blank PENALDATA in old data would otherwise count from 30.12.1899.
    for (int from : {0, -5})
        EXPECT_EQ(PenaltyAmount("zi", "-", from, 100, Money::FromLei(100), D + 9), 0) << from;
}

struct Row {
    double sold;
    // Used both as the debit's date and as the start of its penalty.
    int datadeb;
};

// Stores the rows for subscriber 1 with ids in list order, at 1 % a day without a cap.
Totals TotalsOf(const std::vector<Row>& rows, int day) {
    test::TestWorkspace t;
    CreateTables(t.ws());
    int id = 0;
    for (const Row& r : rows)
        t.ws().db().exec("INSERT INTO Debite (IDDEB, IDAB, DATADEB, SOLD, PENAL, PENALPE, "
                         "PENALDATA, MAXSOLD) VALUES (?, 1, ?, ?, 1, 'zi', ?, '-')",
                         {++id, r.datadeb, r.sold, r.datadeb});
    // A debit of 500 for another subscriber, which would show up in the sums if the totals were
    // not limited to subscriber 1.
    t.ws().db().exec("INSERT INTO Debite (IDDEB, IDAB, DATADEB, SOLD) VALUES (99, 2, 1, 500)");
    return ComputeTotals(t.ws(), RecordId(1), day);
}

TEST(ComputeTotals, AnAdvanceCoversOnlyTheDebitsAfterIt) {
    // An advance of 30 before a debit of 20: nothing owed, 10 left in advance.
    Totals t = TotalsOf({{-30, D}, {20, D + 1}}, D + 10);
    EXPECT_EQ(t.debt, Money());
    EXPECT_EQ(t.advance, Money::FromLei(10));
    EXPECT_EQ(t.penalties, 0);
    // The total is debt plus penalties minus advance, so it is negative when the subscriber is
    // ahead.
    EXPECT_EQ(t.total, Money::FromLei(-10));
    // A debit of 20 before an advance of 30: 20 owed with its penalty (1 % x 20 x 10 days = 2).
    t = TotalsOf({{20, D}, {-30, D + 1}}, D + 9);
    EXPECT_EQ(t.debt, Money::FromLei(20));
    EXPECT_EQ(t.penalties, 2);
    EXPECT_EQ(t.advance, Money::FromLei(30));
    // 20 + 2 - 30 = -8: the later advance lowers the total but neither settles the older debit nor
    // stops its penalty.
    EXPECT_EQ(t.total, Money::FromLei(-8));
    // An advance partly covering the next debit: the penalty runs on the rest only.
    t = TotalsOf({{-30.5, D}, {130.5, D}}, D + 9);
    EXPECT_EQ(t.debt, Money::FromLei(100));
    EXPECT_EQ(t.penalties, 10);
    EXPECT_EQ(t.total, Money::FromLei(110));
}

TEST(ComputeTotals, ASubscriberWithoutDebitsOwesNothing) {
    const Totals t = TotalsOf({}, D);
    EXPECT_EQ(t.debt, Money());
    EXPECT_EQ(t.penalties, 0);
    EXPECT_EQ(t.advance, Money());
    EXPECT_EQ(t.total, Money());
}

} // namespace
} // namespace brendok
