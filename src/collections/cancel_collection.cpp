// Undoing a collection from the balances archived when it was recorded. Collections are undone
// newest first only: an older one restored out of turn would bring back balances that a later
// collection has already changed.
#include "collections/collection_documents.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/history.h"
#include "store/workspace.h"

#include <optional>

namespace brendok {

namespace {

struct StoredDocument {
    std::int64_t record = 0; // rowid in Chitante, valid inside the transaction that read it
    RecordId idab{0};
    RecordId idchit;
    std::string docjus, docnr, nume;
    int docdata = 0;
};

std::optional<StoredDocument> FindDocument(Database& db, RecordId idchit) {
    Statement s = db.prepare(
        "SELECT rowid, IDAB, IDCHIT, DOCJUS, DOCNR, DOCDATA, NUME FROM Chitante WHERE IDCHIT = ?");
    s.bind(1, idchit);
    if (!s.step())
        return std::nullopt;
    StoredDocument d;
    d.record = s.integer(0);
    d.idab = IdOrZeroAt(s, 1);
    d.idchit = IdAt(s, 2);
    d.docjus = s.text(3);
    d.docnr = s.text(4);
    d.docdata = WholeAt(s, 5);
    d.nume = s.text(6);
    return d;
}

// The rowid of the subscriber's most recent document that is not cancelled.
std::optional<std::int64_t> MostRecentValid(Database& db, RecordId idab) {
    Statement s = db.prepare("SELECT rowid FROM Chitante WHERE IDAB = ? AND "
                             "COALESCE(ANULAT, '') <> 'X' ORDER BY DOCDATA DESC, IDCHIT DESC");
    s.bind(1, idab);
    if (!s.step())
        return std::nullopt;
    return s.integer(0);
}

void RestoreBalances(Database& db, RecordId idchit) {
    Statement archived = db.prepare("SELECT IDDEB, IDAB, SOLD FROM DebiteArh WHERE IDCHIT = ?");
    archived.bind(1, idchit);
    Statement restore = db.prepare("UPDATE Debite SET SOLD = ? WHERE IDDEB = ?");
    Statement remove = db.prepare("DELETE FROM Debite WHERE IDDEB = ?");
    while (archived.step()) {
        const RecordId iddeb = IdAt(archived, 0);
        if (WholeAt(archived, 1) == 0) {
            remove.reset();
            remove.bind(1, iddeb).run();
        } else {
            restore.reset();
            restore.bindText(1, MoneyAt(archived, 2).text()).bind(2, iddeb).run();
        }
    }
}

void Undo(Workspace& ws, const StoredDocument& d, const std::function<void()>& step) {
    Database& db = ws.db();
    const auto stepped = [&] {
        if (step)
            step();
    };
    db.exec("UPDATE Chitante SET ANULAT = 'X' WHERE rowid = ?", {d.record});
    stepped();
    RestoreBalances(db, d.idchit);
    stepped();
    db.exec("DELETE FROM DebiteArh WHERE IDCHIT = ?", {d.idchit});
    stepped();
    // A cancelled receipt stays on record, marked; the other kinds leave no document behind.
    if (d.docjus != KindText(DocumentKind::Receipt)) {
        db.exec("DELETE FROM Chitante WHERE rowid = ?", {d.record});
        db.exec("DELETE FROM DetChit WHERE IDCHIT = ?", {d.idchit});
    }
}

} // namespace

Cancellation CancelCollection(Workspace& ws, RecordId idchit, const std::function<void()>& step) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::optional<StoredDocument> document = FindDocument(db, idchit);
    if (!document)
        return Cancellation::Missing;
    if (document->idab.value() <= 0)
        return Cancellation::NoSubscriber;
    if (MostRecentValid(db, document->idab) != document->record)
        return Cancellation::NotMostRecent;
    WriteHistory(ws, "Anulare " + document->docjus + " nr." + document->docnr + "/" +
                         DateText(document->docdata) + " - " + document->nume);
    Undo(ws, *document, step);
    tx.commit();
    return Cancellation::Cancelled;
}

std::string NoSubscriberRefusal() {
    return "Documentul nu este al unui abonat: se anuleaza din Registrul de casa!";
}

std::string CancellationRefusal() {
    return "Nu puteti anula decat cea mai recenta incasare efectuata, respectiv prima din "
           "tabelul cu Incasari!";
}

} // namespace brendok
