// History rows in Log.
#include "store/history.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/log_row.h"
#include "store/workspace.h"

#include <cstdio>

namespace brendok {

// Appends history rows to Log and cuts old ones away. WriteHistory takes an id from the IDLOG
// counter, stamps the row from the workspace clock and inserts it through the Log row helpers;
// TrimHistory works on the same ids. A second of day of 3661 is written "01:01:01".
std::string TimeText(int secondOfDay) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    return text;
}

void WriteHistory(Workspace& ws, std::string_view description) {
    const std::string id = TakeNextIdText(ws, "IDLOG");
    const LocalTime now = ws.clock().now();
    LogRow row;
    row.day = now.dayNumber;
    row.time = TimeText(now.secondOfDay);
    row.action = description;
    row.user = ws.historyUser();
    // row.id is still blank here, so its slot holds NULL until the counter's text replaces it.
    std::vector<SqlValue> values = LogValues(row);
    // As the counter hands it out, which a settings number typed by hand may leave fractional.
    values[static_cast<std::size_t>(LogColumn::Id)] = id;
    ws.db().exec(LogInsertSql(), values);
}

std::int64_t TrimHistory(Workspace& ws) {
    Statement rows = ws.db().prepare("SELECT IDLOG FROM Log");
    std::int64_t count = 0;
    std::int64_t last = 0;
    while (rows.step()) {
        ++count;
        last = rows.integer(0);
    }
    if (count < 1000)
        return 0;
    // With 1200 rows and a last id of 5200, ids below 4200 go and 4200 itself stays.
    return ws.db().exec("DELETE FROM Log WHERE IDLOG < ?", {last - 1000});
}

} // namespace brendok
