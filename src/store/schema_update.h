// Bringing data folders of older versions up to date at start-up, the weekly pack of the
// tables, and the index flag that backups clear on their copies of the tables.
#pragma once

#include "store/clock.h"
#include "store/record_id.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace brendok {

class Database;
class Workspace;

// Schema version this program leaves in INDEX/VERSIUNE: (version - 1) x 10000 = 49.
inline constexpr std::int64_t kSchemaVersion = 49;

// Called with the IDCON of the charge named "Penalitati 2023" when DefCont holds one.
using ExpirePenaltiesHook = std::function<void(Workspace&, RecordId idcon)>;

// Adds the columns later versions introduced (filling them in the rows present) and renews
// the letter templates of folders older than schema version 37. Returns one line per action.
std::vector<std::string> UpdateSchema(Workspace& ws, const ExpirePenaltiesHook& expirePenalties);

// Gives Urmarire the day each act was received and the campaign that issued it, when an older
// version left them out. Returns whether it added them. Callers that work on a folder start-up
// has not seen (the command-line tool) call it before reading acts.
bool AddActFollowUpColumns(Workspace& ws);

// Whole weeks since 30 December 1899; the number changes at midnight between Friday and
// Saturday.
std::int64_t WeekNumber(const LocalTime& time);

struct PackReport {
    bool ran = false;
    std::int64_t week = 0;
    std::vector<std::string> packed;
    std::vector<std::string> problems; // "Debite: <why>" for each table that could not be packed
};

// Once a week (the first start in a new week, on any workstation of the data folder): records
// the week, then packs every table of the table list. A table that cannot be packed is
// reported and the others are still packed. `afterTable` runs after each table.
PackReport WeeklyPack(Workspace& ws, const std::function<void()>& afterTable = {});

// Removes a table's deleted records for good; throws StoreError when it cannot.
void PackTable(Database& db, const std::string& table);

// Clears the production-index byte of a .dbf file and deletes its .mdx file. Silent: a file
// that is missing or cannot be written is left alone.
void ClearIndexFlag(const std::filesystem::path& dbfFile);

} // namespace brendok
