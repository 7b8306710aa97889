// Saving a changed subscriber: what its leaving day and its number of persons do to its
// subscriptions and debits, then the row itself.
#include "billing/subscriptions.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "store/charge_definition_row.h"
#include "store/history.h"
#include "store/money.h"
#include "store/subscriber_row.h"
#include "store/workspace.h"
#include "subscribers/subscriber_records.h"

namespace brendok {

namespace {

// A leaving day stops what still bills and removes the debits nobody has paid anything of from
// that day on; manual debits (IDSERV -1) stay. Clearing it restarts exactly the subscriptions
// that the old leaving day stopped. The deleted debits are not restored: the debit run bills
// again from the month after each subscription's LUNAADD.
void ApplyLeavingDay(Database& db, RecordId idab, int leavingDay, int oldLeavingDay) {
    if (leavingDay != 0) {
        db.exec("UPDATE AbOm SET DATASTOP = ? WHERE IDAB = ? AND PERLUNI > 0 "
                "AND IFNULL(DATASTOP, 0) = 0",
                {leavingDay, idab});
        db.exec("DELETE FROM Debite WHERE IDAB = ? AND IDSERV > 0 AND DATADEB >= ? "
                "AND RATA = SOLD",
                {idab, leavingDay});
        return;
    }
    db.exec("UPDATE AbOm SET DATASTOP = 0 WHERE IDAB = ? AND PERLUNI > 0 AND DATASTOP > 100 "
            "AND DATASTOP = ?",
            {idab, oldLeavingDay});
}

// The first active subscription in the register's order (by name), with its charge's band.
struct FirstActive {
    std::int64_t record = 0; // rowid in AbOm
    bool bandCharge = false; // the charge's PEPERS is "X"
    int minPersons = 0;
    int maxPersons = 0;
    Money amount; // the charge's RATA
};

std::optional<FirstActive> FindFirstActive(Database& db, RecordId idab) {
    Statement s = db.prepare("SELECT o.rowid, " + ChargeDefinitionColumnList("c.") +
                             " FROM AbOm o LEFT JOIN DefCont c ON c.IDCON = o.IDCON "
                             "WHERE o.IDAB = ? AND IFNULL(o.DATASTOP, 0) = 0 "
                             "ORDER BY o.DENUM COLLATE RO, o.rowid LIMIT 1");
    s.bind(1, idab);
    if (!s.step())
        return std::nullopt;
    const ChargeDefinitionRow charge = ReadChargeDefinitionRow(s, 1); // blank without a charge
    FirstActive f;
    f.record = s.integer(0);
    f.bandCharge = !charge.terms.charge.isBlank() && charge.personsBandSet == "X";
    f.minPersons = charge.minPersons;
    f.maxPersons = charge.maxPersons;
    f.amount = charge.terms.amount;
    return f;
}

// Only the first active subscription is looked at, and only when it comes from a band charge:
// out of the band it stops today, inside it is priced for the new number of persons. A
// subscription stopped before it was ever billed is of no use to anyone, so those of every
// subscriber go with it.
void RebandFirstActive(Workspace& ws, RecordId idab, int persons) {
    Database& db = ws.db();
    const std::optional<FirstActive> first = FindFirstActive(db, idab);
    if (!first || !first->bandCharge)
        return;
    if (persons < first->minPersons || persons > first->maxPersons) {
        db.exec("UPDATE AbOm SET DATASTOP = ? WHERE rowid = ?",
                {ws.clock().today(), first->record});
        db.exec("DELETE FROM AbOm WHERE DATASTOP > 0 AND IFNULL(LUNAADD, 0) = 0");
        return;
    }
    db.exec("UPDATE AbOm SET RATA = ? WHERE rowid = ?",
            {Money::FromCents(first->amount.cents() * persons).text(), first->record});
}

// A new number of persons: the history, the first active subscription, then every charge of
// the new band. A subscription created now starts billing with the next period: the current
// month counts as billed.
void ApplyPersons(Workspace& ws, const Subscriber& stored, int persons) {
    WriteHistory(ws, "Modifiare numar persoane abonat " + stored.nume + ": de la " +
                         std::to_string(stored.nrpers) + " la " + std::to_string(persons));
    RebandFirstActive(ws, stored.idab, persons);
    const int today = ws.clock().today();
    const RecordId created = AssignCharges(ws, stored.idab, persons, today);
    if (!created.isBlank())
        ws.db().exec("UPDATE AbOm SET LUNAADD = ? WHERE IDSERV = ?", {MonthKey(today), created});
}

} // namespace

void EditSubscriber(Workspace& ws, const Subscriber& v) {
    const std::optional<Subscriber> stored = ReadSubscriber(ws, v.idab);
    if (!stored)
        throw StoreError("Abonat: no subscriber " + v.idab.text());
    Database& db = ws.db();
    Transaction tx(db);
    ApplyLeavingDay(db, v.idab, v.dataout, stored->dataout);
    if (v.nrpers != stored->nrpers)
        ApplyPersons(ws, *stored, v.nrpers);
    UpdateSubscriber(db, SubscriberRowOf(v));
    WriteHistory(ws, "Modificare Abonat: " + v.nume);
    tx.commit();
}

} // namespace brendok
