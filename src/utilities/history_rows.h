// The change history as the viewer lists it: every row of Log, oldest first, its date already
// written the way a person reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

struct HistoryRow {
    std::int64_t idlog = 0; // 0 for a row whose IDLOG is blank
    std::string date;       // DATAL as "dd.MM.yyyy"; empty when blank
    std::string time;       // ORA, as the history wrote it
    std::string action;     // ACTIUNE
    std::string user;       // UTILIZATOR: the workstation and its account
};

// All rows of Log ordered by IDLOG, so the newest action comes last (rows with a blank IDLOG
// first). Throws StoreError when the table cannot be read.
std::vector<HistoryRow> HistoryRows(const Workspace& ws);

} // namespace brendok
