// "Centralizator Urmariri": the payment notices, or the summonses, issued in a period.
#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"
#include "engine/database.h"
#include "reports/report_papers.h"
#include "store/calendar.h"
#include "store/workspace.h"

namespace brendok {

std::string NoActsInPeriod() {
    return "Nu exista niciun act in perioada selectata!";
}

std::optional<std::filesystem::path>
PrintActSummary(Workspace& ws, SpreadsheetExport& engine, const std::string& unitName,
                const std::string& actType, const std::string& title, int fromDay, int toDay) {
    // The act's date as a day number, which the template's date cells show as a date.
    Statement s = ws.db().prepare(
        "SELECT UNR, CAST(ROUND(julianday(UDATA) - julianday('1899-12-30')) AS INTEGER) AS UDATA, "
        "NUME, ROL, CNP, LOC, STRADA, NR, TOTAL FROM Urmarire "
        "WHERE TIPACT = ? AND UDATA >= ? AND UDATA <= ? ORDER BY Urmarire.UDATA, UNR, IDURM");
    s.bindText(1, actType);
    s.bindText(2, IsoDate(fromDay));
    s.bindText(3, IsoDate(toDay));
    const RecordSet acts = ReadRecords(s);
    if (acts.rows.empty())
        return std::nullopt;
    OpenCarriedTemplate(ws, engine, "CenIns", "CenIns");
    const PlaceholderValue header[] = {{"[UNITATE]", unitName},
                                       {"[TIPACT]", title},
                                       {"[PERIOADA]", DateText(fromDay) + " - " + DateText(toDay)}};
    engine.ReplacePlaceholders(header);
    engine.FillRows(acts);
    return engine.FinishDocument();
}

} // namespace brendok
