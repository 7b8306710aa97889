// Reading the change history for the viewer.
#include "utilities/history_rows.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/log_row.h"
#include "store/workspace.h"

#include <utility>

namespace brendok {

std::vector<HistoryRow> HistoryRows(const Workspace& ws) {
    Statement s = ws.db().prepare("SELECT " + LogColumnList() + " FROM Log ORDER BY IDLOG");
    std::vector<HistoryRow> rows;
    while (s.step()) {
        LogRow log = ReadLogRow(s);
        HistoryRow row;
        // A blank IDLOG is listed as 0, so the viewer cannot tell it from a stored 0.
        row.idlog = log.id.isBlank() ? 0 : log.id.value();
        row.date = log.day ? DateText(*log.day) : std::string();
        // log lives for one turn of the loop, so its strings are moved out rather than copied;
        // nothing may read them from it after this.
        row.time = std::move(log.time);
        row.action = std::move(log.action);
        row.user = std::move(log.user);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace brendok
