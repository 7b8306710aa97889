// Collection campaigns: who a notice or a summons campaign writes to, how its acts are issued
// (numbered, whole or not at all), delivery days, and where each case stands.
#include "billing/penalties.h"
#include "enforcement/act_delivery.h"
#include "enforcement/acts.h"
#include "enforcement/campaigns.h"
#include "enforcement/case_status.h"
#include "engine/store_error.h"
#include "store/carried_files.h"
#include "store/counters.h"
#include "store/debit_row.h"
#include "store/document_row.h"
#include "store/schema.h"
#include "store/settings.h"
#include "store/subscriber_row.h"
#include "subscribers/subscriber_records.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Rows;

// The day the whole file reckons from. The workspace is built with it too, which is why a delivery
// day one past it is refused as still to come.
const int kAsOf = DayNumber(2027, 3, 1);

// Six subscribers whose debts on kAsOf are known: ANA 200, BOGDAN 50, CEZAR 300, DAN 120, ELENA
// 150 - 100 = 50, and FLORIN 100 plus 9 of penalties. The expected lists and sums below all follow
// from these, so a change to one debit shifts several tests.
class CampaignsTest : public ::testing::Test {
protected:
    CampaignsTest() : t(kAsOf) {
        CreateTables(t.ws());
        // Issuing a campaign first checks that its letter template is there, so without these
        // files every campaign would be refused.
        WriteMissingTemplates(t.dataFolder());
        // Locality, street and number make the postal order; BOGDAN and DAN share a house.
        AddSubscriber(1, "ANA", "BRAN", "MORII", "10");
        // Locality and street are written in different cases among the BRAN subscribers, so
        // grouping and sorting have to ignore case.
        AddSubscriber(2, "BOGDAN", "bran", "MORII", "9");
        AddSubscriber(3, "CEZAR", "AGAPIA", "VIILOR", "2");
        AddSubscriber(4, "DAN", "BRAN", "Morii", "9");
        AddSubscriber(5, "ELENA", "BRAN", "MORII", "1");
        AddSubscriber(6, "FLORIN", "BRAN", "MORII", "10A");
        Debit(1, 101, DayNumber(2026, 6, 10), 20000);
        Debit(2, 102, DayNumber(2026, 6, 10), 5000); // below the threshold
        Debit(3, 103, DayNumber(2026, 5, 10), 30000);
        Debit(4, 104, DayNumber(2027, 2, 20), 12000); // recent
        Debit(5, 105, DayNumber(2026, 6, 10), 15000);
        Debit(5, 106, DayNumber(2026, 5, 1), -10000); // an advance before it: 50 left
        // 1 % a month from 2026-06-30: 9 started months to 2027-03-01 on 100 lei.
        Debit(6, 107, DayNumber(2026, 6, 10), 10000, 100, DayNumber(2026, 6, 30));
    }
    Database& db() { return t.ws().db(); }

    void AddSubscriber(int idab, const char* name, const char* loc, const char* street,
                       const char* nr) {
        SubscriberRow s;
        s.id = RecordId(idab);
        s.name = name;
        s.locality = loc;
        s.street = street;
        s.streetNumber = nr;
        s.roll = "R" + std::to_string(idab);
        s.personalCode = "18001010000" + std::to_string(idab);
        InsertSubscriber(db(), s);
    }
    // Adds an unpaid debit, or an advance when the amount is negative. The rate is in hundredths
    // of a percent, so 100 means 1 % a month; with the defaults no penalties run.
    void Debit(int idab, int iddeb, int day, std::int64_t cents, std::int64_t rate = 0,
               int penaltyFrom = 0) {
        DebitRow d;
        d.id = RecordId(iddeb);
        d.subscriber = RecordId(idab);
        d.subscription = RecordId(-1);
        // A negative amount is not a charge, so it refers to none.
        d.charge = RecordId(cents < 0 ? -1 : 1);
        d.day = day;
        d.month = MonthKey(day);
        d.amount = Money::FromCents(cents);
        // The balance starts equal to the amount. Tests that need a collected debt lower SOLD
        // themselves.
        d.balance = Money::FromCents(cents);
        d.penaltyPercent = Money::FromCents(rate);
        d.penaltyPer = "luna";
        d.penaltyFrom = penaltyFrom;
        InsertDebit(db(), d);
    }
    // Inserts just the receipt and leaves the debit's balance alone. The tests can therefore see
    // what payments since a notice decide, apart from what the register says is owed. A non-empty
    // "cancelled" makes the receipt void.
    void Payment(int idab, int idchit, int day, std::int64_t cents, const char* cancelled = "") {
        DocumentRow d;
        d.id = RecordId(idchit);
        d.subscriber = RecordId(idab);
        d.kind = "CHITANTA";
        d.day = day;
        d.cancelled = cancelled;
        d.collected = Money::FromCents(cents);
        InsertDocument(db(), d);
    }
    static std::vector<std::string> Names(const CampaignPreview& p) {
        std::vector<std::string> names;
        for (const CampaignCandidate& c : p.candidates)
            names.push_back(c.name);
        return names;
    }
    // Chooses every candidate of a preview, as a user who ticks the whole list would.
    static std::vector<RecordId> Everyone(const CampaignPreview& p) {
        std::vector<RecordId> ids;
        for (const CampaignCandidate& c : p.candidates)
            ids.push_back(c.subscriber);
        return ids;
    }
    CampaignPreview Notices(std::int64_t minCents = 10000) {
        NoticeCriteria c;
        c.asOf = kAsOf;
        c.minDebt = Money::FromCents(minCents);
        return PreviewNotices(t.ws(), c);
    }
    // Ordered by identifier, so the rows show the order in which the acts were recorded.
    std::string Acts() {
        return Rows(db(), "SELECT IDAB, TIPACT, UNR, UDATA, TOTAL, CAMPANIE FROM Urmarire "
                          "ORDER BY IDURM");
    }

    test::TestWorkspace t;
};

TEST_F(CampaignsTest, NoticesGoToDebtorsAtTheThresholdInTheOrderOfThePostalRound) {
    const CampaignPreview preview = Notices();
    EXPECT_EQ(Names(preview), (std::vector<std::string>{"CEZAR", "DAN", "ANA", "FLORIN"}))
        << "AGAPIA before BRAN; 9 before 10 before 10A; BOGDAN and ELENA owe under 100";
    // The preview must agree with the totals reckoned for each subscriber alone, so that a letter
    // never asks for another sum than the register shows.
    for (const CampaignCandidate& c : preview.candidates) {
        SCOPED_TRACE(c.name);
        const Totals register_ = ComputeTotals(t.ws(), c.subscriber, kAsOf);
        EXPECT_EQ(c.debt, register_.debt);
        EXPECT_EQ(c.penalties, register_.penalties);
        EXPECT_EQ(c.total, register_.total);
    }
    // FLORIN comes last, at number 10A: 9 started months at 1 % of 100 lei make 9 lei.
    EXPECT_EQ(preview.candidates.back().penalties, 9);
    // 300 + 120 + 200 + 109 = 729 lei, the penalties included.
    EXPECT_EQ(preview.total(), Money::FromCents(30000 + 12000 + 20000 + 10900));
}

TEST_F(CampaignsTest, CriteriaNarrowTheDebtors) {
    // Records a notice dated 20 days before kAsOf for the cases about earlier notices.
    AddAct(t.ws(), Subscriber{},
           {kNoticeAct, "1", kAsOf - 20, "ANA", {}, {}, Money::FromCents(100)});
    // The empty subscriber gave the act no owner, so it is handed to ANA here. No condition is
    // needed because it is the one act in the table.
    db().exec("UPDATE Urmarire SET IDAB = 1");
    struct Case {
        const char* what;
        NoticeCriteria criteria;
        std::vector<std::string> names;
    };
    // Fills in what the cases share, so that each one names just the criterion it tries.
    const auto criteria = [](int olderThan, const char* locality, int skipNoticed,
                             std::int64_t minCents = 10000) {
        return NoticeCriteria{kAsOf, Money::FromCents(minCents), olderThan, locality, skipNoticed};
    };
    // DAN's debit is 9 days old and drops out when only debits older than 30 days count. ANA's
    // notice, 20 days old, holds her back for a span of 30 days but not for 20, so the limit
    // itself lies outside the span. At 50 lei ELENA and BOGDAN come in, which shows that a debt
    // equal to the threshold is enough.
    const Case cases[] = {
        {"everyone who owes 100", criteria(0, "", 0), {"CEZAR", "DAN", "ANA", "FLORIN"}},
        {"only debits older than 30 days count", criteria(30, "", 0), {"CEZAR", "ANA", "FLORIN"}},
        {"one locality, however it is written", criteria(0, " Bran ", 0), {"DAN", "ANA", "FLORIN"}},
        {"a notice 20 days ago is within 30", criteria(0, "", 30), {"CEZAR", "DAN", "FLORIN"}},
        {"but not within 20", criteria(0, "", 20), {"CEZAR", "DAN", "ANA", "FLORIN"}},
        {"a lower threshold",
         criteria(0, "", 0, 5000),
         {"CEZAR", "ELENA", "BOGDAN", "DAN", "ANA", "FLORIN"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(PreviewNotices(t.ws(), c.criteria)), c.names) << c.what;
}

TEST_F(CampaignsTest, IssuingNumbersTheChosenActsOnFromTheCounterInOneCampaign) {
    // Counters are stored multiplied by kSettingsScale, so this makes 9 the next number.
    SetCounter(t.ws(), kNoticeAct, 9 * kSettingsScale);
    const CampaignPreview preview = Notices();
    // Ticked as FLORIN, ANA, CEZAR, but numbered in the preview's order: CEZAR 9, ANA 10, FLORIN
    // 11.
    const CampaignOutcome out =
        IssueCampaign(t.ws(), preview, {RecordId(6), RecordId(1), RecordId(3)});
    EXPECT_EQ(out.campaign, 1);
    EXPECT_TRUE(out.skipped.empty());
    EXPECT_EQ(Acts(), "3|Instiintare de plata|9|2027-03-01|300.0|1;"
                      "1|Instiintare de plata|10|2027-03-01|200.0|1;"
                      "6|Instiintare de plata|11|2027-03-01|109.0|1;")
        << "in the preview's order, whatever order they were ticked in";
    EXPECT_EQ(ProposedActNumber(t.ws(), kNoticeAct), "12");
    // Compared as text, "10" and "11" would come before "9"; starting the numbers at 9 brings out
    // the difference.
    std::vector<std::string> listed;
    for (const CaseStatus& s : CaseStatuses(t.ws(), kAsOf))
        listed.push_back(s.act.number);
    EXPECT_EQ(listed, (std::vector<std::string>{"9", "10", "11"})) << "numbers as numbers";
    // The act carries its own copy of the subscriber's roll, personal code and penalties.
    EXPECT_EQ(Rows(db(), "SELECT ROL, CNP, PENAL FROM Urmarire WHERE IDAB = 6"),
              "R6|180010100006|9.0;");
    // The latest history line sums up the whole campaign: 300 + 200 + 109 = 609 lei.
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log ORDER BY IDLOG DESC LIMIT 1"),
              "Campanie Instiintare de plata nr. 1: 3 acte, total 609.00 lei.;");
    EXPECT_EQ(ActsOfCampaign(t.ws(), 1).size(), 3u);
    const auto campaigns = Campaigns(t.ws());
    ASSERT_EQ(campaigns.size(), 1u);
    EXPECT_EQ(campaigns[0].acts, 3);
    EXPECT_EQ(campaigns[0].day, kAsOf);
}

TEST_F(CampaignsTest, WhatWouldStopTheLettersStopsTheCampaignBeforeItWrites) {
    // Takes street and number from two of the four candidates, CEZAR and DAN. They are still
    // listed in the preview and are refused only when the campaign is issued.
    db().exec("UPDATE Abonat SET STRADA = '', NR = '' WHERE IDAB IN (3, 4)");
    const CampaignPreview preview = Notices();
    const std::string logBefore = Rows(db(), "SELECT COUNT(*) FROM Log");
    try {
        IssueCampaign(t.ws(), Notices(), Everyone(preview));
        FAIL() << "subscribers without an address";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), "Abonatii urmatori nu au adresa completa: CEZAR, DAN.");
    }
    EXPECT_THROW(IssueCampaign(t.ws(), preview, {}), StoreError) << "an empty choice";
    // Subscriber 99 is not in the preview, so the choice matches no candidate and counts as empty.
    EXPECT_THROW(IssueCampaign(t.ws(), preview, {RecordId(99)}), StoreError) << "nobody listed";
    // ANA has a full address, so the absent template is the only thing left to stop this campaign.
    std::filesystem::remove(t.dataFolder() / "Instiintare.rtf");
    try {
        IssueCampaign(t.ws(), preview, {RecordId(1)});
        FAIL() << "no template";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("Instiintare.rtf"), std::string::npos) << e.what();
    }
    // After all these refusals there is still no act, no new history line and no number used up.
    EXPECT_EQ(Acts(), "");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Log"), logBefore);
    EXPECT_EQ(ProposedActNumber(t.ws(), kNoticeAct), "1");
}

TEST_F(CampaignsTest, ASubscriberWrittenToSinceThePreviewIsNotWrittenToTwice) {
    // Both previews are read before anything is issued, so the second still lists the two
    // subscribers the first campaign is about to take.
    const CampaignPreview first = Notices();
    const CampaignPreview second = Notices(); // another workstation's, read at the same time
    IssueCampaign(t.ws(), first, {RecordId(1), RecordId(3)});
    // Issuing looks again at who has been written to since the preview: CEZAR and ANA are left out
    // and named, and DAN and FLORIN get numbers 3 and 4.
    const CampaignOutcome out = IssueCampaign(t.ws(), second, Everyone(second));
    EXPECT_EQ(out.skipped, (std::vector<std::string>{"CEZAR", "ANA"}));
    ASSERT_EQ(out.acts.size(), 2u);
    EXPECT_EQ(out.acts[0].number, "3") << "numbers go on from the first campaign's";
    // Four acts, four different numbers and four different subscribers: no number and no debtor is
    // used twice.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*), COUNT(DISTINCT UNR), COUNT(DISTINCT IDAB) FROM "
                         "Urmarire"),
              "4|4|4;");
}

TEST_F(CampaignsTest, AmountsAreReckonedWhenIssuedAndWhoPaidMeanwhileIsLeftOut) {
    const CampaignPreview preview = Notices();
    // Collections another workstation recorded after the preview was read.
    db().exec("UPDATE Debite SET SOLD = 50 WHERE IDAB = 1");
    // CEZAR now owes nothing, while the statement above leaves ANA with 50 lei.
    db().exec("UPDATE Debite SET SOLD = 0 WHERE IDAB = 3");
    // ANA still gets her act, for 50 lei, although that is under the preview's threshold of 100:
    // issuing leaves out those who owe nothing and does not apply the threshold again. CEZAR uses
    // up no number, so DAN starts at 1.
    const CampaignOutcome out = IssueCampaign(t.ws(), preview, Everyone(preview));
    EXPECT_EQ(out.skipped, (std::vector<std::string>{"CEZAR"}));
    EXPECT_EQ(Rows(db(), "SELECT IDAB, UNR, TOTAL FROM Urmarire ORDER BY IDURM"),
              "4|1|120.0;1|2|50.0;6|3|109.0;");
}

// Builds on the base fixture, whose constructor runs first and supplies the debts. The notices
// issued here become campaign 1, so a summons campaign issued by a test is number 2.
class SummonsTest : public CampaignsTest {
protected:
    // ANA (200 lei) and FLORIN (107 lei then) got notices 1 and 2 on 2027-01-04.
    SummonsTest() {
        NoticeCriteria c;
        c.asOf = DayNumber(2027, 1, 4);
        c.minDebt = Money::FromCents(10000);
        c.locality = "BRAN";
        const CampaignPreview p = PreviewNotices(t.ws(), c);
        // The acts come back in postal order, 10 before 10A: notices[0] is ANA's and notices[1] is
        // FLORIN's. The tests rely on these positions.
        notices = IssueCampaign(t.ws(), p, {RecordId(1), RecordId(6)}).acts;
    }
    // Names of those a summons could go to on a given day, with the legal delay unless a test
    // passes another.
    std::vector<std::string> Due(int asOf, int delay = kLegalDelayDays) {
        return Names(PreviewSummonses(t.ws(), {asOf, delay}));
    }
    std::vector<ActRow> notices;
};

TEST_F(SummonsTest, ASummonsIsDueOnceTheDelayAfterDeliveryHasRunOut) {
    const int delivered = DayNumber(2027, 1, 10);
    EXPECT_TRUE(Due(kAsOf).empty()) << "nothing delivered yet";
    // Only ANA's notice is marked, so FLORIN must stay out of every list below.
    MarkActsDelivered(t.ws(), {notices[0].id}, delivered);
    // Delivered on 10 January: on the 24th, after 14 days, it is too early, and on the 25th, after
    // 15, the summons is due. With a delay of 30 days the 25th is too early again.
    EXPECT_TRUE(Due(delivered + 14).empty());
    EXPECT_EQ(Due(delivered + 15), (std::vector<std::string>{"ANA"}));
    EXPECT_TRUE(Due(delivered + 15, 30).empty());
    const CampaignPreview p = PreviewSummonses(t.ws(), {kAsOf});
    ASSERT_EQ(p.candidates.size(), 1u);
    EXPECT_EQ(p.candidates[0].noticeNumber, "1");
    EXPECT_EQ(p.candidates[0].noticeDelivered, delivered);
    // The total is not copied from the notice of 4 January but worked out for the day of the
    // summons.
    EXPECT_EQ(p.candidates[0].total, ComputeTotals(t.ws(), RecordId(1), kAsOf).total)
        << "the amounts are reckoned again at the summons' day";
}

TEST_F(SummonsTest, PaymentsSinceTheNoticeDecideAndASummonsIsIssuedOnce) {
    MarkCampaignDelivered(t.ws(), 1, DayNumber(2027, 1, 10));
    // Paid on 3 January, the day before the notice was issued, so it does not count as an answer
    // to it.
    Payment(1, 1, DayNumber(2027, 1, 3), 5000);      // before the notice: counted in it
    // 109 lei cover the 107 of FLORIN's notice, so no summons follows for him.
    Payment(6, 2, DayNumber(2027, 2, 1), 10900);     // the whole notice
    Payment(1, 3, DayNumber(2027, 2, 1), 9000, "X"); // cancelled
    // The one payment of ANA's that counts: 50 of her 200 lei, too little to close the case.
    Payment(1, 4, DayNumber(2027, 2, 2), 5000);
    const CampaignPreview p = PreviewSummonses(t.ws(), {kAsOf});
    ASSERT_EQ(Names(p), (std::vector<std::string>{"ANA"}));
    EXPECT_EQ(p.candidates[0].paidSince, Money::FromCents(5000));
    IssueCampaign(t.ws(), p, Everyone(p));
    EXPECT_TRUE(Due(kAsOf).empty()) << "the notice is followed by a summons now";
    // ANA and FLORIN are listed again, since neither an earlier act nor the receipts, which leave
    // the debit balances as they were, keep them from a new notice.
    EXPECT_EQ(Names(Notices()), (std::vector<std::string>{"CEZAR", "DAN", "ANA", "FLORIN"}))
        << "notices have no such rule: the office decides with skipNoticedDays";
}

TEST_F(SummonsTest, EachCaseShowsWhatWasPaidAndTheStepDue) {
    // Only FLORIN's notice is delivered at first, so the two cases can stand at different steps.
    MarkActsDelivered(t.ws(), {notices[1].id}, DayNumber(2027, 1, 10));
    Payment(6, 1, DayNumber(2027, 2, 1), 10900);
    Payment(1, 2, DayNumber(2027, 2, 1), 2000);
    Payment(1, 3, DayNumber(2027, 3, 5), 2000); // after the day asked about
    const auto statuses = CaseStatuses(t.ws(), kAsOf);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].act.name, "ANA");
    EXPECT_EQ(statuses[0].paidSince, Money::FromCents(2000));
    // 200 lei on the notice less the 20 paid by kAsOf; the receipt of 5 March is too late to
    // count.
    EXPECT_EQ(statuses[0].stillOwed, Money::FromCents(18000));
    EXPECT_EQ(StepText(statuses[0]), "asteapta confirmarea");
    // FLORIN paid 109 lei against 107, and a case that is paid shows no further step even though
    // its notice was delivered.
    EXPECT_EQ(StepText(statuses[1]), "achitat");

    MarkActsDelivered(t.ws(), {notices[0].id}, DayNumber(2027, 1, 10));
    // 10 January plus the delay of 15 days gives 25 January.
    EXPECT_EQ(StepText(CaseStatuses(t.ws(), kAsOf)[0]), "somatie posibila din 25.01.2027");
    const CampaignPreview p = PreviewSummonses(t.ws(), {kAsOf});
    IssueCampaign(t.ws(), p, Everyone(p));
    // The summons is a case of its own, listed after the two notices, while ANA's notice moves on
    // to "summons issued".
    const auto after = CaseStatuses(t.ws(), kAsOf);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(StepText(after[0]), "somatie emisa");
    EXPECT_EQ(StepText(after[2]), "asteapta confirmarea");
    // Campaign 2 is the summons just issued. Received on 1 March, it allows enforcement 15 days
    // later, on 16 March.
    MarkCampaignDelivered(t.ws(), 2, kAsOf);
    EXPECT_EQ(StepText(CaseStatuses(t.ws(), kAsOf)[2]), "executare posibila din 16.03.2027");

    struct Case {
        CaseFilter filter;
        std::size_t count;
    };
    // The fields are campaign, locality and steps; -1, an empty locality and an empty list leave
    // each of them open. Campaign 1 has two notices and campaign 2 one summons, while 0 matches no
    // act here. All three acts are in BRAN, however it is written, and only FLORIN's is paid.
    const Case filters[] = {{{1, "", {}}, 2},        {{2, "", {}}, 1},
                            {{0, "", {}}, 0},        {{-1, "bran", {}}, 3},
                            {{-1, "AGAPIA", {}}, 0}, {{-1, "", {CaseStep::Paid}}, 1}};
    for (const Case& c : filters)
        EXPECT_EQ(CaseStatuses(t.ws(), kAsOf, c.filter).size(), c.count);
}

TEST_F(SummonsTest, DeliveryDaysAreCheckedBeforeAnyIsWritten) {
    const int day = DayNumber(2027, 1, 10);
    // Two acts are given at once so that the count below would show it if one had been written
    // before the refusal.
    EXPECT_THROW(MarkActsDelivered(t.ws(), {notices[0].id, notices[1].id}, kAsOf + 1), StoreError)
        << "a day still to come";
    // The notices were issued on 4 January, so the 3rd cannot be the day they arrived.
    EXPECT_THROW(MarkActsDelivered(t.ws(), {notices[0].id}, DayNumber(2027, 1, 3)), StoreError)
        << "before the act was issued";
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire WHERE DATAPRIM IS NOT NULL"), "0;");
    // An identifier that no act has is reported back and does not keep the others from being
    // marked.
    const DeliveryOutcome out = MarkActsDelivered(t.ws(), {notices[1].id, RecordId(99)}, day);
    EXPECT_EQ(out.marked, (std::vector<RecordId>{notices[1].id}));
    EXPECT_EQ(out.unknown, (std::vector<std::string>{"99"}));
    EXPECT_EQ(Rows(db(), "SELECT IDAB, DATAPRIM FROM Urmarire WHERE DATAPRIM IS NOT NULL"),
              "6|2027-01-10;");
    // The history gives the count of acts marked, then their numbers in parentheses: one act,
    // FLORIN's number 2.
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log ORDER BY IDLOG DESC LIMIT 1"),
              "Acte primite la 10.01.2027: 1 (2).;");
    // Day 0 is earlier than the issue day, yet it is accepted, because it stands for no delivery
    // day at all.
    MarkCampaignDelivered(t.ws(), 1, 0);
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire WHERE DATAPRIM IS NOT NULL"), "0;")
        << "day 0 clears it";
}

} // namespace
} // namespace brendok
