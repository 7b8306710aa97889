// brendok-cli init: settles a folder as a data folder the way start-up does, one line of
// output per action.
#include "app/data_folder_upkeep.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "store/workspace.h"

#include <ostream>

namespace brendok::cli {

namespace {

// Follows the report in a fixed order, with a line for each table, template or counter, so a
// script can pick lines out by their opening word.
void Print(const UpkeepReport& report, std::ostream& out) {
    for (const std::string& table : report.createdTables)
        out << "created table " << table << '\n';
    out << "history: " << report.historyRowsDeleted << " old rows deleted\n";
    for (const std::string& name : report.templatesWritten)
        out << "wrote template " << name << '\n';
    for (const std::string& line : report.schemaChanges)
        out << "schema: " << line << '\n';
    out << "schema: version " << kSchemaVersion << '\n';
    // Packing and setting the counters are reported as skipped when another workstation has the
    // folder open; the early return keeps the pack and counter results from being printed.
    if (!report.alone) {
        out << "pack: skipped, another workstation is using the data folder\n";
        out << "counters: not set again, another workstation is using the data folder\n";
        return;
    }
    if (!report.pack.ran)
        out << "pack: already done in week " << report.pack.week << '\n';
    for (const std::string& table : report.pack.packed)
        out << "pack: packed " << table << '\n';
    // Tables that could not be packed are only listed; they do not change the exit status.
    for (const std::string& problem : report.pack.problems)
        out << "pack: could not pack " << problem << '\n';
    for (const ResyncedCounter& c : report.counters) {
        out << "counter " << c.name << " = " << c.value;
        // The repair is added only when there is one: a counter X at 7 prints "counter X = 7",
        // with the repair in brackets after it otherwise.
        if (!c.repair.empty())
            out << " (" << c.repair << ")";
        out << '\n';
    }
}

} // namespace

int InitCommand(const Args& args, std::ostream& out, std::ostream& err) {
    Options options(args, {"--today"});
    if (!options.ok() || options.positional().size() != 1) {
        err << "usage: brendok-cli init FOLDER [--today YYYY-MM-DD]\n";
        return 2;
    }
    // Create makes a missing folder, parents included, before the workspace is opened, so init can
    // start from nothing.
    return RunOnDataFolder(options.positional()[0], options, MissingFolder::Create, err,
                           [&](Workspace& ws, const Clock&) { Print(PrepareDataFolder(ws), out); });
}

} // namespace brendok::cli
