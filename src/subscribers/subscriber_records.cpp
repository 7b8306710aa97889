// Reading, adding and deleting subscribers.
#include "subscribers/subscriber_records.h"

#include "billing/debit_run.h"
#include "billing/subscriptions.h"
#include "engine/database.h"
#include "store/column_values.h"
#include "store/column_widths.h"
#include "store/counters.h"
#include "store/history.h"
#include "store/workspace.h"
#include "text/utf8_text.h"

#include <vector>

namespace brendok {

namespace {

// The notes fill OBS first; the rest of them goes to OBS2.
constexpr auto kObsCharacters = static_cast<std::size_t>(kObsWidth);

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// The subscriptions of a subscriber in the order the register lists them: active ones first,
// then by name.
std::vector<RecordId> SubscriptionsOf(Database& db, RecordId idab) {
    Statement s = db.prepare("SELECT IDSERV FROM AbOm WHERE IDAB = ? AND IDSERV IS NOT NULL "
                             "ORDER BY IFNULL(DATASTOP, 0), DENUM COLLATE RO, rowid");
    s.bind(1, idab);
    std::vector<RecordId> idservs;
    while (s.step())
        idservs.push_back(IdAt(s, 0));
    return idservs;
}

constexpr const char* kSubscriberColumns =
    "SELECT IDAB, NUME, TIPPF, CNP, ROL, LOC, STRADA, NR, NRCON, OBS, OBS2, DATAIN, DATAOUT, "
    "DATASCUT, NRPERS, DATACON FROM Abonat ";

Subscriber SubscriberOf(const Statement& s) {
    Subscriber r;
    r.idab = IdOrZeroAt(s, 0);
    r.nume = s.text(1);
    r.tippf = s.text(2);
    r.cnp = s.text(3);
    r.rol = s.text(4);
    r.loc = s.text(5);
    r.strada = s.text(6);
    r.nr = s.text(7);
    r.nrcon = s.text(8);
    r.obs = s.text(9);
    r.obs2 = s.text(10);
    r.datain = WholeAt(s, 11);
    r.dataout = WholeAt(s, 12);
    r.datascut = WholeAt(s, 13);
    r.nrpers = WholeAt(s, 14);
    r.datacon = WholeAt(s, 15);
    return r;
}

} // namespace

std::optional<Subscriber> ReadSubscriber(Workspace& ws, RecordId idab) {
    Statement s =
        ws.db().prepare(std::string(kSubscriberColumns) + "WHERE IDAB = ? ORDER BY rowid LIMIT 1");
    s.bind(1, idab);
    if (!s.step())
        return std::nullopt;
    return SubscriberOf(s);
}

std::vector<Subscriber> ReadSubscribersByName(Workspace& ws) {
    Statement s = ws.db().prepare(std::string(kSubscriberColumns) + "ORDER BY NUME COLLATE RO");
    std::vector<Subscriber> rows;
    while (s.step())
        rows.push_back(SubscriberOf(s));
    return rows;
}

std::vector<Subscriber> ReadSubscribersWithCode(Workspace& ws, const std::string& code) {
    Statement s = ws.db().prepare(std::string(kSubscriberColumns) + "WHERE CNP = ? ORDER BY rowid");
    s.bind(1, code);
    std::vector<Subscriber> rows;
    while (s.step())
        rows.push_back(SubscriberOf(s));
    return rows;
}

std::string NotesText(const Subscriber& s) {
    if (IsBlank(s.obs2))
        return s.obs;
    return PadToCharacters(s.obs, kObsCharacters) + s.obs2;
}

AddedSubscriber AddSubscriber(Workspace& ws, const Subscriber& v) {
    Database& db = ws.db();
    Transaction tx(db);
    AddedSubscriber added;
    added.idab = TakeNextRecordId(ws, "IDAB");
    db.exec("INSERT INTO Abonat (IDAB, TIPPF, NUME, ROL, CNP, LOC, STRADA, NR, DATAIN, DATAOUT, "
            "DATASCUT, NRPERS, NRCON, DATACON, OBS, OBS2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)",
            {added.idab, v.tippf, v.nume, v.rol, v.cnp, v.loc, v.strada, v.nr, v.datain, v.nrpers,
             v.nrcon, v.datacon, v.obs, v.obs2});
    WriteHistory(ws, "Adaugare Abonat: " + v.nume);

    added.lastIdserv = AssignCharges(ws, added.idab, v.nrpers, v.datain);
    for (const RecordId idserv : SubscriptionsOf(db, added.idab))
        AddSubscriptionDebits(ws, idserv);
    tx.commit();
    return added;
}

bool SubscriberHasDocuments(Workspace& ws, RecordId idab) {
    Statement s = ws.db().prepare("SELECT 1 FROM Chitante WHERE IDAB = ? LIMIT 1");
    s.bind(1, idab);
    return s.step();
}

void DeleteSubscriber(Workspace& ws, RecordId idab) {
    const std::optional<Subscriber> s = ReadSubscriber(ws, idab);
    if (!s)
        return;
    Database& db = ws.db();
    Transaction tx(db);
    WriteHistory(ws, "Stergere Abonat: " + s->nume);
    WriteHistory(ws, "Stergere Chitante Abonat: " + s->nume);
    for (const char* table :
         {"Abonat", "AbOm", "Debite", "DebiteArh", "Chitante", "DetChit", "Urmarire"})
        db.exec("DELETE FROM " + std::string(table) + " WHERE IDAB = ?", {idab});
    tx.commit();
}

} // namespace brendok
