// Recording enforcement acts: what a row holds, how each kind's numbering moves, the history
// each change leaves, and that a failed change leaves nothing behind.
#include "enforcement/acts.h"
#include "engine/store_error.h"
#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "subscribers/subscriber_records.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Rows;

// Starts each test with empty tables and one subscriber held in memory. The fixture stores no
// subscriber row: AddAct takes what it records from the object passed to it.
class ActsTest : public ::testing::Test {
protected:
    ActsTest() {
        CreateTables(t.ws());
        subscriber.idab = RecordId(7);
        // The apostrophe would end an SQL string if the name were pasted into a statement, and the
        // Romanian letters must come back from the database unchanged.
        subscriber.nume = "O'NEIL ŞTEFĂNESCU";
        subscriber.loc = "AGAPIA";
        subscriber.strada = "Ştefan cel Mare";
        subscriber.nr = "3A";
        subscriber.rol = "R12";
        subscriber.cnp = "1800101270011";
        subscriber.nrcon = "C-55";
        subscriber.datacon = DayNumber(2020, 5, 4);
    }
    Database& db() { return t.ws().db(); }

    // The amounts are the same for every act, 120.50 + 30.00 = 150.50. "proposed" is left at its
    // default, so the number counts as typed by hand and is kept even when already taken.
    ActInput Input(const char* type, const char* number, int day = DayNumber(2024, 3, 1)) {
        return {type,
                number,
                day,
                subscriber.nume,
                Money::FromCents(12050),
                Money::FromCents(3000),
                Money::FromCents(15050)};
    }
    // The raw setting behind the numbering, as opposed to ProposedActNumber, which turns it into
    // the number offered next.
    std::string Counter(const char* type) { return ReadDataSetting(t.ws(), "INDEX", type); }
    // Rows joins columns with "|" and ends each row with ";", so an empty history is an empty
    // string.
    std::string History() { return Rows(db(), "SELECT ACTIUNE FROM Log ORDER BY IDLOG"); }

    test::TestWorkspace t;
    Subscriber subscriber;
};

TEST_F(ActsTest, AnAddedActHoldsTheSubscriberAsItStoodAndTheAmountsShown) {
    const RecordId idurm = AddAct(t.ws(), subscriber, Input(kNoticeAct, "7"));
    // The act's own day is stored as ISO text but the contract's as a day number, and amounts come
    // back as plain numbers, "120.5" and not "120.50".
    EXPECT_EQ(Rows(db(), "SELECT IDURM, IDAB, TIPACT, UNR, UDATA, NUME, LOC, STRADA, NR, ROL, "
                         "CNP, NRCON, DATACON, DEBIT, PENAL, TOTAL FROM Urmarire"),
              idurm.text() +
                  "|7|Instiintare de plata|7|2024-03-01|O'NEIL ŞTEFĂNESCU|AGAPIA|Ştefan cel "
                  "Mare|3A|R12|1800101270011|C-55|" +
                  std::to_string(DayNumber(2020, 5, 4)) + "|120.5|30.0|150.5;");
    EXPECT_EQ(History(), "Adaugare Instiintare de plata: O'NEIL ŞTEFĂNESCU=150.50 lei.;");
    const std::optional<Act> act = ReadAct(t.ws(), idurm);
    // Stops the test before the optional is dereferenced if the act was not found.
    ASSERT_TRUE(act);
    EXPECT_EQ(act->day, DayNumber(2024, 3, 1));
    EXPECT_EQ(act->total, Money::FromCents(15050));
}

TEST_F(ActsTest, EachKindNumbersOnFromTheNumberGiven) {
    // An act to add and the number each kind must propose right after it.
    struct Step {
        const char* type;
        const char* number;
        const char* noticeNext;
        const char* summonsNext;
    };
    // The steps share one database, so each starts from the counters the last one left. Notice "7"
    // makes the next notice 8; summons "120" makes the next summons 121 and leaves the notices at
    // 8. An empty number or "12A" sends the notices back to 1, and summons "0" does the same for
    // the summonses.
    const Step steps[] = {
        {kNoticeAct, "1", "2", "1"},      {kNoticeAct, "7", "8", "1"},
        {kSummonsAct, "120", "8", "121"}, {kNoticeAct, "", "1", "121"},
        {kNoticeAct, "12A", "1", "121"},  {kSummonsAct, "0", "1", "1"},
    };
    EXPECT_EQ(ProposedActNumber(t.ws(), kNoticeAct), "1");
    for (const Step& s : steps) {
        AddAct(t.ws(), subscriber, Input(s.type, s.number));
        EXPECT_EQ(ProposedActNumber(t.ws(), kNoticeAct), s.noticeNext) << s.type << s.number;
        EXPECT_EQ(ProposedActNumber(t.ws(), kSummonsAct), s.summonsNext) << s.type << s.number;
    }
    // The stored counter really is 0 after summons "0"; the proposal turns it into 1.
    EXPECT_EQ(Counter(kSummonsAct), "0");
    // The same number twice is recorded twice: the office may reissue a number.
    AddAct(t.ws(), subscriber, Input(kNoticeAct, "5"));
    AddAct(t.ws(), subscriber, Input(kNoticeAct, "5"));
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire WHERE UNR = '5'"), "2;");
}

// Two workstations proposed the same number; the one saving later gets the next free number,
// while a number typed by hand is kept even when taken (the office may reissue one).
TEST_F(ActsTest, AProposedNumberSavedMeanwhileGivesWayToTheNextFree) {
    // Puts the counter at 41, the number both dialogs are about to be offered.
    AddAct(t.ws(), subscriber, Input(kNoticeAct, "40"));
    const std::string proposed = ProposedActNumber(t.ws(), kNoticeAct);
    ASSERT_EQ(proposed, "41");
    ActInput first = Input(kNoticeAct, "41");
    first.proposed = proposed;
    ActInput second = first; // the other workstation's dialog, open at the same time
    EXPECT_EQ(ReadAct(t.ws(), AddAct(t.ws(), subscriber, first))->number, "41");
    // Its number still equals its proposal, so it counts as not typed by hand. Since 41 was taken
    // by the first save it moves on to 42, and the counter follows to 43.
    EXPECT_EQ(ReadAct(t.ws(), AddAct(t.ws(), subscriber, second))->number, "42");
    EXPECT_EQ(ProposedActNumber(t.ws(), kNoticeAct), "43");
    // Another kind's acts do not take the number.
    ActInput summons = Input(kSummonsAct, "41");
    // Number and proposal agree here as well, but the 41 already recorded belongs to a notice, so
    // the summons keeps it.
    summons.proposed = "41";
    EXPECT_EQ(ReadAct(t.ws(), AddAct(t.ws(), subscriber, summons))->number, "41");
    // Typed by hand (not what was proposed): kept as typed.
    ActInput typed = Input(kNoticeAct, "41");
    // The number 41 differs from the proposal 43, which marks it as the user's own choice.
    typed.proposed = "43";
    EXPECT_EQ(ReadAct(t.ws(), AddAct(t.ws(), subscriber, typed))->number, "41");
}

TEST_F(ActsTest, ChangingKeepsAmountsAndNumbering) {
    const RecordId idurm = AddAct(t.ws(), subscriber, Input(kNoticeAct, "7"));
    // Differs from the stored act in every field, so the row shows which ones a change may touch:
    // kind, number and day are taken over, while name and amounts stay as first recorded.
    ActInput changed = Input(kSummonsAct, "3", DayNumber(2024, 4, 2));
    changed.name = "ALT NUME";
    changed.debit = changed.penal = Money();
    changed.total = Money::FromCents(99900);
    ChangeAct(t.ws(), idurm, changed);
    EXPECT_EQ(Rows(db(), "SELECT TIPACT, UNR, UDATA, NUME, DEBIT, PENAL, TOTAL FROM Urmarire"),
              "Somatie/Titlu executoriu|3|2024-04-02|O'NEIL ŞTEFĂNESCU|120.5|30.0|150.5;");
    // Neither counter moves: notices stay at 8, and summonses at 1 although the act is now summons
    // number 3.
    EXPECT_EQ(ProposedActNumber(t.ws(), kNoticeAct), "8");
    EXPECT_EQ(ProposedActNumber(t.ws(), kSummonsAct), "1");
    // The history line takes name and total from the input, 999.00, not from the row, which still
    // holds 150.5.
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log WHERE IDLOG = (SELECT MAX(IDLOG) FROM Log)"),
              "Modificare Somatie/Titlu executoriu: ALT NUME=999.00 lei.;");
}

TEST_F(ActsTest, DeletingNotesTheRecordedTotalFirst) {
    const RecordId kept = AddAct(t.ws(), subscriber, Input(kNoticeAct, "1"));
    const RecordId gone = AddAct(t.ws(), subscriber, Input(kSummonsAct, "2"));
    // The name in the history is the one the caller passes; the total has to be read from the row
    // before it is deleted, and is written as stored, "150.5".
    EXPECT_TRUE(DeleteAct(t.ws(), gone, "NUME DIN FEREASTRA"));
    EXPECT_EQ(Rows(db(), "SELECT IDURM FROM Urmarire"), kept.text() + ";");
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log WHERE IDLOG = (SELECT MAX(IDLOG) FROM Log)"),
              "Stergere Somatie/Titlu executoriu: NUME DIN FEREASTRA=150.5 lei.;");
    const std::string before = History();
    // Deleting an act that is already gone returns false and adds nothing to the history.
    EXPECT_FALSE(DeleteAct(t.ws(), gone, "X"));
    EXPECT_EQ(History(), before);
}

TEST_F(ActsTest, ListedByDateThenNumber) {
    // Recorded out of order on purpose. The January summons 9 must come first, and on 1 May number
    // 1 must precede 2 although it was saved later.
    AddAct(t.ws(), subscriber, Input(kNoticeAct, "2", DayNumber(2024, 5, 1)));
    AddAct(t.ws(), subscriber, Input(kSummonsAct, "9", DayNumber(2024, 1, 1)));
    AddAct(t.ws(), subscriber, Input(kNoticeAct, "1", DayNumber(2024, 5, 1)));
    // Another subscriber's act, dated in March, would appear between 9 and 1 if the list were not
    // limited to subscriber 7.
    Subscriber other = subscriber;
    other.idab = RecordId(8);
    AddAct(t.ws(), other, Input(kNoticeAct, "4"));
    std::string order;
    for (const Act& a : ActsOfSubscriber(t.ws(), RecordId(7)))
        order += a.number + " ";
    EXPECT_EQ(order, "9 1 2 ");
}

TEST_F(ActsTest, AFailedAddLeavesNoActAndNoHistory) {
    ActInput tooLarge = Input(kNoticeAct, "7");
    // 10,000,000,000,000 cents, that is 100,000,000,000.00 lei, which AddAct must refuse.
    tooLarge.total = Money::FromCents(100'000'000'000'00);
    EXPECT_THROW(AddAct(t.ws(), subscriber, tooLarge), StoreError);
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "0;");
    EXPECT_EQ(History(), "");
    // The act can be added once the amount is right.
    AddAct(t.ws(), subscriber, Input(kNoticeAct, "7"));
    // One row: the failed attempt neither counts nor stands in the way of the same number.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "1;");
}

} // namespace
} // namespace brendok
