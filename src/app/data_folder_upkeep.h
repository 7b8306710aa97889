// What every start does to the data folder before the main window opens: create missing
// tables, trim the history, write missing templates, bring older tables up to date, pack once
// a week and set the identifier counters from the tables.
#pragma once

#include "store/counters.h"
#include "store/schema_update.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brendok {

class Workspace;

struct UpkeepReport {
    std::vector<std::string> createdTables;
    std::int64_t historyRowsDeleted = 0;
    std::vector<std::string> templatesWritten;
    // Why an older version's receipt template could not be carried over; empty when it was,
    // or when there was none.
    std::vector<std::string> olderTemplateNotice;
    std::vector<std::string> schemaChanges;
    // The pack and the counters need the folder to themselves; when another workstation is
    // working they wait for a later start.
    bool alone = false;
    PackReport pack;
    std::vector<ResyncedCounter> counters;
};

struct UpkeepHooks {
    std::function<void()> beforePack; // the pack is about to start (9 tables)
    std::function<void()> afterTable; // one table of the weekly pack is done
};

UpkeepReport PrepareDataFolder(Workspace& ws, const UpkeepHooks& hooks = {});

} // namespace brendok
