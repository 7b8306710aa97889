// Giving periodic charges to subscribers.
#include "billing/subscriptions.h"

#include "billing/charges.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/subscriber_row.h"
#include "store/subscription_row.h"
#include "store/workspace.h"

#include <algorithm>
#include <vector>

namespace brendok {

namespace {

// A new subscription with the charge's terms; the penalty terms only when it has a penalty.
void AddSubscription(Database& db, RecordId id, RecordId subscriber, const ChargeRow& c,
                     Money amount, int startDay, int stopDay) {
    // A blank percentage counts as zero here, so both mean no penalty.
    const bool penalty = c.penaltyPercentOrZero() != Money();
    SubscriptionRow row;
    row.id = id;
    row.subscriber = subscriber;
    row.terms = c;
    // The charge's amount is a rate; the caller has already turned it into this subscriber's
    // amount.
    row.terms.amount = amount;
    // With the delay at 0 and its unit empty, PenaltyStartDay returns the debit's own day, and the
    // zero rate keeps the penalty at 0.
    if (!penalty) {
        row.terms.penaltyPer.clear();
        row.terms.penaltyDelay = 0;
        row.terms.penaltyDelayUnit.clear();
    }
    row.terms.startDay = startDay;
    row.terms.stopDay = stopDay;
    InsertSubscription(db, row);
}

} // namespace

// Only "X" takes the rate as it is; any other value, blank included, multiplies it. At 12.50 lei
// and 3 persons that is 1250 * 3 = 3750 cents, and 0 persons give 0.
Money NewSubscriptionAmount(Money rate, std::string_view pretfix, int persons) {
    return pretfix == "X" ? rate : Money::FromCents(rate.cents() * persons);
}

// The flag works the other way round from NewSubscriptionAmount: "X" multiplies by the persons,
// anything else leaves the rate whole.
Money RepricedSubscriptionAmount(Money rate, std::string_view pepers, int persons) {
    return pepers == "X" ? Money::FromCents(rate.cents() * persons) : rate;
}

// Gives the charge to each subscriber still present after its start day and bills each new
// subscription at once. Returns the number of subscriptions created, not of debits.
// AddSubscriptionDebits opens a Transaction inside this one, so the two must be able to nest.
int DistributeCharge(Workspace& ws, RecordId idcon, const ProgressCallback& progress) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::optional<ChargeRow> found = FindCharge(ws, idcon);
    // A period below one month cannot be stepped through, and AddSubscriptionDebits would write
    // nothing for it.
    if (!found || found->periodMonths < 1)
        return 0;
    const ChargeRow& charge = *found;

    struct Subscriber {
        RecordId idab;
        int persons;
        int datain;
    };
    std::vector<Subscriber> subscribers;
    {
        // The leaving day is compared with the charge's start day, not with today.
        std::string sql = "SELECT " + SubscriberColumnList() +
                          " FROM Abonat WHERE (DATAOUT IS NULL OR DATAOUT = 0 OR DATAOUT > ?1)";
        // Both ends of the band are included, and a missing NRPERS counts as 0 persons. Parameters
        // 2 and 3 exist only in this case, so the binding below repeats the condition.
        if (charge.personsBandSet == "X")
            sql += " AND IFNULL(NRPERS, 0) BETWEEN ?2 AND ?3";
        Statement s = db.prepare(sql);
        s.bind(1, charge.startDay);
        if (charge.personsBandSet == "X")
            s.bind(2, charge.minPersons).bind(3, charge.maxPersons);
        while (s.step()) {
            const SubscriberRow row = ReadSubscriberRow(s);
            subscribers.push_back(
                {row.id.isBlank() ? RecordId(0) : row.id, row.persons, row.entryDay});
        }
    }

    const int count = static_cast<int>(subscribers.size());
    // Steps are whole hundreds: 250 subscribers announce 2 steps, reported after the 100th and the
    // 200th.
    if (progress)
        progress(0, count / 100);
    // A stop date in the charge is copied only when it is a real date.
    const int datastop = HasDate(charge.stopDay) ? charge.stopDay : 0;
    for (int i = 0; i < count; ++i) {
        const Subscriber& sub = subscribers[static_cast<std::size_t>(i)];
        const RecordId idserv = TakeNextRecordId(ws, "IDSERV");
        AddSubscription(db, idserv, sub.idab, charge,
                        NewSubscriptionAmount(charge.amount, charge.fixedPrice, sub.persons),
                        std::max(charge.startDay, sub.datain), datastop);
        // Must follow the insert, because it reads the subscription back by IDSERV. It also sets
        // LUNAADD when it writes debits, so the monthly run continues after those months.
        AddSubscriptionDebits(ws, idserv);
        if (progress && (i + 1) % 100 == 0)
            progress((i + 1) / 100, count / 100);
    }
    tx.commit();
    return count;
}

// Re-prices the subscriptions the subscriber already has for the charges in force at the date and
// creates the ones lacking. Unlike DistributeCharge it writes no debits. The result is the last
// IDSERV created, or a default RecordId when nothing was created.
RecordId AssignCharges(Workspace& ws, RecordId idab, int persons, int date) {
    Database& db = ws.db();
    Transaction tx(db);

    // The subscriber's subscriptions, stopped ones included, by charge.
    struct Existing {
        RecordId idcon;
        RecordId idserv; // 0 when blank
    };
    // Filled before any change and not extended by the loop below, so matching sees only the
    // subscriptions that existed on entry.
    std::vector<Existing> existing;
    {
        Statement s =
            db.prepare("SELECT " + SubscriptionColumnList() + " FROM AbOm WHERE IDAB = ?");
        s.bind(1, idab);
        while (s.step()) {
            const SubscriptionRow row = ReadSubscriptionRow(s);
            if (!row.terms.charge.isBlank())
                existing.push_back({row.terms.charge, row.id.isBlank() ? RecordId(0) : row.id});
        }
    }
    std::vector<ChargeRow> charges = ListPeriodicChargesAt(ws, persons, date);
    // A charge without an identifier gives its subscriptions IDCON 0, and finds them by it.
    for (ChargeRow& c : charges)
        if (c.charge.isBlank())
            c.charge = RecordId(0);

    RecordId created;
    // Each call overwrites the identifier that is finally returned. The subscription starts at the
    // later of the given date and the charge's start day.
    const auto create = [&](const ChargeRow& c) {
        created = TakeNextRecordId(ws, "IDSERV");
        AddSubscription(db, created, idab, c,
                        NewSubscriptionAmount(c.amount, c.fixedPrice, persons),
                        std::max(date, c.startDay), c.stopDay);
    };
    for (const ChargeRow& c : charges) {
        bool found = false;
        // There is no early exit: when several subscriptions carry the same charge, each of them
        // is handled.
        for (const Existing& e : existing) {
            if (e.idcon != c.charge)
                continue;
            found = true;
            // A subscription without a usable identifier cannot be re-priced; it gets a new one.
            if (e.idserv.value() > 0)
                db.exec("UPDATE AbOm SET RATA = ? WHERE IDSERV = ? AND IDAB = ?",
                        {RepricedSubscriptionAmount(c.amount, c.personsBandSet, persons).text(),
                         e.idserv, idab});
            else
                create(c);
        }
        if (!found)
            create(c);
    }
    tx.commit();
    return created;
}

} // namespace brendok
