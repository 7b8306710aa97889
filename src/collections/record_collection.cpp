// Writing a collection: the document, its lines, the debits' new balances and the archive of
// their old ones, all in one transaction so that an engine error leaves no half-written
// collection (balances lowered without a document to show for it).
#include "collections/collection_documents.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/counters.h"
#include "store/document_number_use.h"
#include "store/history.h"
#include "store/user_message.h"
#include "store/workspace.h"
#include "subscribers/subscriber_records.h"

#include <algorithm>
#include <optional>

namespace brendok {

namespace {

// Rows the collection did not reach change nothing and get no line. A row whose penalty alone
// was paid (the principal share rounded to 0) keeps its line, or the money would vanish from
// the document.
bool Reached(const BreakdownRow& r) {
    return r.iddeb == RecordId(0) || r.resti != Money() || r.curenti != Money() ||
           r.penali != Money();
}

void ArchiveAndUpdate(Database& db, RecordId idchit, const BreakdownRow& r) {
    Statement old = db.prepare("SELECT IDAB, SOLD FROM Debite WHERE IDDEB = ?");
    old.bind(1, r.iddeb);
    if (!old.step())
        throw StoreError("debit " + r.iddeb.text() + " disappeared during the collection");
    db.exec("INSERT INTO DebiteArh (IDCHIT, IDDEB, IDAB, SOLD) VALUES (?, ?, ?, ?)",
            {idchit, r.iddeb, old.value(0), MoneyAt(old, 1).text()});
    db.exec("UPDATE Debite SET SOLD = ? WHERE IDDEB = ?", {r.sold.text(), r.iddeb});
}

// The advance payment becomes a debit of its own; the archive marks it as created (IDAB 0).
void AddAdvanceDebit(Workspace& ws, RecordId idchit, BreakdownRow& r) {
    Database& db = ws.db();
    r.iddeb = TakeNextRecordId(ws, "IDDEB");
    db.exec("INSERT INTO DebiteArh (IDCHIT, IDDEB, IDAB, SOLD) VALUES (?, ?, 0, 0)",
            {idchit, r.iddeb});
    db.exec(
        "INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, SOLD, "
        "PENAL, PENALPE, PENALDATA, MAXSOLD) VALUES (?, -1, ?, -1, ?, ?, ?, ?, ?, 0, '-', 0, "
        "'')",
        {r.iddeb, r.idab, r.datadeb, r.lunadeb, kAdvancePaymentName, r.rata.text(), r.sold.text()});
}

void InsertDocument(Database& db, RecordId idchit, const Subscriber& s, const CollectionInput& in) {
    db.exec(
        "INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, DOCDATA, NUME, "
        "CNP, ROL, STRADA, NR, NUMEPLAT, INCASAT, PLATIT, REPREZ) VALUES (?, ?, '', ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, 0, ?)",
        {idchit, s.idab, KindText(in.kind), in.series, in.number, in.day, s.nume, s.cnp, s.rol,
         s.strada, s.nr, in.payer, in.amount.text(), in.reprez});
}

// Credit and advance lines first, then the debits oldest first.
void InsertLines(Workspace& ws, RecordId idchit, RecordId idab, std::vector<BreakdownRow>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const BreakdownRow& a, const BreakdownRow& b) {
        if (a.credit != b.credit)
            return a.credit;
        return a.datadeb < b.datadeb;
    });
    Statement insert = ws.db().prepare(
        "INSERT INTO DetChit (IDCHIT, IDAB, IDDCHIT, IDDEB, IDSERV, DENUM, RESTANTA, PENAL, "
        "CURENT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // One change of the settings file for all the lines' numbers.
    const std::vector<std::string> ids = TakeNextIdTexts(ws, "IDDCHIT", lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BreakdownRow& r = lines[i];
        insert.reset();
        insert.bindAll({idchit, idab, ids[i], r.iddeb, r.idserv, r.denum, r.resti.text(),
                        r.penali.text(), r.curenti.text()});
        insert.run();
    }
}

} // namespace

RecordedCollection RecordCollection(Workspace& ws, RecordId idab, const CollectionInput& in) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::optional<Subscriber> subscriber = ReadSubscriber(ws, idab);
    if (!subscriber)
        throw StoreError("no subscriber " + idab.text());
    const std::string holder = DocumentHoldingNumber(ws, in.kind, in.series, in.number);
    if (!holder.empty())
        throw UserMessage(NumberInUseRefusal(holder));
    std::vector<BreakdownRow> rows = BuildDebtBreakdown(ws, idab, in.amount, ws.clock().today());
    RecordedCollection done;
    done.idchit = TakeNextRecordId(ws, "IDCHIT");
    std::erase_if(rows, [](const BreakdownRow& r) { return !Reached(r); });
    for (BreakdownRow& r : rows) {
        if (r.iddeb == RecordId(0))
            AddAdvanceDebit(ws, done.idchit, r);
        else
            ArchiveAndUpdate(db, done.idchit, r);
    }
    InsertDocument(db, done.idchit, *subscriber, in);
    InsertLines(ws, done.idchit, idab, rows);
    WriteHistory(ws, std::string("Eliberat ") + KindText(in.kind) + " nr." + in.number + " = " +
                         in.amountText + " lei, " + subscriber->nume + " C.N.P. " +
                         subscriber->cnp);
    tx.commit();
    done.lines = std::move(rows);
    return done;
}

} // namespace brendok
