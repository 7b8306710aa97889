#include "enforcement/acts.h"

#include "engine/database.h"
#include "engine/ini_file.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/counters.h"
#include "store/history.h"
#include "store/workspace.h"
#include "subscribers/subscriber_records.h"

namespace brendok {
namespace {

constexpr const char* kActColumns =
    "SELECT IDURM, IDAB, TIPACT, UNR, UDATA, NUME, LOC, STRADA, NR, ROL, CNP, NRCON, DATACON, "
    "DEBIT, PENAL, TOTAL FROM Urmarire ";

Act ActAt(const Statement& s) {
    Act a;
    a.idurm = IdAt(s, 0);
    a.idab = IdOrZeroAt(s, 1);
    a.tipact = s.text(2);
    a.unr = s.text(3);
    a.udata = DayNumberFromIso(s.text(4));
    a.nume = s.text(5);
    a.loc = s.text(6);
    a.strada = s.text(7);
    a.nr = s.text(8);
    a.rol = s.text(9);
    a.cnp = s.text(10);
    a.nrcon = s.text(11);
    a.datacon = WholeAt(s, 12);
    a.debit = MoneyAt(s, 13);
    a.penal = MoneyAt(s, 14);
    a.total = MoneyAt(s, 15);
    return a;
}

// A number typed by hand moves the kind's numbering on from it; anything else starts it again.
void AdvanceNumbering(const Workspace& ws, const ActInput& act) {
    const std::int64_t typed = ParseSettingsNumber(act.number);
    if (typed != 0)
        SetCounter(ws, act.type, typed + kSettingsScale);
    else
        SetCounterText(ws, act.type, "0");
}

// Whether an act of the kind holds the number already while the kind's numbering has moved
// past it: another workstation saved it after this one proposed it.
bool ActNumberTaken(Workspace& ws, const ActInput& act) {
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
    Statement s =
        ws.db().prepare(std::string(kActColumns) + "WHERE IDAB = ? ORDER BY UDATA, UNR, IDURM");
    s.bind(1, idab);
    std::vector<Act> acts;
    while (s.step())
        acts.push_back(ActAt(s));
    return acts;
}

std::optional<Act> ReadAct(Workspace& ws, RecordId idurm) {
    Statement s = ws.db().prepare(std::string(kActColumns) + "WHERE IDURM = ?");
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
    if (!act.proposed.empty() && act.number == act.proposed && ActNumberTaken(ws, act))
        act.number = PeekCounterText(ws, act.type);
    AdvanceNumbering(ws, act);
    const RecordId idurm = TakeNextRecordId(ws, "IDURM");
    db.exec("INSERT INTO Urmarire (IDURM, IDAB, TIPACT, UNR, UDATA, NUME, LOC, STRADA, NR, ROL, "
            "CNP, NRCON, DATACON, DEBIT, PENAL, TOTAL) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {idurm, subscriber.idab, act.type, act.number, IsoDate(act.day), act.name,
             subscriber.loc, subscriber.strada, subscriber.nr, subscriber.rol, subscriber.cnp,
             subscriber.nrcon, subscriber.datacon, act.debit.text(), act.penal.text(),
             act.total.text()});
    WriteHistory(ws, "Adaugare " + act.type + ": " + act.name + "=" + act.total.fixed2() + " lei.");
    tx.commit();
    return idurm;
}

void ChangeAct(Workspace& ws, RecordId idurm, const ActInput& act) {
    Database& db = ws.db();
    Transaction tx(db);
    db.exec("UPDATE Urmarire SET UNR = ?, UDATA = ?, TIPACT = ? WHERE IDURM = ?",
            {act.number, IsoDate(act.day), act.type, idurm});
    WriteHistory(ws,
                 "Modificare " + act.type + ": " + act.name + "=" + act.total.fixed2() + " lei.");
    tx.commit();
}

bool DeleteAct(Workspace& ws, RecordId idurm, std::string_view name) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::optional<Act> act = ReadAct(ws, idurm);
    if (!act)
        return false;
    WriteHistory(ws, "Stergere " + act->tipact + ": " + std::string(name) + "=" +
                         act->total.text() + " lei.");
    db.exec("DELETE FROM Urmarire WHERE IDURM = ?", {idurm});
    tx.commit();
    return true;
}

} // namespace brendok
