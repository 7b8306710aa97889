// Writing a collection: the document, its lines, the debits' new balances and the archive of
// their old ones, all in one transaction so that an engine error leaves no half-written
// collection (balances lowered without a document to show for it).
#include "collections/collection_documents.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/archived_balance_row.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/debit_row.h"
#include "store/document_line_row.h"
#include "store/document_number_use.h"
#include "store/document_row.h"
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
    Statement old = db.prepare("SELECT " + DebitColumnList() + " FROM Debite WHERE IDDEB = ?");
    old.bind(1, r.iddeb);
    if (!old.step())
        throw StoreError("debit " + r.iddeb.text() + " disappeared during the collection");
    const DebitRow debit = ReadDebitRow(old);
    const ArchivedBalanceRow archived{idchit, r.iddeb, debit.subscriber, debit.balance};
    db.exec(ArchivedBalanceInsertSql(), ArchivedBalanceValues(archived));
    db.exec("UPDATE Debite SET SOLD = ? WHERE IDDEB = ?", {r.sold.text(), r.iddeb});
}

// The advance payment becomes a debit of its own; the archive marks it as created (IDAB 0).
void AddAdvanceDebit(Workspace& ws, RecordId idchit, BreakdownRow& r) {
    Database& db = ws.db();
    r.iddeb = TakeNextRecordId(ws, "IDDEB");
    const ArchivedBalanceRow created{idchit, r.iddeb, RecordId(0), Money()};
    db.exec(ArchivedBalanceInsertSql(), ArchivedBalanceValues(created));
    DebitRow debit;
    debit.id = r.iddeb;
    debit.subscription = RecordId(-1);
    debit.subscriber = r.idab;
    debit.charge = RecordId(-1);
    debit.day = r.datadeb;
    debit.month = r.lunadeb;
    debit.name = kAdvancePaymentName;
    debit.amount = r.rata;
    debit.balance = r.sold;
    debit.penaltyPercent = Money();
    debit.penaltyPer = "-";
    InsertDebit(db, debit);
}

void InsertCollectionDocument(Database& db, RecordId idchit, const Subscriber& s,
                              const CollectionInput& in) {
    DocumentRow document;
    document.id = idchit;
    document.subscriber = s.idab;
    document.kind = KindText(in.kind);
    document.series = in.series;
    document.number = in.number;
    document.day = in.day;
    document.name = s.nume;
    document.personalCode = s.cnp;
    document.roll = s.rol;
    document.street = s.strada;
    document.streetNumber = s.nr;
    document.payer = in.payer;
    document.representative = in.reprez;
    document.collected = in.amount;
    InsertDocument(db, document);
}

// Credit and advance lines first, then the debits oldest first.
void InsertLines(Workspace& ws, RecordId idchit, RecordId idab, std::vector<BreakdownRow>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const BreakdownRow& a, const BreakdownRow& b) {
        if (a.credit != b.credit)
            return a.credit;
        return a.datadeb < b.datadeb;
    });
    Statement insert = ws.db().prepare(DocumentLineInsertSql());
    // One change of the settings file for all the lines' numbers.
    const std::vector<std::string> ids = TakeNextIdTexts(ws, "IDDCHIT", lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BreakdownRow& r = lines[i];
        DocumentLineRow line;
        line.document = idchit;
        line.debit = r.iddeb;
        line.subscription = r.idserv;
        line.subscriber = idab;
        line.name = r.denum;
        line.arrears = r.resti;
        line.penalty = r.penali;
        line.current = r.curenti;
        std::vector<SqlValue> values = DocumentLineValues(line);
        // As the counter hands it out, which a settings number typed by hand may leave
        // fractional.
        values[static_cast<std::size_t>(DocumentLineColumn::Id)] = ids[i];
        insert.reset();
        insert.bindAll(values);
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
    InsertCollectionDocument(db, done.idchit, *subscriber, in);
    InsertLines(ws, done.idchit, idab, rows);
    WriteHistory(ws, std::string("Eliberat ") + KindText(in.kind) + " nr." + in.number + " = " +
                         in.amountText + " lei, " + subscriber->nume + " C.N.P. " +
                         subscriber->cnp);
    tx.commit();
    done.lines = std::move(rows);
    return done;
}

} // namespace brendok
