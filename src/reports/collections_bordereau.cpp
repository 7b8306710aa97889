// "Borderou Incasari": what came in from subscribers in a period, kind by kind.
#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"
#include "engine/database.h"
#include "reports/report_papers.h"
#include "store/calendar.h"
#include "store/workspace.h"

namespace brendok {

std::filesystem::path PrintCollectionsBordereau(Workspace& ws, SpreadsheetExport& engine,
                                                const std::string& unitName, int fromDay,
                                                int toDay) {
    OpenCarriedTemplate(ws, engine, "BordInc", "BordInc");
    const PlaceholderValue header[] = {
        {"[UAT]", unitName},
        {"[PERIOADA]", "in perioada " + DateText(fromDay) + " - " + DateText(toDay)}};
    engine.ReplacePlaceholders(header);
    // The sum in cents first, so that the listed amounts are the recorded ones to the ban.
    Statement s = ws.db().prepare(
        "SELECT DOCJUS, DOCSERIA, DOCNR, DOCDATA, NUME, ROL, "
        "CAST(ROUND((IFNULL(INCASAT, 0) - IFNULL(PLATIT, 0)) * 100) AS INTEGER) / 100.0 AS SUMA "
        "FROM Chitante WHERE IFNULL(ANULAT, '') = '' AND IDAB > 0 AND DOCDATA >= ? AND "
        "DOCDATA <= ? AND DOCJUS <> 'BORDEROU SCADERE' "
        "ORDER BY DOCJUS, DOCDATA, DOCSERIA, DOCNR, IDCHIT");
    s.bindInteger(1, fromDay);
    s.bindInteger(2, toDay);
    engine.FillRowsOrEmptyLine(ReadRecords(s));
    return engine.FinishDocument();
}

} // namespace brendok
