// Reading, adding and deleting subscribers.
#include "subscribers/subscriber_records.h"

#include "billing/debit_run.h"
#include "billing/subscriptions.h"
#include "engine/database.h"
#include "store/column_values.h"
#include "store/column_widths.h"
#include "store/counters.h"
#include "store/history.h"
#include "store/subscriber_row.h"
#include "store/workspace.h"
#include "text/utf8_text.h"

#include <vector>

namespace brendok {

namespace {

// The notes fill OBS first; the rest of them goes to OBS2.
constexpr auto kObsCharacters = static_cast<std::size_t>(kObsWidth);

// True for an empty text as well; a tab or a line break counts as text.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// The subscriptions of a subscriber in the order the register lists them: active ones first,
// then by name.
std::vector<RecordId> SubscriptionsOf(Database& db, RecordId idab) {
    // A missing DATASTOP sorts as 0, with the active ones; stopped subscriptions follow by stop
    // day, and the name decides only between equal days.
    Statement s = db.prepare("SELECT IDSERV FROM AbOm WHERE IDAB = ? AND IDSERV IS NOT NULL "
                             "ORDER BY IFNULL(DATASTOP, 0), DENUM COLLATE RO, rowid");
    s.bind(1, idab);
    std::vector<RecordId> idservs;
    while (s.step())
        idservs.push_back(IdAt(s, 0));
    return idservs;
}

// Ends in a blank so that the callers can append their WHERE or ORDER BY directly.
std::string SelectSubscribers() {
    return "SELECT " + SubscriberColumnList() + " FROM Abonat ";
}

Subscriber SubscriberOf(const Statement& s) {
    const SubscriberRow row = ReadSubscriberRow(s);
    Subscriber r;
    // A blank IDAB is turned into 0, the same value a Subscriber starts with.
    r.idab = row.id.isBlank() ? RecordId(0) : row.id;
    r.nume = row.name;
    r.tippf = row.personType;
    r.cnp = row.personalCode;
    r.rol = row.roll;
    r.loc = row.locality;
    r.strada = row.street;
    r.nr = row.streetNumber;
    r.nrcon = row.contract;
    r.obs = row.notes;
    r.obs2 = row.moreNotes;
    r.datain = row.entryDay;
    r.dataout = row.leavingDay;
    r.datascut = row.exemptUntil;
    r.nrpers = row.persons;
    // A missing contract day becomes 0 here, and SubscriberRowOf hands back that 0, so the
    // difference is lost once a row is read and saved again.
    r.datacon = row.contractDay.value_or(0);
    return r;
}

} // namespace

std::optional<Subscriber> ReadSubscriber(Workspace& ws, RecordId idab) {
    // Should several rows carry the same IDAB, the one with the lowest rowid is taken, so repeated
    // reads agree.
    Statement s = ws.db().prepare(SelectSubscribers() + "WHERE IDAB = ? ORDER BY rowid LIMIT 1");
    s.bind(1, idab);
    if (!s.step())
        return std::nullopt;
    return SubscriberOf(s);
}

std::vector<Subscriber> ReadSubscribersByName(Workspace& ws) {
    Statement s = ws.db().prepare(SelectSubscribers() + "ORDER BY NUME COLLATE RO");
    std::vector<Subscriber> rows;
    while (s.step())
        rows.push_back(SubscriberOf(s));
    return rows;
}

std::vector<Subscriber> ReadSubscribersWithCode(Workspace& ws, const std::string& code) {
    Statement s = ws.db().prepare(SelectSubscribers() + "WHERE CNP = ? ORDER BY rowid");
    s.bind(1, code);
    std::vector<Subscriber> rows;
    while (s.step())
        rows.push_back(SubscriberOf(s));
    return rows;
}

// Copies the identifier and both end dates as they are. EditSubscriber saves the result unchanged,
// while AddSubscriber overwrites those three fields first.
SubscriberRow SubscriberRowOf(const Subscriber& s) {
    SubscriberRow row;
    row.id = s.idab;
    row.personType = s.tippf;
    row.name = s.nume;
    row.roll = s.rol;
    row.personalCode = s.cnp;
    row.locality = s.loc;
    row.street = s.strada;
    row.streetNumber = s.nr;
    row.entryDay = s.datain;
    row.leavingDay = s.dataout;
    row.exemptUntil = s.datascut;
    row.persons = s.nrpers;
    row.contract = s.nrcon;
    row.contractDay = s.datacon;
    row.notes = s.obs;
    row.moreNotes = s.obs2;
    return row;
}

std::string NotesText(const Subscriber& s) {
    if (IsBlank(s.obs2))
        return s.obs;
    // With 150 characters in OBS, 50 blanks are added, so OBS2 begins at the 201st character.
    return PadToCharacters(s.obs, kObsCharacters) + s.obs2;
}

AddedSubscriber AddSubscriber(Workspace& ws, const Subscriber& v) {
    Database& db = ws.db();
    // Opened before the first write so that the row, its history, the subscriptions and their
    // debits are stored together or not at all.
    Transaction tx(db);
    AddedSubscriber added;
    added.idab = TakeNextRecordId(ws, "IDAB");
    SubscriberRow row = SubscriberRowOf(v);
    row.id = added.idab;
    // Whatever leaving day and exemption the caller passed, a new subscriber starts without them.
    row.leavingDay = 0;
    row.exemptUntil = 0;
    InsertSubscriber(db, row);
    WriteHistory(ws, "Adaugare Abonat: " + v.nume);

    // Has to come before the loop, which reads back from AbOm the subscriptions made here; the
    // returned identifier names only the last of them.
    added.lastIdserv = AssignCharges(ws, added.idab, v.nrpers, v.datain);
    // The list is complete before the first debit is added, so no query on AbOm is still open
    // while AddSubscriptionDebits works.
    for (const RecordId idserv : SubscriptionsOf(db, added.idab))
        AddSubscriptionDebits(ws, idserv);
    tx.commit();
    return added;
}

// DeleteSubscriber does not ask this itself and removes the Chitante rows too, so a caller that
// wants to keep subscribers with documents must ask first.
bool SubscriberHasDocuments(Workspace& ws, RecordId idab) {
    Statement s = ws.db().prepare("SELECT 1 FROM Chitante WHERE IDAB = ? LIMIT 1");
    s.bind(1, idab);
    return s.step();
}

void DeleteSubscriber(Workspace& ws, RecordId idab) {
    // Read before anything is deleted, because the history lines need the name.
    const std::optional<Subscriber> s = ReadSubscriber(ws, idab);
    if (!s)
        return;
    Database& db = ws.db();
    Transaction tx(db);
    WriteHistory(ws, "Stergere Abonat: " + s->nume);
    WriteHistory(ws, "Stergere Chitante Abonat: " + s->nume);
    // SQL cannot bind a table name as a parameter, so the names are joined in from this fixed list
    // and only the identifier is bound.
    for (const char* table :
         {"Abonat", "AbOm", "Debite", "DebiteArh", "Chitante", "DetChit", "Urmarire"})
        db.exec("DELETE FROM " + std::string(table) + " WHERE IDAB = ?", {idab});
    tx.commit();
}

} // namespace brendok
