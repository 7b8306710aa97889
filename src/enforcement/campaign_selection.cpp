// Who a campaign writes to. The notices' debtors are reckoned in one pass over the open debits
// (the register's reckoning, subscriber by subscriber), so that a folder of a million debits
// gives its preview in a second or two; the summonses follow the acts already issued.
#include "billing/penalties.h"
#include "enforcement/acts.h"
#include "enforcement/campaigns.h"
#include "enforcement/follow_up_reads.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/workspace.h"
#include "text/romanian_collation.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace brendok {
namespace {

struct OpenDebit {
    int day = 0;
    std::int64_t id = 0;
    Money balance;
    std::int64_t rate = 0; // hundredths of a percent
    int penaltyFrom = 0;
    bool perMonth = false;
    bool capped = false;
};

using DebitsBySubscriber = std::unordered_map<std::int64_t, std::vector<OpenDebit>>;

// Groups the rows in whatever order the scan gives them, so a subscriber's vector has to go
// through SortDebits before Reckon. Negative balances, the advances, pass the query too.
DebitsBySubscriber ReadOpenDebits(Workspace& ws) {
    Statement s = ws.db().prepare("SELECT IDAB, DATADEB, IDDEB, SOLD, PENAL, PENALPE, PENALDATA, "
                                  "MAXSOLD FROM Debite WHERE SOLD <> 0");
    DebitsBySubscriber debits;
    while (s.step()) {
        if (s.isNull(0))
            continue;
        OpenDebit d;
        d.day = WholeAt(s, 1);
        d.id = s.isNull(2) ? 0 : s.integer(2);
        d.balance = MoneyAt(s, 3);
        d.rate = MoneyAt(s, 4).cents();
        d.perMonth = s.text(5) == "luna";
        d.penaltyFrom = WholeAt(s, 6);
        d.capped = s.text(7) == "X";
        debits[s.integer(0)].push_back(d);
    }
    return debits;
}

// The register's totals at `day` over the debits, in their order; debits due after `dueBy`
// are left out (advances stay, wherever they stand).
Totals Reckon(const std::vector<OpenDebit>& debits, int day, int dueBy) {
    TotalsReckoning reckoning(day);
    for (const OpenDebit& d : debits) {
        // The date limit holds for what is owed, not for advances: a balance of 50 lei due after
        // dueBy is skipped, while one of -50 on the same day still lowers the total.
        if (d.balance.cents() > 0 && d.day > dueBy)
            continue;
        reckoning.add(d.balance, d.perMonth ? "luna" : "zi", d.capped ? "X" : "", d.penaltyFrom,
                      d.rate);
    }
    return reckoning.totals();
}

// The identifier settles debits of the same day, so the order given to the reckoning does not
// depend on how the rows were read.
void SortDebits(std::vector<OpenDebit>& debits) {
    std::sort(debits.begin(), debits.end(), [](const OpenDebit& a, const OpenDebit& b) {
        return std::tie(a.day, a.id) < std::tie(b.day, b.id);
    });
}

struct Addressee {
    std::string name, locality, street, streetNumber;
};

std::unordered_map<std::int64_t, Addressee> ReadSubscribers(Workspace& ws) {
    Statement s = ws.db().prepare("SELECT IDAB, NUME, LOC, STRADA, NR FROM Abonat");
    std::unordered_map<std::int64_t, Addressee> subscribers;
    while (s.step())
        if (!s.isNull(0))
            subscribers[s.integer(0)] = {s.text(1), s.text(2), s.text(3), s.text(4)};
    return subscribers;
}

// The last day each subscriber was sent a notice.
std::unordered_map<std::int64_t, int> LastNoticeDays(Workspace& ws) {
    // UDATA is compared as text, which finds the latest day because ISO dates sort alike as text
    // and as dates. A subscriber with no notice has no entry in the map.
    Statement s = ws.db().prepare("SELECT IDAB, MAX(UDATA) FROM Urmarire WHERE TIPACT = ? AND IDAB "
                                  "IS NOT NULL GROUP BY IDAB");
    s.bind(1, kNoticeAct);
    std::unordered_map<std::int64_t, int> last;
    while (s.step())
        last[s.integer(0)] = DayNumberFromIso(s.text(1));
    return last;
}

// A preview before anyone is in it, marked with the last act issued so far.
CampaignPreview EmptyPreview(Workspace& ws, CampaignKind kind, int asOf) {
    // MAX over an empty table still gives one row, holding null, hence the 0. Both previews take
    // this mark before their other reads, so that an act issued while they read comes after it.
    Statement s = ws.db().prepare("SELECT MAX(IDURM) FROM Urmarire");
    return {kind, asOf, {}, s.step() && !s.isNull(0) ? s.integer(0) : 0};
}

CampaignCandidate CandidateOf(std::int64_t idab, const Addressee& who, const Totals& totals) {
    CampaignCandidate c;
    c.subscriber = RecordId(idab);
    c.name = who.name;
    c.locality = who.locality;
    c.street = who.street;
    c.streetNumber = who.streetNumber;
    c.debt = totals.debt;
    c.penalties = totals.penalties;
    c.total = totals.total;
    return c;
}

// A house number in the order of the round: its leading figures as a number ("9" before
// "10", "10A" after "10"), then the rest.
std::pair<std::int64_t, std::string> HouseNumberKey(std::string_view nr) {
    // std::from_chars does not skip blanks, so they are passed over here. A blank number gets -1
    // and comes before the numbered houses of its street.
    std::size_t i = nr.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return {-1, {}};
    std::int64_t figures = 0;
    const auto [end, ec] = std::from_chars(nr.data() + i, nr.data() + nr.size(), figures);
    // Text that does not start with a number, or a number too large for 64 bits, sorts by its
    // whole text under -1. "10A" gets past this test and gives 10 with the key of "A".
    if (ec != std::errc())
        return {-1, RomanianSortKey(nr)};
    return {figures, RomanianSortKey(std::string_view(end, nr.data() + nr.size() - end))};
}

void SortForThePost(std::vector<CampaignCandidate>& candidates) {
    using Key = std::tuple<std::string, std::string, std::pair<std::int64_t, std::string>,
                           std::string, std::int64_t>;
    std::vector<std::pair<Key, std::size_t>> keys;
    keys.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const CampaignCandidate& c = candidates[i];
        // A preview holds a subscriber at most once, so with the identifier at the end no two keys
        // are equal and the order does not depend on that of the hash map.
        keys.push_back(
            {{RomanianSortKey(PlaceKey(c.locality)), RomanianSortKey(PlaceKey(c.street)),
              HouseNumberKey(c.streetNumber), RomanianSortKey(c.name), c.subscriber.value()},
             i});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<CampaignCandidate> sorted;
    sorted.reserve(candidates.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(candidates[key.second]));
    candidates = std::move(sorted);
}

// `wanted` must already have gone through PlaceKey; only the subscriber's side is converted here.
bool InLocality(const Addressee& who, const std::string& wanted) {
    return wanted.empty() || PlaceKey(who.locality) == wanted;
}

} // namespace

const char* ActTypeOf(CampaignKind kind) {
    return kind == CampaignKind::Notices ? kNoticeAct : kSummonsAct;
}

Money CampaignPreview::total() const {
    Money sum;
    for (const CampaignCandidate& c : candidates)
        sum += c.total;
    return sum;
}

std::string EmptyCampaignRefusal() {
    return "Nu este niciun abonat de inclus in campanie!";
}

// Drops subscribers by the cheap tests first (known, locality, recent notice), so that sorting and
// reckoning are spent on the rest. The minimum is tested on the overdue part, while the candidate
// carries the whole debt.
CampaignPreview PreviewNotices(Workspace& ws, const NoticeCriteria& criteria,
                               const PassProgress* progress) {
    CampaignPreview preview = EmptyPreview(ws, CampaignKind::Notices, criteria.asOf);
    const std::string locality = PlaceKey(criteria.locality);
    const auto subscribers = ReadSubscribers(ws);
    const auto lastNotices =
        criteria.skipNoticedDays > 0 ? LastNoticeDays(ws) : std::unordered_map<std::int64_t, int>{};
    DebitsBySubscriber debits = ReadOpenDebits(ws);
    BeginPass(progress, "Calcul datorii", static_cast<int>(debits.size()));
    const int dueBy = criteria.olderThanDays > 0 ? criteria.asOf - criteria.olderThanDays
                                                 : std::numeric_limits<int>::max();
    for (auto& [idab, open] : debits) {
        StepPass(progress);
        const auto who = subscribers.find(idab);
        if (who == subscribers.end() || !InLocality(who->second, locality))
            continue;
        // With asOf 1000 and skipNoticedDays 30, a notice of day 971 keeps the subscriber out and
        // one of day 970 does not.
        if (const auto last = lastNotices.find(idab);
            last != lastNotices.end() && last->second > criteria.asOf - criteria.skipNoticedDays)
            continue;
        SortDebits(open);
        const Totals overdue = Reckon(open, criteria.asOf, dueBy);
        // The second test matters when minDebt is 0: a subscriber whose total comes to exactly 0
        // would otherwise pass.
        if (overdue.total < criteria.minDebt || overdue.total.cents() <= 0)
            continue;
        // The notice claims everything owed, not just the part that qualified it: 200 lei old
        // enough and 50 newer give a claim of 250, before penalties.
        const Totals owed = criteria.olderThanDays > 0
                                ? Reckon(open, criteria.asOf, std::numeric_limits<int>::max())
                                : overdue;
        if (owed.total.cents() > 0)
            preview.candidates.push_back(CandidateOf(idab, who->second, owed));
    }
    SortForThePost(preview.candidates);
    return preview;
}

// Needs the acts in the order AllActsBySubscriber gives them: each run of equal subscribers is
// walked once and yields at most one candidate.
CampaignPreview PreviewSummonses(Workspace& ws, const SummonsCriteria& criteria,
                                 const PassProgress* progress) {
    CampaignPreview preview = EmptyPreview(ws, CampaignKind::Summonses, criteria.asOf);
    const std::vector<ActRow> acts = AllActsBySubscriber(ws);
    const auto subscribers = ReadSubscribers(ws);
    const PaymentsBySubscriber payments(ws);
    BeginPass(progress, "Calcul datorii", static_cast<int>(acts.size()));
    // Acts come by subscriber, then in the order they were issued: the notice that counts is
    // the subscriber's last one, unless a summons followed it.
    for (std::size_t i = 0; i < acts.size();) {
        std::size_t end = i;
        const ActRow* notice = nullptr;
        for (; end < acts.size() && acts[end].subscriber == acts[i].subscriber; ++end) {
            StepPass(progress);
            // A notice after a summons opens the matter again: notice, summons, notice leaves the
            // last notice, while notice, summons leaves none. Other kinds of act change nothing.
            if (acts[end].kind == kNoticeAct)
                notice = &acts[end];
            else if (acts[end].kind == kSummonsAct)
                notice = nullptr;
        }
        // Moved on before the tests below, as their `continue` would otherwise come back to the
        // same subscriber without end.
        i = end;
        // A deliveredDay of 0 means no known delivery. Delivered on day 100 with a delay of 15,
        // the notice first qualifies at asOf 115.
        if (!notice || notice->deliveredDay == 0 ||
            notice->deliveredDay + criteria.delayDays > criteria.asOf)
            continue;
        const std::int64_t idab = notice->subscriber.value();
        const auto who = subscribers.find(idab);
        if (who == subscribers.end())
            continue;
        const Money paid = payments.paidAfter(idab, notice->day);
        const Money left = notice->total - paid;
        if (left.cents() <= 0)
            continue;
        const Totals owed = ComputeTotals(ws, notice->subscriber, criteria.asOf);
        // Of a notice of 300 lei with 100 paid since, 200 are left: a subscriber who now owes 150
        // in total is passed over, one who owes 200 or more is kept.
        if (owed.total < left)
            continue;
        CampaignCandidate c = CandidateOf(idab, who->second, owed);
        c.notice = notice->id;
        c.noticeNumber = notice->number;
        c.noticeDay = notice->day;
        c.noticeDelivered = notice->deliveredDay;
        c.noticeTotal = notice->total;
        c.paidSince = paid;
        preview.candidates.push_back(std::move(c));
    }
    SortForThePost(preview.candidates);
    return preview;
}

} // namespace brendok
