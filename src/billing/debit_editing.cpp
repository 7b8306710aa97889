// Manual debits and amount changes of one subscriber's subscriptions and debits.
#include "billing/debit_editing.h"

#include "billing/debit_run.h"
#include "billing/penalties_2023.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/debit_row.h"
#include "store/history.h"
#include "store/subscription_row.h"
#include "store/workspace.h"

#include <optional>
#include <vector>

namespace brendok {

namespace {

// Pairs a debit with the rowid it was read from, so a later write hits that same row without
// searching by IDDEB again.
struct StoredDebit {
    std::int64_t record = 0; // rowid in Debite, valid inside the transaction that read it
    DebitRow row;

    // Billed from a subscription; a debit added by hand has IDSERV -1.
    bool fromSubscription() const { return row.subscription != RecordId(-1); }
};

std::optional<StoredDebit> FindDebit(Database& db, RecordId iddeb) {
    // The rowid takes column 0, which is why the debit's own columns are read from position 1.
    Statement s = db.prepare("SELECT rowid, " + DebitColumnList() + " FROM Debite WHERE IDDEB = ?");
    s.bind(1, iddeb);
    if (!s.step())
        return std::nullopt;
    return StoredDebit{s.integer(0), ReadDebitRow(s, 1)};
}

// The order decides which reason is reported when several hold: a subscription debit with money
// collected on it gives FromSubscription, not Collected. The missing case has to come first
// because the later tests read the row.
DebitDeletion Check(const std::optional<StoredDebit>& debit) {
    if (!debit)
        return DebitDeletion::Missing;
    if (debit->fromSubscription())
        return DebitDeletion::FromSubscription;
    // A difference in either direction counts as collected, including the negative balance
    // SetDebitAmount leaves when the new amount is below what was paid.
    if (debit->row.balance != debit->row.amount)
        return DebitDeletion::Collected;
    // The settlement debit is removed by the start-up upkeep on its own date; deleting it by
    // hand would lose the frozen penalties before that.
    if (debit->row.name == kSettlement2023Name)
        return DebitDeletion::Settlement2023;
    return DebitDeletion::Allowed;
}

// The history text of an amount change, with both amounts in their shortest form.
std::string AmountChangeText(const std::string& action, const std::string& subscriberName,
                             const std::string& name, Money from, Money to) {
    return action + subscriberName + " - " + name + " de la " + from.text() + " la " + to.text() +
           " lei.";
}

// The new amount of a debit, keeping collected what was collected on it.
void SetDebitAmount(Statement& update, const StoredDebit& debit, Money amount) {
    // With RATA 100 and SOLD 30, 70 was paid. A new amount of 120 gives SOLD 50, and a new amount
    // of 50 gives SOLD -20.
    const Money paid = debit.row.amount - debit.row.balance;
    // One prepared statement serves a whole run of debits, so it is reset before the values of the
    // next debit are bound.
    update.reset();
    update.bindText(1, amount.text()).bindText(2, (amount - paid).text());
    update.bindInteger(3, debit.record).run();
}

// RATA and SOLD are written together because their difference is the sum collected; changing one
// alone would alter it.
Statement PrepareAmountUpdate(Database& db) {
    return db.prepare("UPDATE Debite SET RATA = ?, SOLD = ? WHERE rowid = ?");
}

// The debits of a "down" run: the chosen one, then the open debits listed after it, up to the
// first of another charge.
std::vector<StoredDebit> DebitsDown(Database& db, const StoredDebit& chosen) {
    // The chosen debit is listed whatever its balance, so the run starts at its place.
    Statement s = db.prepare("SELECT rowid, " + DebitColumnList() +
                             " FROM Debite WHERE IDAB = ? AND (SOLD <> 0 OR rowid = ?) "
                             "ORDER BY DATADEB, IDDEB");
    // The chosen row is matched by rowid as well, because a fully paid debit has SOLD 0 and would
    // otherwise drop out, leaving the run without a start.
    s.bind(1, chosen.row.subscriber).bindInteger(2, chosen.record);
    std::vector<StoredDebit> run;
    bool started = false;
    while (s.step()) {
        const std::int64_t record = s.integer(0);
        // Once set, this stays set. Debits sorted before the chosen one are skipped whatever their
        // charge, so they cannot end the run early.
        started = started || record == chosen.record;
        if (!started)
            continue;
        StoredDebit d{record, ReadDebitRow(s, 1)};
        // The run ends at the first other charge and does not resume. If the list from the chosen
        // debit on reads A, A, B, A, only the first two are changed.
        if (d.row.charge != chosen.row.charge)
            break;
        run.push_back(std::move(d));
    }
    return run;
}

} // namespace

Money ManualDebitAmount(const ChargeRow& charge, int persons) {
    if (charge.personsBandSet != "X")
        return charge.amount;
    // Multiplied in whole cents, so nothing is rounded: 2.50 lei for 4 persons is 250 x 4 = 1000
    // cents, or 10.00 lei.
    return Money::FromCents(charge.amount.cents() * persons);
}

// The amount is stored as the caller gives it; ManualDebitAmount only proposes a starting value
// and is not applied again here.
RecordId AddManualDebit(Workspace& ws, RecordId idab, const std::string& subscriberName,
                        const ChargeRow& charge, int day, Money amount) {
    Database& db = ws.db();
    // The number is drawn before the transaction opens, so undoing the insert does not give it
    // back.
    const RecordId iddeb = TakeNextRecordId(ws, "IDDEB");
    const bool penalty = charge.penaltyPercentOrZero() != Money();
    Transaction tx(db);
    DebitRow debit;
    debit.id = iddeb;
    debit.subscription = RecordId(-1);
    debit.subscriber = idab;
    debit.charge = charge.charge;
    debit.day = day;
    debit.month = MonthKey(day);
    debit.name = charge.name;
    debit.amount = amount;
    // A balance equal to the amount means nothing collected yet, which is also what lets the debit
    // be deleted again later.
    debit.balance = amount;
    debit.penaltyPercent = charge.penaltyPercentOrZero();
    // Without a percent these fields keep the defaults of DebitRow, so no penalty start day is
    // worked out from the charge's delay.
    if (penalty) {
        debit.penaltyPer = charge.penaltyPer;
        debit.penaltyFrom = PenaltyStartDay(day, charge.penaltyDelay, charge.penaltyDelayUnit);
        debit.penaltyCapped = charge.penaltyCapped;
    }
    InsertDebit(db, debit);
    WriteHistory(ws, "Adaugare debit: " + subscriberName + " - " + charge.name);
    tx.commit();
    return iddeb;
}

DebitDeletion CheckDebitDeletion(Workspace& ws, RecordId iddeb) {
    // This answer can be out of date by the time the operator confirms, so DeleteManualDebit runs
    // the same check again.
    return Check(FindDebit(ws.db(), iddeb));
}

std::vector<std::string> DebitDeletionRefusal(DebitDeletion reason) {
    switch (reason) {
    case DebitDeletion::FromSubscription:
        return {"Acest debit este de la un Abonament!",
                "Ca sa-l stergeti, trebuie sa Modificati/Opriti abonamentul!"};
    case DebitDeletion::Collected:
        return {"La acest Debit s-au operat Chitante!",
                "Ca sa-l stergeti, trebuie sa anulati incasarea!"};
    case DebitDeletion::Settlement2023:
        return {"Acest debit nu poate fi sters!", "Va disparea automat incepand cu 30.11.2024."};
    // Neither outcome has a message, so both end at the empty list below.
    case DebitDeletion::Allowed:
    case DebitDeletion::Missing:
        break;
    }
    return {};
}

DebitDeletion DeleteManualDebit(Workspace& ws, RecordId iddeb, const std::string& subscriberName) {
    Database& db = ws.db();
    Transaction tx(db);
    // Read and checked inside the transaction, so the verdict applies to the very row deleted
    // below.
    const std::optional<StoredDebit> debit = FindDebit(db, iddeb);
    const DebitDeletion outcome = Check(debit);
    // Leaves before the first write, so there is nothing to commit.
    if (outcome != DebitDeletion::Allowed)
        return outcome;
    // An allowed debit has nothing collected on it, so the balance written here is also its full
    // amount.
    WriteHistory(ws, "Stergere debit: " + subscriberName + " - " + debit->row.name + "=" +
                         debit->row.balance.text());
    db.exec("DELETE FROM Debite WHERE rowid = ?", {debit->record});
    tx.commit();
    return outcome;
}

void ChangeSubscriptionAmount(Workspace& ws, RecordId idserv, const std::string& subscriberName,
                              Money amount) {
    Database& db = ws.db();
    Transaction tx(db);
    Statement s =
        db.prepare("SELECT rowid, " + SubscriptionColumnList() + " FROM AbOm WHERE IDSERV = ?");
    s.bind(1, idserv);
    if (!s.step())
        return;
    // The rowid comes first in the SELECT, so the subscription's columns start at position 1.
    const std::int64_t record = s.integer(0);
    const SubscriptionRow subscription = ReadSubscriptionRow(s, 1);
    // Uses the row read above, so the text has the old amount even though the update follows.
    WriteHistory(ws, AmountChangeText("Modificare suma abonament: ", subscriberName,
                                      subscription.terms.name, subscription.terms.amount, amount));
    // Only the subscription's row in AbOm is written; Debite is not touched.
    db.exec("UPDATE AbOm SET RATA = ? WHERE rowid = ?", {amount.text(), record});
    tx.commit();
}

void ChangeDebitAmount(Workspace& ws, RecordId iddeb, const std::string& subscriberName,
                       Money amount) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::optional<StoredDebit> debit = FindDebit(db, iddeb);
    if (!debit)
        return;
    WriteHistory(ws, AmountChangeText("Modificare debit: ", subscriberName, debit->row.name,
                                      debit->row.amount, amount));
    // Same statement and arithmetic as the run in ChangeDebitAmountsDown, so a single change and a
    // run treat collected money alike.
    Statement update = PrepareAmountUpdate(db);
    SetDebitAmount(update, *debit, amount);
    tx.commit();
}

int ChangeDebitAmountsDown(Workspace& ws, RecordId iddeb, const std::string& subscriberName,
                           Money amount) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::optional<StoredDebit> chosen = FindDebit(db, iddeb);
    if (!chosen)
        return 0;
    // The record names the old amount of the chosen debit only; later debits of the run may have
    // had other amounts.
    WriteHistory(ws, AmountChangeText("Modificare debite: ", subscriberName, chosen->row.name,
                                      chosen->row.amount, amount));
    // Read whole before the first write: the list is chosen by SOLD, which the run changes.
    const std::vector<StoredDebit> run = DebitsDown(db, *chosen);
    // Prepared once for the run. Each debit gets the same new amount, but its balance is worked
    // out from what was paid on that debit.
    Statement update = PrepareAmountUpdate(db);
    for (const StoredDebit& debit : run)
        SetDebitAmount(update, debit, amount);
    tx.commit();
    // Counts the chosen debit too, so the result is at least 1 once that debit was found.
    return static_cast<int>(run.size());
}

} // namespace brendok
