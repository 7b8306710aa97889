// Writing the imported register. Subscriptions and debits follow the import's own rules, not
// those of adding one subscriber: every subscriber gets every periodic charge in force (the
// persons band is looked at only for per-person charges), numbering starts from 1, and billing
// runs up to and including today, at least once.
#include "subscribers/register_import_writes.h"

#include "billing/debit_run.h"
#include "engine/database.h"
#include "engine/ini_file.h"
#include "store/calendar.h"
#include "store/charge_definition_row.h"
#include "store/counters.h"
#include "store/debit_row.h"
#include "store/history.h"
#include "store/subscriber_row.h"
#include "store/subscription_row.h"
#include "store/workspace.h"

#include <algorithm>

namespace brendok {

namespace {

constexpr const char* kImportHistory = "Preluare date din Registrul Agricol.";

// A periodic charge as the import gives it: the terms its subscriptions copy (the penalty's
// terms only when it has a penalty), its band, and the days every subscription of it is billed.
struct ChargeInForce : ChargeDefinitionRow {
    std::vector<int> debitDays;
};

struct ImportedSubscription {
    std::int64_t id = 0;         // IDSERV
    std::int64_t subscriber = 0; // IDAB
    const ChargeInForce* charge = nullptr;
    Money amount; // RATA: the charge's, times the persons for a per-person charge
};

bool RegisterHasRows(Database& db) {
    Statement s = db.prepare("SELECT 1 FROM Abonat LIMIT 1");
    const bool any = s.step();
    s.reset();
    return any;
}

// The periodic charges not stopped by `startDay`, in the table's order.
std::vector<ChargeInForce> ChargesInForce(Database& db, int startDay, int today) {
    Statement s = db.prepare("SELECT " + ChargeDefinitionColumnList() +
                             " FROM DefCont WHERE PERLUNI > 0 "
                             "AND (IFNULL(DATASTOP, 0) = 0 OR DATASTOP > ?1)");
    s.bind(1, startDay);
    std::vector<ChargeInForce> charges;
    while (s.step()) {
        ChargeInForce c;
        static_cast<ChargeDefinitionRow&>(c) = ReadChargeDefinitionRow(s);
        ChargeTerms& t = c.terms;
        if (t.penaltyPercent.value_or(Money()) == Money()) {
            t.penaltyPer.clear();
            t.penaltyDelay = 0;
            t.penaltyDelayUnit.clear();
        }
        c.debitDays = ImportDebitDays(startDay, t.billingDay, t.periodMonths, today);
        charges.push_back(std::move(c));
    }
    return charges;
}

void InsertSubscribers(Database& db, const std::vector<ImportedSubscriber>& subscribers,
                       const PassProgress* progress) {
    BeginPass(progress, "Numerotare Abonati...", static_cast<int>(subscribers.size()));
    Statement insert = db.prepare(SubscriberInsertSql());
    for (const ImportedSubscriber& s : subscribers) {
        SubscriberRow row;
        row.id = RecordId(s.idab);
        row.name = s.nume;
        row.roll = s.rol;
        row.personalCode = s.cnp;
        row.locality = s.loc;
        row.street = s.strada;
        row.streetNumber = s.nr;
        row.entryDay = s.datain;
        row.persons = s.persons;
        row.notes = s.obs;
        insert.bindAll(SubscriberValues(row));
        insert.run();
        StepPass(progress);
    }
}

// A per-person charge goes only to the subscribers within its band, at the rate per person.
std::vector<ImportedSubscription> GiveCharges(Database& db,
                                              const std::vector<ImportedSubscriber>& subscribers,
                                              const std::vector<ChargeInForce>& charges,
                                              int startDay, const PassProgress* progress) {
    Statement insert = db.prepare(SubscriptionInsertSql());
    std::vector<ImportedSubscription> given;
    for (const ChargeInForce& c : charges) {
        BeginPass(progress, "Adaug ab. " + c.terms.name, static_cast<int>(subscribers.size()));
        const bool perPerson = c.personsBandSet == "X";
        SubscriptionRow row;
        row.terms = c.terms;
        row.terms.startDay = startDay;
        row.terms.stopDay = 0;
        row.lastBilledMonth = c.debitDays.empty() ? 0 : MonthKey(c.debitDays.back());
        for (const ImportedSubscriber& s : subscribers) {
            StepPass(progress);
            if (perPerson && (s.persons < c.minPersons || s.persons > c.maxPersons))
                continue;
            const ImportedSubscription sub{
                static_cast<std::int64_t>(given.size()) + 1, s.idab, &c,
                perPerson ? Money::FromCents(c.terms.amount.cents() * s.persons) : c.terms.amount};
            row.id = RecordId(sub.id);
            row.subscriber = RecordId(sub.subscriber);
            row.terms.amount = sub.amount;
            insert.bindAll(SubscriptionValues(row));
            insert.run();
            given.push_back(sub);
        }
    }
    return given;
}

// Returns the number of debits written; they are numbered from 1 in the subscriptions' order.
std::int64_t InsertDebits(Database& db, const std::vector<ImportedSubscription>& subscriptions,
                          const PassProgress* progress) {
    BeginPass(progress, "Adaug Debitele...", static_cast<int>(subscriptions.size()));
    Statement insert = db.prepare(DebitInsertSql());
    std::int64_t lastId = 0;
    for (const ImportedSubscription& sub : subscriptions) {
        const ChargeInForce& c = *sub.charge;
        DebitRow debit;
        debit.subscription = RecordId(sub.id);
        debit.subscriber = RecordId(sub.subscriber);
        debit.charge = c.terms.charge;
        debit.name = c.terms.name;
        debit.amount = debit.balance = sub.amount;
        debit.penaltyPercent = c.terms.penaltyPercent;
        debit.penaltyPer = c.terms.penaltyPer;
        debit.penaltyCapped = c.terms.penaltyCapped;
        for (const int day : c.debitDays) {
            debit.id = RecordId(++lastId);
            debit.day = day;
            debit.month = MonthKey(day);
            debit.penaltyFrom =
                PenaltyStartDay(day, c.terms.penaltyDelay, c.terms.penaltyDelayUnit);
            insert.bindAll(DebitValues(debit));
            insert.run();
        }
        StepPass(progress);
    }
    return lastId;
}

} // namespace

std::vector<int> ImportDebitDays(int startDay, int billingDay, int periodMonths, int today) {
    const CivilDate start = DateOfDayNumber(startDay);
    std::vector<int> days;
    // Each month from its own first day, so a billing day cut short in one month (31 in
    // April) is whole again in the next.
    for (int first = DayNumber(start.year, start.month, 1); first != 0;
         first = AddMonths(first, periodMonths)) {
        const CivilDate month = DateOfDayNumber(first);
        const int day = DayNumber(month.year, month.month,
                                  std::clamp(billingDay, 1, DaysInMonth(month.year, month.month)));
        if (!days.empty() && day > today)
            break;
        days.push_back(day);
    }
    return days;
}

ImportResult WriteImportedRegister(Workspace& ws,
                                   const std::vector<ImportedSubscriber>& subscribers, int startDay,
                                   const PassProgress* progress) {
    Database& db = ws.db();
    const int today = ws.clock().today();
    ImportResult result;
    Transaction tx(db);
    if (RegisterHasRows(db)) {
        result.outcome = ImportOutcome::RegisterNotEmpty;
        return result;
    }
    InsertSubscribers(db, subscribers, progress);
    const std::vector<ChargeInForce> charges = ChargesInForce(db, startDay, today);
    const std::vector<ImportedSubscription> subscriptions =
        GiveCharges(db, subscribers, charges, startDay, progress);
    const std::int64_t debits = InsertDebits(db, subscriptions, progress);
    WriteHistory(ws, kImportHistory);
    // The counters go last but before the commit: a failed commit then leaves a gap in the
    // numbers, never a number handed out twice.
    const auto next = [](std::size_t count) {
        return (static_cast<std::int64_t>(count) + 1) * kSettingsScale;
    };
    SetCounter(ws, "IDAB", next(subscribers.size()));
    SetCounter(ws, "IDSERV", next(subscriptions.size()));
    SetCounter(ws, "IDDEB", (debits + 1) * kSettingsScale);
    tx.commit();
    result.outcome = ImportOutcome::Imported;
    result.subscribers = static_cast<int>(subscribers.size());
    result.subscriptions = static_cast<int>(subscriptions.size());
    result.debits = static_cast<int>(debits);
    return result;
}

} // namespace brendok
