/*
 * Exercises the pricing, adding, deleting and amount changes of debits against the tables of a
 * test workspace. Most tests put rows into Debite directly with Store, call an editing function,
 * then compare the table and the Log history as flat text, with columns parted by a bar and rows
 * ended by a semicolon. Two derived fixtures add a subscription with one billed debit, and a
 * debits list with a paid debit and two on the same day. Failure tests drop Log or overflow a
 * column and expect the data to read as before, so a change and its history record must stand or
 * fall together.
 */
#include "billing/debit_editing.h"
#include "billing/debit_run.h"
#include "billing/penalties.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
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

// The text must be an amount that Parse accepts, because its result is dereferenced at once.
Money M(const char* text) {
    return *Money::Parse(text);
}

// Day numbers come back from the database as plain integers, so expected rows are built from the
// same digits.
std::string N(int day) {
    return std::to_string(day);
}

// The defaults describe a manual debit of 50 with nothing collected: idserv -1 means no
// subscription, and sold, the open balance, equals rata. Tests override members with designated
// initializers, which C++ wants in declaration order, so moving a member here can break the cases
// below.
struct StoredDebit {
    int iddeb = 1;
    int idserv = -1;
    int idab = 1;
    int idcon = 1;
    int datadeb = Day(2024, 1, 10);
    const char* denum = "Container";
    const char* rata = "50";
    const char* sold = "50";
};

// Writes the row without the functions under test, so neither the IDDEB counter nor Log moves.
// LUNADEB is derived from datadeb, which keeps the two in step: 10 January 2024 gives 202401.
void Store(Database& db, const StoredDebit& d) {
    db.exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, SOLD, "
            "PENAL, PENALPE, PENALDATA, MAXSOLD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 'zi', ?, "
            "'-')",
            {d.iddeb, d.idserv, d.idab, d.idcon, d.datadeb, MonthKey(d.datadeb), d.denum, d.rata,
             d.sold, d.datadeb + 30});
}

// pepers decides the pricing: "X" multiplies the rate by the persons, "-" or a blank leaves it
// alone. The penalty terms are fixed, so tests that need others overwrite them in the returned
// row.
ChargeRow OneOff(const char* pepers, const char* rata) {
    ChargeRow c;
    c.charge = RecordId(7);
    c.name = "Container";
    c.amount = M(rata);
    c.personsBandSet = pepers;
    c.penaltyPercent = M("2.5");
    c.penaltyPer = "zi";
    c.penaltyDelay = 15;
    c.penaltyDelayUnit = "ziua";
    c.penaltyCapped = "X";
    return c;
}

class DebitEditingTest : public ::testing::Test {
protected:
    // Today is 15 March 2024. The tables are made in the base constructor, which runs before that
    // of a derived fixture, so derived fixtures can insert rows at once.
    DebitEditingTest() : t(Day(2024, 3, 15)) { CreateTables(t.ws()); }
    Database& db() { return t.ws().db(); }
    // An empty string means that no history row was written.
    std::string log() { return Rows(db(), "SELECT ACTIUNE FROM Log ORDER BY IDLOG"); }
    // A stored 50 reads back as "50.0", whereas Money::text() gives "50". Expected strings have to
    // use the form of their source: the table here, Money in the history texts.
    std::string amounts() {
        return Rows(db(), "SELECT IDDEB, RATA, SOLD FROM Debite ORDER BY IDDEB");
    }

    test::TestWorkspace t;
};

TEST(ManualDebitAmount, BandChargesArePricedPerPerson) {
    const struct {
        const char* name;
        const char* pepers;
        const char* rata;
        int persons;
        const char* expected;
    } cases[] = {
        {"band charge, times the persons", "X", "12.5", 3, "37.5"},
        {"band charge, exact in cents", "X", "12.33", 3, "36.99"},
        {"band charge, nobody", "X", "12.5", 0, "0"},
        {"charge for all, the rate alone", "-", "12.5", 3, "12.5"},
        {"blank distribution, the rate alone", "", "12.5", 3, "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three persons at 12.33 must give exactly 36.99, and zero persons give 0 rather than the
        // bare rate.
        EXPECT_EQ(ManualDebitAmount(OneOff(c.pepers, c.rata), c.persons).text(), c.expected);
    }
}

TEST_F(DebitEditingTest, ManualDebitCarriesTheChargeAndItsPenaltyTerms) {
    // The counter holds the number to hand out next: the debit takes 41 and leaves 42 behind.
    SetCounterText(t.ws(), "IDDEB", "41");
    const int day = Day(2024, 3, 10);
    // The charge's own amount is 50, but the caller passes 150, its price for three persons. RATA
    // and SOLD both take the passed amount; the charge supplies the name and the penalty terms.
    const RecordId iddeb =
        AddManualDebit(t.ws(), RecordId(3), "Pop Ion", OneOff("X", "50"), day, M("150"));
    EXPECT_EQ(iddeb, RecordId(41));
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "42");
    EXPECT_EQ(Rows(db(), "SELECT IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, SOLD, "
                         "PENAL, PENALPE, PENALDATA, MAXSOLD FROM Debite"),
              "41|-1|3|7|" + N(day) + "|202403|Container|150.0|150.0|2.5|zi|" + N(day + 15) +
                  "|X;");
    EXPECT_EQ(log(), "Adaugare debit: Pop Ion - Container;");
}

// The delay counts from the debit's day, in days for "ziua" and in calendar months for "luna". One
// month from 31 January 2024 is clipped to 29 February. With a percentage of 0 the unit, start day
// and cap are stored blank or 0, although the charge still carries a delay of 30 and the cap "X".
TEST_F(DebitEditingTest, PenaltyStartOfAManualDebit) {
    const struct {
        const char* name;
        const char* penal;
        int delay;
        const char* unit;
        int day;
        const char* terms; // PENAL|PENALPE stored
        int penaltyStart;
        const char* maxsold;
    } cases[] = {
        {"days", "2.5", 15, "ziua", Day(2024, 3, 10), "2.5|zi", Day(2024, 3, 25), "X"},
        {"months, clipped to the month's end", "2.5", 1, "luna", Day(2024, 1, 31), "2.5|zi",
         Day(2024, 2, 29), "X"},
        {"months, across a year", "1", 3, "luna", Day(2023, 11, 15), "1.0|zi", Day(2024, 2, 15),
         "X"},
        {"no penalty: neutral terms whatever the charge holds", "0", 30, "luna", Day(2024, 3, 10),
         "0.0|", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The query below has no WHERE, so the previous case's debit has to go first.
        db().exec("DELETE FROM Debite");
        ChargeRow charge = OneOff("-", "10");
        charge.penaltyPercent = M(c.penal);
        charge.penaltyDelay = c.delay;
        charge.penaltyDelayUnit = c.unit;
        AddManualDebit(t.ws(), RecordId(1), "Pop Ion", charge, c.day, M("10"));
        EXPECT_EQ(Rows(db(), "SELECT PENAL, PENALPE, PENALDATA, MAXSOLD FROM Debite"),
                  std::string(c.terms) + "|" + N(c.penaltyStart) + "|" + c.maxsold + ";");
    }
}

TEST_F(DebitEditingTest, ManualDebitWithoutPenaltyNeverBearsOne) {
    ChargeRow charge = OneOff("-", "10");
    charge.penaltyPercent = Money();
    AddManualDebit(t.ws(), RecordId(1), "Pop Ion", charge, Day(2024, 3, 10), M("100"));
    // The totals are taken almost six years after the debit, so a penalty term left behind by
    // mistake would have grown into a visible amount. The debt is the 100 passed in, not the
    // charge's 10.
    const Totals totals = ComputeTotals(t.ws(), RecordId(1), Day(2030, 1, 1));
    EXPECT_EQ(totals.debt.text(), "100");
    EXPECT_EQ(totals.penalties, 0);
}

TEST_F(DebitEditingTest, AnAddedDebitIsUndoneWhenTheHistoryFails) {
    db().exec("DROP TABLE Log");
    // Whichever of the two writes comes first, the debit must not outlive the failed history
    // record.
    EXPECT_ANY_THROW(AddManualDebit(t.ws(), RecordId(1), "Pop Ion", OneOff("-", "10"),
                                    Day(2024, 3, 10), M("10")));
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Debite"), "0;");
}

// The order is subscription, then collected, then the settlement's name, and the overlapping cases
// pin it. With idserv 5 neither a SOLD of 20 nor the name "Penalitati 2023" matters; on a manual
// debit of that name, SOLD 20 gives Collected. Collected means that SOLD differs from RATA, so 0
// and -5 against 50 count as well as 20, while an advance payment of -30 with SOLD -30 is
// untouched and may go. The name is compared with regard to letter case.
TEST_F(DebitEditingTest, DeletionChecksInTheirOrder) {
    const struct {
        const char* name;
        StoredDebit debit;
        DebitDeletion expected;
    } cases[] = {
        {"manual, unpaid", {}, DebitDeletion::Allowed},
        {"advance payment",
         {.idcon = -1, .denum = "PLATA IN AVANS", .rata = "-30", .sold = "-30"},
         DebitDeletion::Allowed},
        {"subscription, unpaid", {.idserv = 5}, DebitDeletion::FromSubscription},
        {"subscription, partly paid", {.idserv = 5, .sold = "20"}, DebitDeletion::FromSubscription},
        {"subscription, paid", {.idserv = 5, .sold = "0"}, DebitDeletion::FromSubscription},
        {"subscription, named as the settlement",
         {.idserv = 5, .denum = "Penalitati 2023", .sold = "20"},
         DebitDeletion::FromSubscription},
        {"manual, partly collected", {.sold = "20"}, DebitDeletion::Collected},
        {"manual, wholly collected", {.sold = "0"}, DebitDeletion::Collected},
        {"manual, overpaid", {.sold = "-5"}, DebitDeletion::Collected},
        {"settlement, partly collected",
         {.denum = "Penalitati 2023", .sold = "20"},
         DebitDeletion::Collected},
        {"settlement, unpaid", {.denum = "Penalitati 2023"}, DebitDeletion::Settlement2023},
        {"settlement name in other letter case",
         {.denum = "PENALITATI 2023"},
         DebitDeletion::Allowed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM Debite");
        db().exec("DELETE FROM Log");
        Store(db(), c.debit);
        const std::string before = amounts();
        // The check must leave the row alone: the deletion that follows works on the same debit
        // and has to reach the same verdict.
        EXPECT_EQ(CheckDebitDeletion(t.ws(), RecordId(1)), c.expected);
        EXPECT_EQ(DeleteManualDebit(t.ws(), RecordId(1), "Pop Ion"), c.expected);
        if (c.expected == DebitDeletion::Allowed) {
            EXPECT_EQ(amounts(), "");
            // The record closes with the debit's name and its open balance, as in "PLATA IN
            // AVANS=-30".
            EXPECT_EQ(log(), std::string("Stergere debit: Pop Ion - ") + c.debit.denum + "=" +
                                 c.debit.sold + ";");
        } else {
            EXPECT_EQ(amounts(), before);
            EXPECT_EQ(log(), "");
        }
    }
}

TEST_F(DebitEditingTest, DeletingTouchesOnlyThatDebit) {
    Store(db(), {.iddeb = 9});
    Store(db(), {.iddeb = 10, .denum = "Taxa", .rata = "12.5", .sold = "12.5"});
    // An unknown number is reported as Missing and leaves no history, so the log below holds just
    // the record of debit 10.
    EXPECT_EQ(CheckDebitDeletion(t.ws(), RecordId(11)), DebitDeletion::Missing);
    EXPECT_EQ(DeleteManualDebit(t.ws(), RecordId(11), "Pop Ion"), DebitDeletion::Missing);
    EXPECT_EQ(DeleteManualDebit(t.ws(), RecordId(10), "Pop Ion"), DebitDeletion::Allowed);
    EXPECT_EQ(amounts(), "9|50.0|50.0;");
    EXPECT_EQ(log(), "Stergere debit: Pop Ion - Taxa=12.5;");
}

// Allowed and Missing both give an empty list, so the absence of a text does not by itself mean
// that the debit may be deleted.
TEST_F(DebitEditingTest, RefusalTexts) {
    EXPECT_EQ(DebitDeletionRefusal(DebitDeletion::FromSubscription),
              (std::vector<std::string>{"Acest debit este de la un Abonament!",
                                        "Ca sa-l stergeti, trebuie sa "
                                        "Modificati/Opriti abonamentul!"}));
    EXPECT_EQ(DebitDeletionRefusal(DebitDeletion::Collected),
              (std::vector<std::string>{"La acest Debit s-au operat Chitante!",
                                        "Ca sa-l stergeti, trebuie sa anulati "
                                        "incasarea!"}));
    EXPECT_EQ(DebitDeletionRefusal(DebitDeletion::Settlement2023),
              (std::vector<std::string>{"Acest debit nu poate fi sters!",
                                        "Va disparea automat incepand cu 30.11.2024."}));
    EXPECT_TRUE(DebitDeletionRefusal(DebitDeletion::Allowed).empty());
    EXPECT_TRUE(DebitDeletionRefusal(DebitDeletion::Missing).empty());
}

TEST_F(DebitEditingTest, ADeletionIsUndoneWhenTheHistoryFails) {
    Store(db(), {});
    db().exec("DROP TABLE Log");
    EXPECT_ANY_THROW(DeleteManualDebit(t.ws(), RecordId(1), "Pop Ion"));
    EXPECT_EQ(amounts(), "1|50.0|50.0;");
}

// The collected part is RATA minus SOLD, and the new SOLD is the new amount minus that part. With
// 50 and SOLD 30, 20 was collected: 30 leaves 10, and 15 leaves -5, which is kept as an
// overpayment instead of being cut at zero. An overpaid debit works the same way: 50 with SOLD -5
// means 55 collected, so 60 leaves 5.
TEST_F(DebitEditingTest, NewDebitAmountKeepsWhatWasCollected) {
    const struct {
        const char* name;
        const char* rata;
        const char* sold;
        const char* amount;
        const char* expected; // RATA|SOLD
    } cases[] = {
        {"50 with 20 collected, to 30", "50", "30", "30", "30.0|10.0"},
        {"50 with 20 collected, to 15", "50", "30", "15", "15.0|-5.0"},
        {"unpaid, up", "50", "50", "80", "80.0|80.0"},
        {"overpaid, up", "50", "-5", "60", "60.0|5.0"},
        {"advance payment", "-30", "-30", "-20", "-20.0|-20.0"},
        {"cents", "12.34", "2.34", "10.01", "10.01|0.01"},
        {"to zero", "50", "30", "0", "0.0|-20.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM Debite");
        db().exec("DELETE FROM Log");
        Store(db(), {.iddeb = 1, .denum = "Salubrizare - 01.2024", .rata = c.rata, .sold = c.sold});
        // A second debit of the same subscriber and charge, which must stay at 50 while the first
        // one changes.
        Store(db(), {.iddeb = 2});
        ChangeDebitAmount(t.ws(), RecordId(1), "Pop Ion", M(c.amount));
        EXPECT_EQ(amounts(), std::string("1|") + c.expected + ";2|50.0|50.0;");
        // The final dot belongs to the history text; the semicolon after it comes from Rows.
        EXPECT_EQ(log(), std::string("Modificare debit: Pop Ion - Salubrizare - 01.2024 de la ") +
                             M(c.rata).text() + " la " + M(c.amount).text() + " lei.;");
    }
}

TEST_F(DebitEditingTest, ADebitChangeIsUndoneWhenTheAmountCannotBeStored) {
    // Nothing collected on it would fit: SOLD 10000009.99 is wider than the column.
    Store(db(), {.rata = "0", .sold = "9999999.99"});
    EXPECT_ANY_THROW(ChangeDebitAmount(t.ws(), RecordId(1), "Pop Ion", M("10")));
    EXPECT_EQ(amounts(), "1|0.0|9999999.99;");
    EXPECT_EQ(log(), "");
}

// An unknown number is not an error for these three calls: none throws, the run down the list
// reports 0 debits, and no history is written.
TEST_F(DebitEditingTest, NoSuchDebitChangesNothing) {
    Store(db(), {});
    ChangeDebitAmount(t.ws(), RecordId(2), "Pop Ion", M("10"));
    EXPECT_EQ(ChangeDebitAmountsDown(t.ws(), RecordId(2), "Pop Ion", M("10")), 0);
    ChangeSubscriptionAmount(t.ws(), RecordId(2), "Pop Ion", M("10"));
    EXPECT_EQ(amounts(), "1|50.0|50.0;");
    EXPECT_EQ(log(), "");
}

class SubscriptionAmountTest : public DebitEditingTest {
protected:
    // LUNAADD 202403 agrees with the March debit stored below, so the next month due is April. If
    // the two disagreed, a later run could bill March a second time.
    SubscriptionAmountTest() {
        db().exec("INSERT INTO Abonat (IDAB, NUME, NRPERS, DATAIN, DATAOUT, DATASCUT) "
                  "VALUES (1, 'Pop Ion', 3, ?, 0, 0)",
                  {Day(2020, 1, 1)});
        db().exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, "
                  "PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD) "
                  "VALUES (5, 1, 1, 'Salubrizare', 37.5, 10, 1, 0, 'luna', 0, 'ziua', '-', ?, 0, "
                  "202403)",
                  {Day(2024, 1, 1)});
        Store(db(), {.idserv = 5, .datadeb = Day(2024, 3, 10), .rata = "37.5", .sold = "37.5"});
    }
};

// A debit takes its amount from AbOm when it is billed. Debit 1 therefore keeps 37.5 after the
// change, and the one billed in April gets 40.
TEST_F(SubscriptionAmountTest, LaterDebitsUseTheNewAmount) {
    ChangeSubscriptionAmount(t.ws(), RecordId(5), "Pop Ion", M("40"));
    EXPECT_EQ(Rows(db(), "SELECT RATA FROM AbOm"), "40.0;");
    EXPECT_EQ(log(), "Modificare suma abonament: Pop Ion - Salubrizare de la 37.5 la 40 lei.;");
    EXPECT_EQ(amounts(), "1|37.5|37.5;");

    t.clock().set({Day(2024, 4, 15), 0});
    // Store used number 1 without moving the counter, so the counter is set past it before the run
    // numbers its own debit.
    SetCounterText(t.ws(), "IDDEB", "2");
    RunMonthlyDebits(t.ws());
    EXPECT_EQ(amounts(), "1|37.5|37.5;2|40.0|40.0;");
}

TEST_F(SubscriptionAmountTest, IsUndoneWhenTheAmountCannotBeStored) {
    EXPECT_ANY_THROW(ChangeSubscriptionAmount(t.ws(), RecordId(5), "Pop Ion", M("123456789")));
    EXPECT_EQ(Rows(db(), "SELECT RATA FROM AbOm"), "37.5;");
    EXPECT_EQ(log(), "");
}

// One subscriber's debits in the order of the debits list: DATADEB, then IDDEB as a number.
// Stored out of that order, so the file's order cannot pass for it.
class AmountsDownTest : public DebitEditingTest {
protected:
    // In list order the open debits of subscriber 1 are 1, 2, 9, 10, 11. Debits 9 and 10 share a
    // day: compared as text, "10" would come before "9", and a run from 1 would meet the other
    // charge one debit too early.
    AmountsDownTest() {
        const int mar = Day(2024, 3, 10);
        Store(db(), {.iddeb = 10, .idcon = 2, .datadeb = mar, .rata = "100", .sold = "100"});
        Store(db(), {.iddeb = 9, .datadeb = mar});
        Store(db(), {.iddeb = 1, .datadeb = Day(2024, 1, 10)});
        Store(db(), {.iddeb = 2, .datadeb = Day(2024, 2, 10), .sold = "30"});
        Store(db(), {.iddeb = 3, .datadeb = Day(2024, 2, 10), .sold = "0"}); // paid: not listed
        Store(db(), {.iddeb = 4, .idab = 2, .datadeb = Day(2024, 2, 20)});   // someone else's
        Store(db(), {.iddeb = 11, .datadeb = Day(2024, 4, 10)});
    }
};

// The run goes from the chosen debit through the open debits of the same subscriber until one has
// another IDCON. From 1 it changes 1, 2 and 9 and stops at 10, so 11 stays although its charge
// matches. Debit 2 had 20 collected, so 60 leaves 40. Paid debit 3 is passed over unless it is the
// chosen one; then it becomes 60 with 10 open, and 9 follows.
TEST_F(AmountsDownTest, RunsDownTheListUpToAnotherCharge) {
    const struct {
        const char* name;
        int from;
        int changed;
        const char* expected; // IDDEB|RATA|SOLD in IDDEB order
    } cases[] = {
        {"from the first: up to the debit of another charge", 1, 3,
         "1|60.0|60.0;2|60.0|40.0;3|50.0|0.0;4|50.0|50.0;9|60.0|60.0;10|100.0|100.0;"
         "11|50.0|50.0;"},
        {"from the middle", 2, 2,
         "1|50.0|50.0;2|60.0|40.0;3|50.0|0.0;4|50.0|50.0;9|60.0|60.0;10|100.0|100.0;"
         "11|50.0|50.0;"},
        {"the next debit is of another charge", 10, 1,
         "1|50.0|50.0;2|50.0|30.0;3|50.0|0.0;4|50.0|50.0;9|50.0|50.0;10|60.0|60.0;"
         "11|50.0|50.0;"},
        {"a paid debit chosen: the run starts at its place", 3, 2,
         "1|50.0|50.0;2|50.0|30.0;3|60.0|10.0;4|50.0|50.0;9|60.0|60.0;10|100.0|100.0;"
         "11|50.0|50.0;"},
        {"the last debit of the list", 11, 1,
         "1|50.0|50.0;2|50.0|30.0;3|50.0|0.0;4|50.0|50.0;9|50.0|50.0;10|100.0|100.0;"
         "11|60.0|60.0;"},
    };
    const std::string start = amounts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing commits it, so its destructor takes the case's changes back at the end of the
        // pass, even though the call inside has already finished. The comparison after the loop
        // confirms this for the last case.
        Transaction undo(db()); // each case starts from the same debits
        EXPECT_EQ(ChangeDebitAmountsDown(t.ws(), RecordId(c.from), "Pop Ion", M("60")), c.changed);
        EXPECT_EQ(amounts(), c.expected);
    }
    EXPECT_EQ(amounts(), start);
}

TEST_F(AmountsDownTest, WritesOneHistoryRecordWithTheChosenDebit) {
    // The latest date puts this debit at the end of the list, so the run holds it alone and the
    // history shows its old 12.5 beside the new 7.25.
    Store(db(),
          {.iddeb = 20, .datadeb = Day(2024, 5, 10), .denum = "Taxa - 05.2024", .rata = "12.5"});
    ChangeDebitAmountsDown(t.ws(), RecordId(20), "Pop Ion", M("7.25"));
    EXPECT_EQ(log(), "Modificare debite: Pop Ion - Taxa - 05.2024 de la 12.5 la 7.25 lei.;");
}

TEST_F(AmountsDownTest, AnErrorPartWayLeavesEveryDebitAsItWas) {
    // Debit 2 comes second in the run and its new balance is too wide for the column.
    db().exec("UPDATE Debite SET RATA = 0, SOLD = 9999999.99 WHERE IDDEB = 2");
    const std::string before = amounts();
    // Debit 2 would get 60 - (0 - 9999999.99) = 10000059.99. Debit 1 comes earlier and its new
    // balance fits, so its change is the one that has to be taken back.
    EXPECT_ANY_THROW(ChangeDebitAmountsDown(t.ws(), RecordId(1), "Pop Ion", M("60")));
    EXPECT_EQ(amounts(), before);
    EXPECT_EQ(log(), "");
}

TEST_F(AmountsDownTest, AMissingHistoryTableChangesNothing) {
    const std::string before = amounts();
    db().exec("DROP TABLE Log");
    EXPECT_ANY_THROW(ChangeDebitAmountsDown(t.ws(), RecordId(1), "Pop Ion", M("60")));
    EXPECT_EQ(amounts(), before);
}

} // namespace
} // namespace brendok
