// Reading the change history for the viewer.
#include "utilities/history_rows.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/workspace.h"

#include <utility>

namespace brendok {

std::vector<HistoryRow> HistoryRows(const Workspace& ws) {
    Statement s =
        ws.db().prepare("SELECT IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR FROM Log ORDER BY IDLOG");
    std::vector<HistoryRow> rows;
    while (s.step()) {
        HistoryRow row;
        row.idlog = s.isNull(0) ? 0 : s.integer(0);
        row.date = s.isNull(1) ? std::string() : DateText(DayNumberFromIso(s.text(1)));
        row.time = s.text(2);
        row.action = s.text(3);
        row.user = s.text(4);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace brendok
