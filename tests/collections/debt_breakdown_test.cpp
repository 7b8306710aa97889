/*
 * Spreads an amount over a subscriber's open debits and compares the resulting rows as text.
 * BuildDebtBreakdown lets credits reduce the debits first, then pays debits in turn, sharing the
 * money between balance and penalty, and turns what is left into an advance row. The tests store
 * debits, ask for the rows and check that they add up to the amount.
 */
#include "collections/debt_breakdown.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brendok {
namespace {

const int kToday = DayNumber(2024, 3, 15);

struct Debit {
    int iddeb;
    int datadeb;
    const char* sold;
    const char* penal = "0"; // percent a day
    // 0 means no penalty date: the debit counts as current at any age and bears no penalty.
    int penaldata = 0;
};

// A debit of 100 in arrears whose penalty today is 10 (1 % a day over 10 days).
Debit InArrears100(int iddeb) {
    return {iddeb, kToday - 60, "100", "1", kToday - 9};
}

struct Case {
    const char* name;
    std::vector<Debit> debits;
    const char* amount;
    const char* expected; // IDDEB|SOLD|RESTI|PENALI|CURENTI|TIPAVANS; per row
};

// One text for each row keeps the case table short. D marks both an existing credit and the new
// advance, which has IDDEB 0 because it is not stored yet.
std::string Render(const std::vector<BreakdownRow>& rows) {
    std::string out;
    for (const BreakdownRow& r : rows)
        out += r.iddeb.text() + "|" + r.sold.text() + "|" + r.resti.text() + "|" + r.penali.text() +
               "|" + r.curenti.text() + "|" + (r.credit ? "D" : "N") + ";";
    return out;
}

// Credit rows carry a negative curenti, so the total is the money paid now and not the debts
// covered.
Money Sum(const std::vector<BreakdownRow>& rows) {
    Money total;
    for (const BreakdownRow& r : rows)
        total += r.resti + r.penali + r.curenti;
    return total;
}

class DebtBreakdownTest : public ::testing::Test {
protected:
    DebtBreakdownTest() : t(kToday) { CreateTables(t.ws()); }

    void Store(int idab, const Debit& d) {
        t.ws().db().exec(
            "INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, "
            "RATA, SOLD, PENAL, PENALPE, PENALDATA, MAXSOLD) VALUES (?, 3, ?, 4, ?, "
            "?, 'Container', ?, ?, ?, 'zi', ?, '-')",
            {d.iddeb, idab, d.datadeb, MonthKey(d.datadeb), d.sold, d.sold, d.penal, d.penaldata});
    }

    test::TestWorkspace t;
};

TEST_F(DebtBreakdownTest, SpreadsTheAmountAsTheRulesSay) {
    // The balance's share is rounded to whole lei and the penalty gets the rest. With 100 owed and
    // a penalty of 100, 51 gives 25.5, so 26 and 25, while 50.99 gives 25.495, so 25 and 25.99.
    // After a credit of 30, 70 is left with a penalty of 7; of 20 paid, 20 * 70 / 77 = 18.18
    // becomes 18, which makes resti 30 + 18 = 48 and leaves 52.
    const Case cases[] = {
        {"partial payment split with the penalty", {InArrears100(1)}, "55", "1|50|50|5|0|N;"},
        {"surplus becomes an advance", {InArrears100(1)}, "130", "1|0|100|10|0|N;0|-20|0|0|20|D;"},
        {"exact debt and penalty: no advance", {InArrears100(1)}, "110", "1|0|100|10|0|N;"},
        {"current debit keeps its decimals", {{1, kToday - 5, "33.33"}}, "20", "1|13.33|0|0|20|N;"},
        {"credit first, then the amount",
         {{1, kToday - 40, "-30"}, {2, kToday - 5, "50"}},
         "10",
         "1|0|0|0|-30|D;2|10|0|0|40|N;"},
        {"no penalty date: current whatever its age",
         {{1, kToday - 900, "100", "1", 0}},
         "30",
         "1|70|0|0|30|N;"},
        {"no penalty date: no penalty however old",
         {{1, kToday - 900, "100", "1", 0}},
         "130",
         "1|0|0|0|100|N;0|-30|0|0|30|D;"},
        {"penalty date today: arrears without penalty yet",
         {{1, kToday - 30, "100", "1", kToday}},
         "30",
         "1|70|30|0|0|N;"},
        {"share rounds to whole lei, balance keeps its decimals",
         {{1, kToday - 60, "10.40", "1", kToday - 19}},
         "6",
         "1|5.4|5|1|0|N;"},
        {"a share of exactly half a leu rounds up",
         {{1, kToday - 200, "100", "1", kToday - 99}},
         "51",
         "1|74|26|25|0|N;"},
        {"a share just under half a leu rounds down",
         {{1, kToday - 200, "100", "1", kToday - 99}},
         "50.99",
         "1|75|25|25.99|0|N;"},
        {"credit larger than all debits",
         {{1, kToday - 90, "-200"}, InArrears100(2), {3, kToday - 5, "30"}},
         "25",
         "1|0|0|0|-200|D;2|0|100|0|0|N;3|0|0|0|30|N;0|-95|0|0|95|D;"},
        {"penalty on what the credit left",
         {{1, kToday - 90, "-30"}, InArrears100(2)},
         "20",
         "1|0|0|0|-30|D;2|52|48|2|0|N;"},
        {"the walk stops when the amount is used up",
         {InArrears100(1), {2, kToday - 5, "50"}},
         "55",
         "1|50|50|5|0|N;2|50|0|0|0|N;"},
        {"no open debits: all of it in advance", {}, "12.34", "0|-12.34|0|0|12.34|D;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one workspace and reuse IDDEB 1 to 3, so each starts from an empty
        // table.
        t.ws().db().exec("DELETE FROM Debite");
        for (const Debit& d : c.debits)
            Store(7, d);
        Store(7, {90, kToday - 10, "0"});  // settled: not open
        Store(8, {91, kToday - 10, "40"}); // another subscriber's
        const Money amount = *Money::Parse(c.amount);
        const std::vector<BreakdownRow> rows =
            BuildDebtBreakdown(t.ws(), RecordId(7), amount, kToday);
        EXPECT_EQ(Render(rows), c.expected);
        // Holds for every case: with a credit of 200, debits of 100 and 30 and 25 paid, -200 + 100
        // + 30 + 95 = 25.
        EXPECT_EQ(Sum(rows), amount);
    }
}

TEST_F(DebtBreakdownTest, CreditAndAdvanceRowsAreNamedAndDatedForTheDebits) {
    Store(7, {1, kToday - 40, "-30"});
    const std::vector<BreakdownRow> rows =
        BuildDebtBreakdown(t.ws(), RecordId(7), Money::FromLei(5), kToday);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].denum, "SOLD Container");
    EXPECT_EQ(rows[0].idserv, RecordId(3));
    EXPECT_EQ(rows[0].rata.text(), "-30");
    const BreakdownRow& advance = rows[1];
    EXPECT_EQ(advance.denum, "PLATA IN AVANS");
    EXPECT_EQ(advance.idserv, RecordId(-1));
    EXPECT_EQ(advance.idcon, RecordId(-1));
    EXPECT_EQ(advance.idab, RecordId(7));
    EXPECT_EQ(advance.datadeb, kToday);
    EXPECT_EQ(advance.lunadeb, 202403);
    // The unused credit of 30 and the 5 paid now go together into one advance, kept negative as a
    // balance.
    EXPECT_EQ(advance.rata.text() + "/" + advance.sold.text(), "-35/-35");
}

} // namespace
} // namespace brendok
