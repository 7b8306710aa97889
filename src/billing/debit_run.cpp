// The debit run and the immediate billing of a new subscription.
#include "billing/debit_run.h"

#include "engine/database.h"
#include "engine/ini_file.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/counters.h"
#include "store/debit_row.h"
#include "store/money.h"
#include "store/row_sql.h"
#include "store/subscription_row.h"
#include "store/workspace.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brendok {

namespace {

constexpr std::int64_t kCounterOne = kSettingsScale; // counters are settings numbers

// A subscription with the dates of its subscriber, as both operations read it.
struct Subscription : SubscriptionRow {
    int entryDay = 0;         // the subscriber's DATAIN
    int leavingDay = 0;       // DATAOUT
    int exemptUntil = 0;      // DATASCUT
    std::int64_t record = -1; // rowid in AbOm, when read by the run
};

// What a query of AbOm (named o) selects after the subscription's own columns.
constexpr int kAfterSubscription = static_cast<int>(kSubscriptionColumns.size());

std::string SubscriptionsWithDates(std::string_view where) {
    return "SELECT " + SubscriptionColumnList("o.") +
           ", a.DATAIN, a.DATAOUT, a.DATASCUT FROM AbOm o JOIN Abonat a ON a.IDAB = o.IDAB " +
           std::string(where);
}

Subscription ReadSubscription(const Statement& s) {
    Subscription r;
    static_cast<SubscriptionRow&>(r) = ReadSubscriptionRow(s);
    r.entryDay = WholeAt(s, kAfterSubscription);
    r.leavingDay = WholeAt(s, kAfterSubscription + 1);
    r.exemptUntil = WholeAt(s, kAfterSubscription + 2);
    return r;
}

// Day `day` of month `month`. The billing day is 1..28 in data this program writes; an older
// value outside that range is kept inside the month rather than giving no date at all.
int BillingDay(int month, int day) {
    if (month < 100000)
        return 0;
    const int last = DaysInMonth(month / 100, month % 100);
    return DueDate(month, std::clamp(day, 1, std::max(last, 1)));
}

// The month `months` after month number `month`; 0 when either is not a month.
int LaterMonth(int month, int months) {
    return MonthKey(AddMonths(DueDate(month, 1), months));
}

// Writes the debits of one subscription after another. The subscription's own values are
// bound once for all its debits; a run writes tens of thousands of them.
class DebitWriter {
public:
    explicit DebitWriter(Database& db) : m_insert(db.prepare(DebitInsertSql())) {}

    // `id` is a counter value (a settings number, x kSettingsScale).
    void write(std::int64_t id, const Subscription& sub, int day) {
        if (&sub != m_bound) {
            const std::string amount = sub.terms.amount.text();
            m_insert.bind(At(DebitColumn::Subscription), sub.id)
                .bind(At(DebitColumn::Subscriber), sub.subscriber)
                .bind(At(DebitColumn::Charge), sub.terms.charge);
            m_insert.bindText(At(DebitColumn::Amount), amount)
                .bindText(At(DebitColumn::Balance), amount);
            // As a decimal text: the column takes it without a detour through binary.
            if (sub.terms.penaltyPercent)
                m_insert.bindText(At(DebitColumn::PenaltyPercent),
                                  sub.terms.penaltyPercent->text());
            else
                m_insert.bind(At(DebitColumn::PenaltyPercent), SqlValue());
            m_insert.bindText(At(DebitColumn::PenaltyPer), sub.terms.penaltyPer)
                .bindText(At(DebitColumn::PenaltyCapped), sub.terms.penaltyCapped);
            m_bound = &sub;
        }
        if (id % kCounterOne == 0)
            m_insert.bindInteger(At(DebitColumn::Id), id / kCounterOne);
        else
            m_insert.bindText(At(DebitColumn::Id), FormatSettingsNumber(id));
        const int month = MonthKey(day);
        m_insert.bindInteger(At(DebitColumn::Day), day).bindInteger(At(DebitColumn::Month), month);
        m_name.assign(sub.terms.name).append(" - ").append(MonthText(month));
        m_insert.bindText(At(DebitColumn::Name), m_name);
        m_insert.bindInteger(
            At(DebitColumn::PenaltyFrom),
            PenaltyStartDay(day, sub.terms.penaltyDelay, sub.terms.penaltyDelayUnit));
        m_insert.run();
    }

private:
    static constexpr int At(DebitColumn column) { return ParameterOf(column); }

    Statement m_insert;
    const Subscription* m_bound = nullptr;
    std::string m_name; // reused: most names are too long for a string's own buffer
};

// The months the run bills for one subscription, in order, into `months`; empty when it is not
// due.
void MonthsDue(const Subscription& sub, int current, std::vector<int>& months) {
    months.clear();
    // A period of 0 (one-off terms in old data) would never advance.
    if (sub.terms.periodMonths < 1)
        return;
    const int last = sub.lastBilledMonth < 10000 ? 190001 : sub.lastBilledMonth;
    if (DueDate(last, 1) == 0)
        return; // not a month: billing from it could only guess
    int first = LaterMonth(last, sub.terms.periodMonths);
    first = std::max(first, MonthKey(sub.entryDay));
    // Months before the one the exemption ends in are skipped with it; a first month that is
    // that month itself stays billed.
    if (first < MonthKey(sub.exemptUntil))
        first = MonthKey(AddMonths(sub.exemptUntil, 1));
    first = std::max(first, MonthKey(sub.terms.startDay));
    for (int m = first; m != 0 && m <= current;) {
        months.push_back(m);
        const int next = LaterMonth(m, sub.terms.periodMonths);
        if (next <= m)
            break; // past the calendar's end
        m = next;
    }
}

struct SubscriberDates {
    int entryDay = 0;    // DATAIN
    int exemptUntil = 0; // DATASCUT
};

// The subscribers billed today: not gone, and not exempt or exempt only up to before today.
std::unordered_map<std::int64_t, SubscriberDates> BilledSubscribers(Database& db, int today) {
    std::unordered_map<std::int64_t, SubscriberDates> billed;
    Statement s = db.prepare("SELECT IDAB, DATAIN, DATASCUT FROM Abonat "
                             "WHERE IDAB IS NOT NULL AND (DATAOUT IS NULL OR DATAOUT = 0) "
                             "AND (DATASCUT IS NULL OR DATASCUT = 0 OR DATASCUT < ?)");
    s.bind(1, today);
    while (s.step())
        billed.try_emplace(s.integer(0), SubscriberDates{WholeAt(s, 1), WholeAt(s, 2)});
    return billed;
}

// The subscriptions the run looks at: those of billed subscribers, not stopped on or before
// today and not billed up to the current month yet. The subscriber's dates are looked up in a
// table of their own rather than joined, which keeps the run's cost linear whatever plan the
// engine would pick.
std::vector<Subscription> DueSubscriptions(Database& db, int today, int current) {
    const auto subscribers = BilledSubscribers(db, today);
    std::vector<Subscription> due;
    {
        // Sized once: growing a vector of these step by step costs more than counting.
        Statement count = db.prepare("SELECT COUNT(*) FROM AbOm");
        if (count.step())
            due.reserve(static_cast<std::size_t>(count.integer(0)));
    }
    Statement s = db.prepare("SELECT " + SubscriptionColumnList("o.") +
                             ", o.rowid FROM AbOm o "
                             "WHERE (IFNULL(o.DATASTOP, 0) = 0 OR o.DATASTOP > ?1) "
                             "AND IFNULL(o.LUNAADD, 0) < ?2 "
                             // Without an identifier its LUNAADD could not be advanced: it
                             // would be billed again at every run.
                             "AND o.IDSERV IS NOT NULL AND o.IDAB IS NOT NULL");
    s.bindAll({today, current});
    while (s.step()) {
        // Looked up before the row is read: a subscription not billed today costs no more.
        const auto subscriber =
            subscribers.find(s.integer(ResultOf(SubscriptionColumn::Subscriber)));
        if (subscriber == subscribers.end())
            continue;
        Subscription sub;
        static_cast<SubscriptionRow&>(sub) = ReadSubscriptionRow(s);
        sub.record = s.integer(kAfterSubscription);
        sub.entryDay = subscriber->second.entryDay;
        sub.exemptUntil = subscriber->second.exemptUntil;
        due.push_back(std::move(sub));
    }
    return due;
}

} // namespace

int PenaltyStartDay(int debitDay, int delay, std::string_view delayUnit) {
    return delayUnit == "luna" ? AddMonths(debitDay, delay) : debitDay + delay;
}

DebitRunResult RunMonthlyDebits(Workspace& ws, const ProgressCallback& progress) {
    Database& db = ws.db();
    const int today = ws.clock().today();
    const int current = MonthKey(today);
    Transaction tx(db);

    const std::vector<Subscription> due = DueSubscriptions(db, today, current);
    DebitRunResult result;
    if (due.empty())
        return result;

    const int total = static_cast<int>(due.size());
    if (progress)
        progress(0, total);
    std::int64_t next = PeekCounter(ws, "IDDEB");
    DebitWriter writer(db);
    std::vector<std::pair<std::int64_t, int>> billed; // AbOm record, last month billed
    std::vector<int> months;
    for (int i = 0; i < total; ++i) {
        const Subscription& sub = due[static_cast<std::size_t>(i)];
        MonthsDue(sub, current, months);
        for (int month : months) {
            writer.write(next, sub, BillingDay(month, sub.terms.billingDay));
            next += kCounterOne;
        }
        if (!months.empty()) {
            billed.emplace_back(sub.record, months.back());
            result.debits += static_cast<int>(months.size());
            ++result.subscriptions;
        }
        if (progress)
            progress(i + 1, total);
    }

    // By record number: the subscriptions were read in this transaction and nothing packs
    // the table before it ends.
    Statement update = db.prepare("UPDATE AbOm SET LUNAADD = ? WHERE rowid = ?");
    for (const auto& [record, month] : billed) {
        update.bindInteger(1, month).bindInteger(2, record);
        update.run();
    }
    // The counter goes last but before the commit: a failed commit then leaves a gap in the
    // numbers, never a number handed out twice.
    SetCounter(ws, "IDDEB", next);
    tx.commit();
    return result;
}

int AddSubscriptionDebits(Workspace& ws, RecordId idserv) {
    Database& db = ws.db();
    const int today = ws.clock().today();
    Transaction tx(db);

    Subscription sub;
    {
        Statement s = db.prepare(SubscriptionsWithDates("WHERE o.IDSERV = ?"));
        s.bind(1, idserv);
        if (!s.step())
            return 0;
        sub = ReadSubscription(s);
    }
    if (sub.entryDay == 0 || sub.terms.periodMonths < 1)
        return 0;

    int start = std::max(sub.entryDay, sub.terms.startDay);
    if (start < sub.exemptUntil)
        start = sub.exemptUntil + 1;
    int end = today;
    if (HasDate(sub.terms.stopDay) && sub.terms.stopDay < end)
        end = sub.terms.stopDay;
    if (HasDate(sub.leavingDay) && sub.leavingDay < end)
        end = sub.leavingDay;

    DebitWriter writer(db);
    int written = 0;
    int lastMonth = 0;
    // The month of the start is billed whole, even when its billing day lies before the start.
    for (int month = MonthKey(start); month != 0;) {
        const int day = BillingDay(month, sub.terms.billingDay);
        if (day == 0 || day >= end)
            break;
        writer.write(TakeNextId(ws, "IDDEB"), sub, day);
        ++written;
        lastMonth = month;
        const int next = LaterMonth(month, sub.terms.periodMonths);
        if (next <= month)
            break;
        month = next;
    }
    if (written > 0)
        db.exec("UPDATE AbOm SET LUNAADD = ? WHERE IDSERV = ?", {lastMonth, sub.id});
    tx.commit();
    return written;
}

} // namespace brendok
