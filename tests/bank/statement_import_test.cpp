// Matching the credits of a statement to subscribers and recording them: each rule, credits two
// subscribers could claim, what was imported before, and collections equal to those the
// collection operation records for the same sums.
#include "bank/credit_matching.h"
#include "bank/payer_text.h"
#include "bank/statement_import.h"
#include "collections/collection_documents.h"
#include "collections/collection_form.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "store/debit_row.h"
#include "store/schema.h"
#include "store/subscriber_row.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Rows;

// Five days after the booking day that Credit gives its entries and three after the receipt
// planted in the test of refused credits, so neither date lies in the future.
const int kToday = DayNumber(2024, 3, 15);
const char* kOffice = "RO49AAAA1B31007593840000";

// CNPs with their check digit right: 1800101123450 (POPESCU), 2850505123459 (IONESCU).
void AddSubscriber(Database& db, int id, const char* name, const char* cnp, const char* rol,
                   const char* contract) {
    SubscriberRow s;
    s.id = RecordId(id);
    s.name = name;
    s.personalCode = cnp;
    s.roll = rol;
    s.contract = contract;
    // The year counts: "45/2019" in a payment's text finds contract 45, "45/2020" does not.
    s.contractDay = DayNumber(2019, 5, 1);
    s.locality = "AGAPIA";
    InsertSubscriber(db, s);
}

// The balance starts equal to the amount, so nothing is paid yet, and the penalty rate is zero so
// that the sums stay plain.
void AddDebit(Database& db, int idab, int iddeb, std::int64_t cents) {
    DebitRow d;
    d.id = RecordId(iddeb);
    d.subscriber = RecordId(idab);
    d.subscription = RecordId(1);
    d.charge = RecordId(1);
    d.day = DayNumber(2024, 1, 5);
    d.month = 202401;
    d.name = "Salubrizare";
    d.amount = Money::FromCents(cents);
    d.balance = Money::FromCents(cents);
    d.penaltyPercent = Money();
    d.penaltyPer = "luna";
    InsertDebit(db, d);
}

// Five subscribers, 100 lei owed each; two of one name.
void Seed(Workspace& ws) {
    // Subscriber 3 gets debit 30, and so on. The two of one name have neither CNP nor contract, so
    // a credit that gives just that name cannot be settled and must come out as Ambiguous.
    CreateTables(ws);
    AddSubscriber(ws.db(), 1, "POPESCU ION", "1800101123450", "101", "45");
    AddSubscriber(ws.db(), 2, "IONESCU ANA", "2850505123459", "102", "C-7");
    AddSubscriber(ws.db(), 3, "VASILE DAN", "", "103", "");
    AddSubscriber(ws.db(), 4, "VASILE DAN", "", "104", "");
    AddSubscriber(ws.db(), 5, "Ştefănescu Ţoni", "", "105", "");
    for (int idab = 1; idab <= 5; ++idab)
        AddDebit(ws.db(), idab, 10 * idab, 10000);
}

// The constructor body runs after the member `t` is built, so the seeding finds a workspace
// already dated kToday.
class StatementImportTest : public ::testing::Test {
protected:
    StatementImportTest() : t(kToday) { Seed(t.ws()); }
    Database& db() { return t.ws().db(); }

    // Leaves the `credit` flag at its default, which stands for money coming in; a test that wants
    // a debit clears it.
    static StatementEntry Credit(const char* reference, std::int64_t cents, const char* payer,
                                 const char* details, const char* iban = "") {
        StatementEntry e;
        e.account = kOffice;
        e.reference = reference;
        e.bookingDay = DayNumber(2024, 3, 10);
        e.valueDay = e.bookingDay;
        e.amount = Money::FromCents(cents);
        e.currency = "RON";
        e.payerName = payer;
        e.payerIban = iban;
        e.details = details;
        return e;
    }
    static StatementFile File(std::vector<StatementEntry> entries) {
        StatementFile f;
        f.path = "extras.xml";
        BankStatement s;
        s.account = kOffice;
        s.entries = std::move(entries);
        f.statements.push_back(std::move(s));
        return f;
    }

    test::TestWorkspace t;
};

TEST_F(StatementImportTest, EachRuleFindsItsSubscriberMostCertainFirst) {
    struct Case {
        const char* what;
        StatementEntry entry;
        MatchRule rule;
        std::int64_t subscriber; // 0: nobody
    };
    // This entry and the next bear a subscriber's name and would match by it if the currency or
    // the direction were not looked at.
    StatementEntry euro = Credit("9", 1000, "POPESCU ION", "");
    euro.currency = "EUR";
    StatementEntry debit = Credit("10", 1000, "POPESCU ION", "");
    debit.credit = false;
    // The matches come back in this order, and index 8 is used below for the pair of one name, so
    // a case added before it shifts that index. The check digit of the first code: its first
    // twelve digits weighted with 279146358279 add up to 165, and 165 mod 11 is 0, so the code
    // must end in 0. The third case ends in 3 and is ignored.
    const Case cases[] = {
        {"a CNP in the details", Credit("1", 1000, "X", "plata 1800101123450 salubr"),
         MatchRule::PersonalCode, 1},
        {"a CNP in the payer's name", Credit("2", 1000, "ANA 2850505123459", ""),
         MatchRule::PersonalCode, 2},
        {"a CNP with a wrong check digit is no code", Credit("3", 1000, "X", "1800101123453"),
         MatchRule::None, 0},
        {"the roll after its marker", Credit("4", 1000, "X", "Plata ROL: 102 ian"),
         MatchRule::RollOrContract, 2},
        {"a contract with its year", Credit("5", 1000, "X", "contract nr. 45/2019"),
         MatchRule::RollOrContract, 1},
        {"a contract with another year is not it", Credit("6", 1000, "X", "contract 45/2020"),
         MatchRule::None, 0},
        {"a number without a marker is nothing", Credit("7", 1000, "X", "factura 102"),
         MatchRule::None, 0},
        {"the name, word order and diacritics aside", Credit("8", 1000, "toni stefanescu", ""),
         MatchRule::Name, 5},
        {"two subscribers of one name", Credit("11", 1000, "Dan Vasile", ""), MatchRule::Ambiguous,
         0},
        {"the code wins over the name", Credit("12", 1000, "VASILE DAN", "cnp 1800101123450"),
         MatchRule::PersonalCode, 1},
        {"not in RON", euro, MatchRule::None, 0},
        {"a debit", debit, MatchRule::None, 0},
    };
    std::vector<StatementEntry> entries;
    for (const Case& c : cases)
        entries.push_back(c.entry);
    const std::vector<CreditMatch> matches = MatchCredits(t.ws(), entries);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(matches[i].rule, cases[i].rule);
        EXPECT_EQ(matches[i].subscriber,
                  cases[i].subscriber ? RecordId(cases[i].subscriber) : RecordId());
    }
    EXPECT_EQ(matches[8].candidates, (std::vector<RecordId>{RecordId(3), RecordId(4)}));
}

TEST_F(StatementImportTest, AConfirmedIbanPaysForItsSubscriber) {
    const char* iban = "RO66 BACX 0000 0012 3456 7890";
    const StatementFile file = File({Credit("1", 1000, "FIRMA SRL", "", iban)});
    // No subscriber bears the payer's name and the details are empty, so nothing matches before
    // the confirmation. The plan is made anew after each change, because a match depends on what
    // is confirmed at that moment.
    EXPECT_EQ(PlanImport(t.ws(), file)[0].match.rule, MatchRule::None);
    ConfirmIban(t.ws(), iban, RecordId(4));
    const CreditMatch m = PlanImport(t.ws(), file)[0].match;
    EXPECT_EQ(m.rule, MatchRule::ConfirmedIban);
    EXPECT_EQ(m.subscriber, RecordId(4));
    // The same account without spaces: it must reach the same key and take the place of subscriber
    // 4.
    ConfirmIban(t.ws(), "RO66BACX0000001234567890", RecordId(3));
    EXPECT_EQ(PlanImport(t.ws(), file)[0].match.subscriber, RecordId(3)) << "confirmed again";
}

TEST_F(StatementImportTest, RecordedCreditsAreTheCollectionsTheDialogRecords) {
    // The payer is "X", yet the receipt is compared below with one made from the subscriber's own
    // name and code. The import must therefore write the matched subscriber and not the name from
    // the statement. 35.50 out of the 100.00 owed also leaves a debit partly paid.
    const StatementFile file = File({Credit("4711", 3550, "X", "cnp 1800101123450")});
    const std::vector<ImportedCredit> done = RecordImport(t.ws(), PlanImport(t.ws(), file));
    ASSERT_EQ(done[0].outcome, CreditOutcome::Recorded);
    const std::string imported =
        Rows(db(), "SELECT DOCJUS, DOCNR, DOCDATA, NUMEPLAT, REPREZ, INCASAT FROM Chitante");
    const std::string lines =
        Rows(db(), "SELECT IDDEB, SOLD FROM Debite WHERE IDAB = 1 ORDER BY IDDEB");

    // The same sum recorded on a second folder by the collection operation, as the dialog and
    // brendok-cli collect record it.
    test::TestWorkspace other(kToday);
    Seed(other.ws());
    Workspace& ws2 = other.ws();
    const CollectionCheck check = CheckCollectionForm(
        ProposedCollectionForm("POPESCU ION", "1800101123450", DayNumber(2024, 3, 10), 0, 3550));
    CollectionInput in;
    in.kind = DocumentKind::BankTransfer;
    in.number = "4711";
    in.day = DayNumber(2024, 3, 10);
    in.payer = check.payer;
    in.reprez = check.reprez;
    in.amount = Money::FromCents(3550);
    in.amountText = "35.50";
    RecordCollection(ws2, RecordId(1), in);
    EXPECT_EQ(Rows(ws2.db(), "SELECT DOCJUS, DOCNR, DOCDATA, NUMEPLAT, REPREZ, INCASAT FROM "
                             "Chitante"),
              imported);
    EXPECT_EQ(Rows(ws2.db(), "SELECT IDDEB, SOLD FROM Debite WHERE IDAB = 1 ORDER BY IDDEB"),
              lines);
}

TEST_F(StatementImportTest, ACreditIsRecordedOnceWhateverFileBringsItAgain) {
    // The first two entries are alike in all fields, so the second has to be caught within the
    // file itself. The last two fail to match for different reasons: one name is borne twice, the
    // other by nobody.
    const StatementFile file =
        File({Credit("1", 1000, "POPESCU ION", ""), Credit("1", 1000, "POPESCU ION", ""),
              Credit("2", 2000, "VASILE DAN", ""), Credit("3", 500, "NIMENI", "")});
    const std::vector<ImportedCredit> first = RecordImport(t.ws(), PlanImport(t.ws(), file));
    EXPECT_EQ(first[0].outcome, CreditOutcome::Recorded);
    EXPECT_EQ(first[1].outcome, CreditOutcome::Duplicate);
    EXPECT_EQ(first[2].outcome, CreditOutcome::Unmatched) << "two VASILE DAN";
    EXPECT_EQ(first[3].outcome, CreditOutcome::Unmatched);
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Chitante"), "1;");

    // The same credit again, in another file, next to a new one.
    StatementFile again =
        File({Credit("1", 1000, "POPESCU ION", ""), Credit("9", 700, "IONESCU ANA", "")});
    // Another path, so the credit has to be recognised by its own data and not by the file it came
    // in.
    again.path = "other.xml";
    const std::vector<ImportedCredit> plan = PlanImport(t.ws(), again);
    // The plan alone already tells it, before anything is recorded, and gives the receipt made the
    // first time.
    EXPECT_EQ(plan[0].outcome, CreditOutcome::AlreadyImported);
    EXPECT_EQ(plan[0].idchit, first[0].idchit);
    const std::vector<ImportedCredit> second = RecordImport(t.ws(), plan);
    EXPECT_EQ(second[1].outcome, CreditOutcome::Recorded);
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Chitante"), "2;");
    // One row for credit 1 and one for credit 9; the unmatched and the repeated ones leave no row
    // here.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM ExtrasImp"), "2;");
}

TEST_F(StatementImportTest, TheClerkPicksLeavesForLaterAndTheRulesOfCollectionsHold) {
    const StatementFile file =
        File({Credit("1", 1000, "VASILE DAN", ""), Credit("2", 1000, "POPESCU ION", ""),
              Credit("3", 1000, "IONESCU ANA", "")});
    // IONESCU has a document after the booking day: a transfer may not be dated before it.
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCNR, DOCDATA, INCASAT) "
              "VALUES (90, 2, '', 'CHITANTA', 5, ?, 10)",
              {DayNumber(2024, 3, 12)});
    // The map goes from an entry's index to the clerk's choice. Entry 0 takes subscriber 4 of the
    // two namesakes, entry 1 has an empty id, which holds back a credit that would have matched,
    // and entry 2 is not in the map and keeps its own match.
    const std::vector<ImportedCredit> done =
        RecordImport(t.ws(), PlanImport(t.ws(), file), {{0, RecordId(4)}, {1, RecordId()}});
    EXPECT_EQ(done[0].outcome, CreditOutcome::Recorded);
    EXPECT_EQ(done[1].outcome, CreditOutcome::Unmatched) << "left for later";
    // Booked on 10 March, two days before the receipt planted above. The refusal comes back as an
    // outcome with its reason and does not undo the credit recorded before it.
    EXPECT_EQ(done[2].outcome, CreditOutcome::Refused);
    EXPECT_FALSE(done[2].problem.empty());
    EXPECT_EQ(Rows(db(), "SELECT IDAB, DOCJUS FROM Chitante WHERE IDCHIT <> 90"),
              "4|VIRAMENT BANCAR;");
}

TEST(PayerText, KeysIgnoreWhatPayersWriteDifferently) {
    // The first spelling has letters with a cedilla, the second one with a comma below, besides
    // another word order, letter case and a double space.
    EXPECT_EQ(NameKey("Ştefănescu  Ţoni"), NameKey("toni ștefanescu"));
    EXPECT_EQ(NameKey("POP-ION, Ana"), NameKey("ana ion pop"));
    EXPECT_EQ(IbanKey("ro49 aaaa 1b31 0075 9384 0000"), "RO49AAAA1B31007593840000");
    // A text too short for an IBAN yields an empty key.
    EXPECT_EQ(IbanKey("RO49"), "");
    EXPECT_EQ(CodeDigits("RO 1234567"), "1234567");
    // The digits inside the IBAN and those of F12 are passed over, and RO123456 counts without its
    // prefix.
    EXPECT_EQ(CodesIn("cnp1800101123450;RO123456 IBAN RO49AAAA1B31007593840000 F12"),
              (std::vector<std::string>{"1800101123450", "123456"}))
        << "a code glued to a word is written on its own only after CNP, CUI, CIF or RO";
    EXPECT_EQ(MarkedTokens("Plata rol nr. 12/B, Contract: 45/2019.", {"ROL"}),
              (std::vector<std::string>{"12/B"}));
    // The letters of the marker stand inside "controlor"; it counts only as a word of its own.
    EXPECT_EQ(MarkedTokens("controlor 5", {"ROL"}), (std::vector<std::string>{}));
}

} // namespace
} // namespace brendok
