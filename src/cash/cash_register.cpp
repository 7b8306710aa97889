// Reading one day of the cash register.
#include "cash/cash_register.h"

#include "engine/database.h"
#include "store/document_row.h"
#include "store/workspace.h"

namespace brendok {

namespace {

// Cents summed as integers, so no binary rounding creeps into a balance of many rows.
constexpr const char* kPreviousBalance =
    "SELECT SUM(CAST(ROUND(IFNULL(INCASAT, 0) * 100) AS INTEGER) - "
    "CAST(ROUND(IFNULL(PLATIT, 0) * 100) AS INTEGER)) FROM Chitante "
    "WHERE DOCDATA < ? AND (DOCJUS = 'CHITANTA' OR PLATIT > 0) "
    "AND (ANULAT IS NULL OR ANULAT <> 'X')";

// Blank identifiers become 0, as CashRow promises. A blank IDAB therefore never equals
// kCashEntryIdab (-1), and isEntry() does not offer that row as one of the cashier's own.
CashRow CashRowOf(const DocumentRow& d) {
    CashRow r;
    r.idchit = d.id.isBlank() ? RecordId(0) : d.id;
    r.idab = d.subscriber.isBlank() ? RecordId(0) : d.subscriber;
    r.docjus = d.kind;
    r.docseria = d.series;
    r.docnr = d.numberValue();
    r.docdata = d.day;
    r.nume = d.name;
    r.incasat = d.collected;
    r.platit = d.paid;
    r.reprez = d.representative;
    return r;
}

} // namespace

Money CashPreviousBalance(Workspace& ws, int day) {
    Statement s = ws.db().prepare(kPreviousBalance);
    s.bindInteger(1, day);
    // SUM over no rows yields one row holding NULL, not 0, so the null test is what gives a zero
    // balance when nothing is dated before the day.
    if (!s.step() || s.isNull(0))
        return Money();
    return Money::FromCents(s.integer(0));
}

std::vector<CashRow> CashRowsOfDay(Workspace& ws, int day) {
    // The column list and ReadDocumentRow belong together: a row is read back by the positions the
    // list sets.
    Statement s = ws.db().prepare("SELECT " + DocumentColumnList() + " FROM Chitante WHERE " +
                                  kCashRegisterRows + " AND DOCDATA = ? ORDER BY IDCHIT");
    s.bindInteger(1, day);
    std::vector<CashRow> rows;
    while (s.step())
        rows.push_back(CashRowOf(ReadDocumentRow(s)));
    return rows;
}

CashDay ReadCashDay(Workspace& ws, int day) {
    CashDay d;
    d.day = day;
    d.previousBalance = CashPreviousBalance(ws, day);
    d.rows = CashRowsOfDay(ws, day);
    // The totals come from the rows just read, so they agree with the list shown. With 100.00
    // carried over, 50.00 in and 30.00 out, finalBalance() gives 120.00.
    for (const CashRow& r : d.rows) {
        d.totalIn += r.incasat;
        d.totalOut += r.platit;
    }
    return d;
}

} // namespace brendok
