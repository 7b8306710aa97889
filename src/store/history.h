// The change history: one row of Log for every change a user makes, trimmed at start-up to
// about the newest thousand rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brendok {

class Workspace;

// Appends one history row: the next IDLOG, today, the time "HH:MM:SS", the description
// (stored as given; the column keeps 120 characters) and the history user (16 characters).
void WriteHistory(Workspace& ws, std::string_view description);

// With 1000 rows or more, deletes the rows whose IDLOG lies more than 1000 below the IDLOG of
// the last stored row. Returns how many rows it deleted.
std::int64_t TrimHistory(Workspace& ws);

// The time of day as the history writes it.
std::string TimeText(int secondOfDay);

} // namespace brendok
