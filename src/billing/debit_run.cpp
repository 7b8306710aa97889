// The debit run and the immediate billing of a new subscription.
#include "billing/debit_run.h"

#include "store/calendar.h"
#include "store/counters.h"
#include "store/database.h"
#include "store/ini_file.h"
#include "store/money.h"
#include "store/workspace.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace brendok {

namespace {

constexpr std::int64_t kCounterOne = 10000; // counters are fixed-point x 10000

// A subscription with the dates of its subscriber, as both operations read it.
struct Subscription {
    SqlValue idserv;
    SqlValue idab;
    SqlValue idcon;
    std::string denum;
    Money rata;
    int ziuaimp = 0;
    int perluni = 0;
    SqlValue penal; // copied to the debit as read
    std::string penalpe;
    int penaldela = 0;
    std::string penaldelap;
    std::string maxsold;
    int datastart = 0;
    int datastop = 0;
    int lunaadd = 0;
    int datain = 0;
    int dataout = 0;
    int datascut = 0;
};

constexpr const char* kSubscriptionColumns =
    "SELECT o.IDSERV, o.IDAB, o.IDCON, o.DENUM, o.RATA, o.ZIUAIMP, o.PERLUNI, o.PENAL, o.PENALPE, "
    "o.PENALDELA, o.PENALDELAP, o.MAXSOLD, o.DATASTART, o.DATASTOP, o.LUNAADD, "
    "a.DATAIN, a.DATAOUT, a.DATASCUT FROM AbOm o JOIN Abonat a ON a.IDAB = o.IDAB ";

// A blank number reads as NULL; the tables mean 0 by it.
int Whole(const Statement& s, int i) {
    return s.isNull(i) ? 0 : static_cast<int>(s.integer(i));
}

Money Amount(const Statement& s, int i) {
    return s.isNull(i) ? Money() : Money::FromSqlReal(s.real(i));
}

Subscription ReadSubscription(const Statement& s) {
    Subscription r;
    r.idserv = s.value(0);
    r.idab = s.value(1);
    r.idcon = s.value(2);
    r.denum = s.text(3);
    r.rata = Amount(s, 4);
    r.ziuaimp = Whole(s, 5);
    r.perluni = Whole(s, 6);
    r.penal = s.value(7);
    r.penalpe = s.text(8);
    r.penaldela = Whole(s, 9);
    r.penaldelap = s.text(10);
    r.maxsold = s.text(11);
    r.datastart = Whole(s, 12);
    r.datastop = Whole(s, 13);
    r.lunaadd = Whole(s, 14);
    r.datain = Whole(s, 15);
    r.dataout = Whole(s, 16);
    r.datascut = Whole(s, 17);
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

class DebitWriter {
public:
    explicit DebitWriter(Database& db)
        : m_insert(db.prepare("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, "
                              "DENUM, RATA, SOLD, PENAL, PENALPE, PENALDATA, MAXSOLD) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {}

    void write(const std::string& iddeb, const Subscription& sub, int day) {
        const int month = MonthKey(day);
        const std::string rata = sub.rata.text();
        m_insert.reset();
        m_insert.bindAll({iddeb, sub.idserv, sub.idab, sub.idcon, day, month,
                          sub.denum + " - " + MonthText(month), rata, rata, sub.penal, sub.penalpe,
                          PenaltyStartDay(day, sub.penaldela, sub.penaldelap), sub.maxsold});
        m_insert.run();
    }

private:
    Statement m_insert;
};

// The months the run bills for one subscription, in order; empty when it is not due.
std::vector<int> MonthsDue(const Subscription& sub, int current) {
    std::vector<int> months;
    // A period of 0 (one-off terms in old data) would never advance.
    if (sub.perluni < 1)
        return months;
    const int last = sub.lunaadd < 10000 ? 190001 : sub.lunaadd;
    if (DueDate(last, 1) == 0)
        return months; // not a month: billing from it could only guess
    int first = LaterMonth(last, sub.perluni);
    first = std::max(first, MonthKey(sub.datain));
    // Months before the one the exemption ends in are skipped with it; a first month that is
    // that month itself stays billed.
    if (first < MonthKey(sub.datascut))
        first = MonthKey(AddMonths(sub.datascut, 1));
    first = std::max(first, MonthKey(sub.datastart));
    for (int m = first; m != 0 && m <= current;) {
        months.push_back(m);
        const int next = LaterMonth(m, sub.perluni);
        if (next <= m)
            break; // past the calendar's end
        m = next;
    }
    return months;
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

    std::vector<Subscription> due;
    {
        Statement s = db.prepare(std::string(kSubscriptionColumns) +
                                 "WHERE (a.DATAOUT IS NULL OR a.DATAOUT = 0) "
                                 "AND (a.DATASCUT IS NULL OR a.DATASCUT = 0 OR a.DATASCUT < ?1) "
                                 "AND (o.DATASTOP IS NULL OR o.DATASTOP = 0 OR o.DATASTOP > ?1) "
                                 "AND (o.LUNAADD IS NULL OR o.LUNAADD = 0 OR o.LUNAADD < ?2) "
                                 // Without an identifier its LUNAADD could not be advanced: it
                                 // would be billed again at every run.
                                 "AND o.IDSERV IS NOT NULL");
        s.bindAll({today, current});
        while (s.step())
            due.push_back(ReadSubscription(s));
    }
    DebitRunResult result;
    if (due.empty())
        return result;

    const int total = static_cast<int>(due.size());
    if (progress)
        progress(0, total);
    std::int64_t next = PeekCounter(ws, "IDDEB");
    DebitWriter writer(db);
    std::vector<std::pair<SqlValue, int>> billed; // IDSERV, last month billed
    for (int i = 0; i < total; ++i) {
        const Subscription& sub = due[static_cast<std::size_t>(i)];
        const std::vector<int> months = MonthsDue(sub, current);
        for (int month : months) {
            writer.write(FormatSettingsNumber(next), sub, BillingDay(month, sub.ziuaimp));
            next += kCounterOne;
        }
        if (!months.empty()) {
            billed.emplace_back(sub.idserv, months.back());
            result.debits += static_cast<int>(months.size());
            ++result.subscriptions;
        }
        if (progress)
            progress(i + 1, total);
    }

    Statement update = db.prepare("UPDATE AbOm SET LUNAADD = ? WHERE IDSERV = ?");
    for (const auto& [idserv, month] : billed) {
        update.reset();
        update.bindAll({month, idserv});
        update.run();
    }
    // The counter goes last but before the commit: a failed commit then leaves a gap in the
    // numbers, never a number handed out twice.
    SetCounter(ws, "IDDEB", next);
    tx.commit();
    return result;
}

int AddSubscriptionDebits(Workspace& ws, const std::string& idserv) {
    Database& db = ws.db();
    const int today = ws.clock().today();
    Transaction tx(db);

    Subscription sub;
    {
        Statement s = db.prepare(std::string(kSubscriptionColumns) + "WHERE o.IDSERV = ?");
        s.bind(1, idserv);
        if (!s.step())
            return 0;
        sub = ReadSubscription(s);
    }
    if (sub.datain == 0 || sub.perluni < 1)
        return 0;

    int start = std::max(sub.datain, sub.datastart);
    if (start < sub.datascut)
        start = sub.datascut + 1;
    int end = today;
    if (sub.datastop > 1000 && sub.datastop < end)
        end = sub.datastop;
    if (sub.dataout > 1000 && sub.dataout < end)
        end = sub.dataout;

    DebitWriter writer(db);
    int written = 0;
    int lastMonth = 0;
    // The month of the start is billed whole, even when its billing day lies before the start.
    for (int month = MonthKey(start); month != 0;) {
        const int day = BillingDay(month, sub.ziuaimp);
        if (day == 0 || day >= end)
            break;
        writer.write(TakeNextIdText(ws, "IDDEB"), sub, day);
        ++written;
        lastMonth = month;
        const int next = LaterMonth(month, sub.perluni);
        if (next <= month)
            break;
        month = next;
    }
    if (written > 0)
        db.exec("UPDATE AbOm SET LUNAADD = ? WHERE IDSERV = ?", {lastMonth, sub.idserv});
    tx.commit();
    return written;
}

} // namespace brendok
