// Undoing a collection from the balances archived when it was recorded. Collections are undone
// newest first only: an older one restored out of turn would bring back balances that a later
// collection has already changed.
#include "collections/collection_documents.h"
#include "engine/database.h"
#include "store/archived_balance_row.h"
#include "store/calendar.h"
#include "store/document_row.h"
#include "store/history.h"
#include "store/workspace.h"

#include <optional>

namespace brendok {

namespace {

struct StoredDocument {
    std::int64_t record = 0; // rowid in Chitante, valid inside the transaction that read it
    DocumentRow row;
};

std::optional<StoredDocument> FindDocument(Database& db, RecordId idchit) {
    Statement s =
        db.prepare("SELECT rowid, " + DocumentColumnList() + " FROM Chitante WHERE IDCHIT = ?");
    s.bind(1, idchit);
    if (!s.step())
        return std::nullopt;
    StoredDocument d;
    d.record = s.integer(0);
    d.row = ReadDocumentRow(s, 1);
    // A blank subscriber is no subscriber: the document is refused as the cashier's own.
    if (d.row.subscriber.isBlank())
        d.row.subscriber = RecordId(0);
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
    Statement archived =
        db.prepare("SELECT " + ArchivedBalanceColumnList() + " FROM DebiteArh WHERE IDCHIT = ?");
    archived.bind(1, idchit);
    Statement restore = db.prepare("UPDATE Debite SET SOLD = ? WHERE IDDEB = ?");
    Statement remove = db.prepare("DELETE FROM Debite WHERE IDDEB = ?");
    while (archived.step()) {
        const ArchivedBalanceRow old = ReadArchivedBalanceRow(archived);
        if (old.createdByCollection()) {
            remove.reset();
            remove.bind(1, old.debit).run();
        } else {
            restore.reset();
            restore.bindText(1, old.balance.text()).bind(2, old.debit).run();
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
    RestoreBalances(db, d.row.id);
    stepped();
    db.exec("DELETE FROM DebiteArh WHERE IDCHIT = ?", {d.row.id});
    stepped();
    // A cancelled receipt stays on record, marked; the other kinds leave no document behind.
    if (d.row.kind != KindText(DocumentKind::Receipt)) {
        db.exec("DELETE FROM Chitante WHERE rowid = ?", {d.record});
        db.exec("DELETE FROM DetChit WHERE IDCHIT = ?", {d.row.id});
    }
}

} // namespace

Cancellation CancelCollection(Workspace& ws, RecordId idchit, const std::function<void()>& step) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::optional<StoredDocument> document = FindDocument(db, idchit);
    if (!document)
        return Cancellation::Missing;
    const DocumentRow& row = document->row;
    if (row.subscriber.value() <= 0)
        return Cancellation::NoSubscriber;
    if (MostRecentValid(db, row.subscriber) != document->record)
        return Cancellation::NotMostRecent;
    WriteHistory(ws, "Anulare " + row.kind + " nr." + row.number + "/" + DateText(row.day) + " - " +
                         row.name);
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
