// Reading one day of the cash register.
#include "cash/cash_register.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/workspace.h"

namespace brendok {

namespace {

// Cents summed as integers, so no binary rounding creeps into a balance of many rows.
constexpr const char* kPreviousBalance =
    "SELECT SUM(CAST(ROUND(IFNULL(INCASAT, 0) * 100) AS INTEGER) - "
    "CAST(ROUND(IFNULL(PLATIT, 0) * 100) AS INTEGER)) FROM Chitante "
    "WHERE DOCDATA < ? AND (DOCJUS = 'CHITANTA' OR PLATIT > 0) "
    "AND (ANULAT IS NULL OR ANULAT <> 'X')";

std::int64_t WholeNumberAt(const Statement& s, int i) {
    return s.isNull(i) ? 0 : s.integer(i);
}

CashRow ReadCashRow(const Statement& s) {
    CashRow r;
    r.idchit = IdOrZeroAt(s, 0);
    r.idab = IdOrZeroAt(s, 1);
    r.docjus = s.text(2);
    r.docseria = s.text(3);
    r.docnr = WholeNumberAt(s, 4);
    r.docdata = WholeAt(s, 5);
    r.nume = s.text(6);
    r.incasat = MoneyAt(s, 7);
    r.platit = MoneyAt(s, 8);
    r.reprez = s.text(9);
    return r;
}

} // namespace

Money CashPreviousBalance(Workspace& ws, int day) {
    Statement s = ws.db().prepare(kPreviousBalance);
    s.bindInteger(1, day);
    if (!s.step() || s.isNull(0))
        return Money();
    return Money::FromCents(s.integer(0));
}

std::vector<CashRow> CashRowsOfDay(Workspace& ws, int day) {
    Statement s = ws.db().prepare(
        std::string("SELECT IDCHIT, IDAB, DOCJUS, DOCSERIA, DOCNR, DOCDATA, NUME, INCASAT, "
                    "PLATIT, REPREZ FROM Chitante WHERE ") +
        kCashRegisterRows + " AND DOCDATA = ? ORDER BY IDCHIT");
    s.bindInteger(1, day);
    std::vector<CashRow> rows;
    while (s.step())
        rows.push_back(ReadCashRow(s));
    return rows;
}

CashDay ReadCashDay(Workspace& ws, int day) {
    CashDay d;
    d.day = day;
    d.previousBalance = CashPreviousBalance(ws, day);
    d.rows = CashRowsOfDay(ws, day);
    for (const CashRow& r : d.rows) {
        d.totalIn += r.incasat;
        d.totalOut += r.platit;
    }
    return d;
}

} // namespace brendok
