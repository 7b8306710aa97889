// "Lista Abonati - Numar de persoane".
#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"
#include "engine/database.h"
#include "reports/report_papers.h"
#include "store/calendar.h"
#include "store/workspace.h"

namespace brendok {

// Fills the subscriber report from one query. The clock is read once, so the date in the heading
// and the query's bound agree.
std::filesystem::path PrintSubscriberList(Workspace& ws, SpreadsheetExport& engine) {
    const int today = ws.clock().today();
    OpenCarriedTemplate(ws, engine, "Rap1", "R1S");
    engine.ReplacePlaceholder("[DATA]", "la data de " + DateText(today));
    // A blank and a 0 DATAOUT both mean never stopped; someone stopped today is already left out.
    // IDAB fixes the order of equal names.
    Statement s = ws.db().prepare(
        "SELECT NUME, CNP, NRPERS, LOC, STRADA, NR FROM Abonat "
        "WHERE IFNULL(DATAOUT, 0) = 0 OR DATAOUT > ? ORDER BY NUME COLLATE RO, IDAB");
    s.bindInteger(1, today);
    engine.FillRowsOrEmptyLine(ReadRecords(s));
    return engine.FinishDocument();
}

} // namespace brendok
