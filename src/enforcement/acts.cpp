/*
 * Reads, adds, changes and deletes the rows of Urmarire, and keeps each kind's numbering in step
 * when an act is added. Each of the three writing operations opens its own transaction and puts
 * its history line in it, so the change and its note are committed together. AddAct settles the
 * number first, then moves the kind's counter, takes an identifier and inserts the row.
 */
#include "enforcement/acts.h"

#include "engine/database.h"
#include "engine/ini_file.h"
#include "store/act_row.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/history.h"
#include "store/workspace.h"
#include "subscribers/subscriber_records.h"

namespace brendok {
namespace {

// The trailing blank lets callers append their WHERE clause directly.
std::string SelectActs() {
    return "SELECT " + ActColumnList() + " FROM Urmarire ";
}

Act ActAt(const Statement& s) {
    Act act = ReadActRow(s);
    if (act.subscriber.isBlank())
        act.subscriber = RecordId(0);
    return act;
}

// A number typed by hand moves the kind's numbering on from it; anything else starts it again.
void AdvanceNumbering(const Workspace& ws, const ActInput& act) {
    // The parsed value is scaled by kSettingsScale, so adding the scale adds one: a typed 14
    // leaves the counter at 15. A typed 0 is treated like text that is no number.
    const std::int64_t typed = ParseSettingsNumber(act.number);
    if (typed != 0)
        SetCounter(ws, act.type, typed + kSettingsScale);
    else
        SetCounterText(ws, act.type, "0");
}

// Whether an act of the kind holds the number already while the kind's numbering has moved
// past it: another workstation saved it after this one proposed it.
bool ActNumberTaken(Workspace& ws, const ActInput& act) {
    // A counter still standing at the number means it has not moved past it, so the table need not
    // be asked.
    if (PeekCounterText(ws, act.type) == act.number)
        return false;
    Statement s = ws.db().prepare("SELECT 1 FROM Urmarire WHERE TIPACT = ? AND UNR = ?");
    s.bindAll({act.type, act.number});
    return s.step();
}

} // namespace

const std::vector<std::string>& ActTypes() {
    static const std::vector<std::string> types = {kNoticeAct, kSummonsAct};
    return types;
}

std::vector<Act> ActsOfSubscriber(Workspace& ws, RecordId idab) {
    Statement s = ws.db().prepare(SelectActs() + "WHERE IDAB = ? ORDER BY UDATA, UNR, IDURM");
    s.bind(1, idab);
    std::vector<Act> acts;
    while (s.step())
        acts.push_back(ActAt(s));
    return acts;
}

std::optional<Act> ReadAct(Workspace& ws, RecordId idurm) {
    Statement s = ws.db().prepare(SelectActs() + "WHERE IDURM = ?");
    s.bind(1, idurm);
    if (!s.step())
        return std::nullopt;
    return ActAt(s);
}

std::string ProposedActNumber(const Workspace& ws, std::string_view type) {
    return PeekCounterText(ws, type);
}

std::string NoDebtRefusal() {
    return "Acest Abonat NU are datorii!";
}

RecordId AddAct(Workspace& ws, const Subscriber& subscriber, const ActInput& given) {
    Database& db = ws.db();
    Transaction tx(db);
    ActInput act = given;
    // This must run before AdvanceNumbering, which moves the counter it reads. If 14 was proposed
    // and another workstation has since saved 14 and left the counter at 15, this act becomes 15
    // and the counter goes on to 16. A number that differs from the proposal is not checked.
    if (!act.proposed.empty() && act.number == act.proposed && ActNumberTaken(ws, act))
        act.number = PeekCounterText(ws, act.type);
    AdvanceNumbering(ws, act);
    const RecordId idurm = TakeNextRecordId(ws, "IDURM");
    ActRow row;
    row.id = idurm;
    row.subscriber = subscriber.idab;
    row.kind = act.type;
    row.number = act.number;
    row.day = act.day;
    row.name = act.name;
    // Address, contract and personal code are copied into the act, so later changes to the
    // subscriber do not alter it; the name comes from the dialog's input instead.
    row.locality = subscriber.loc;
    row.street = subscriber.strada;
    row.streetNumber = subscriber.nr;
    row.roll = subscriber.rol;
    row.personalCode = subscriber.cnp;
    row.contract = subscriber.nrcon;
    row.contractDay = subscriber.datacon;
    row.debt = act.debit;
    row.penalty = act.penal;
    row.total = act.total;
    InsertAct(db, row);
    WriteHistory(ws, "Adaugare " + act.type + ": " + act.name + "=" + act.total.fixed2() + " lei.");
    tx.commit();
    return idurm;
}

void ChangeAct(Workspace& ws, RecordId idurm, const ActInput& act) {
    Database& db = ws.db();
    Transaction tx(db);
    // Amounts in the input are not written to the row; they serve only the history line below.
    db.exec("UPDATE Urmarire SET UNR = ?, UDATA = ?, TIPACT = ? WHERE IDURM = ?",
            {act.number, IsoDate(act.day), act.type, idurm});
    WriteHistory(ws,
                 "Modificare " + act.type + ": " + act.name + "=" + act.total.fixed2() + " lei.");
    tx.commit();
}

bool DeleteAct(Workspace& ws, RecordId idurm, std::string_view name) {
    Database& db = ws.db();
    Transaction tx(db);
    // The row is read inside the transaction and before the delete, because the history line needs
    // its kind and total. When there is no such act, the function returns without having written
    // anything.
    const std::optional<Act> act = ReadAct(ws, idurm);
    if (!act)
        return false;
    WriteHistory(ws, "Stergere " + act->kind + ": " + std::string(name) + "=" + act->total.text() +
                         " lei.");
    db.exec("DELETE FROM Urmarire WHERE IDURM = ?", {idurm});
    tx.commit();
    return true;
}

} // namespace brendok
