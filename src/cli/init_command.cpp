// brendok-cli init: settles a folder as a data folder the way start-up does, one line of
// output per action.
#include "app/helpers.h"
#include "billing/penalties_2023.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "store/calendar.h"
#include "store/carried_files.h"
#include "store/counters.h"
#include "store/history.h"
#include "store/schema.h"
#include "store/schema_update.h"
#include "store/workspace.h"

#include <ostream>

namespace brendok::cli {

namespace {

void Settle(Workspace& ws, std::ostream& out) {
    for (const std::string& table : CreateTables(ws))
        out << "created table " << table << '\n';
    out << "history: " << TrimHistory(ws) << " old rows deleted\n";
    for (const std::string& name : WriteMissingTemplates(ws.paths().dataFolder))
        out << "wrote template " << name << '\n';
    const auto expire = [&](Workspace& w, const std::string& idcon) {
        out << "penalties 2023: " << ExpirePenalties2023(w, idcon) << " debits of charge " << idcon
            << " re-dated or removed\n";
    };
    for (const std::string& line : UpdateSchema(ws, expire))
        out << "schema: " << line << '\n';
    out << "schema: version " << kSchemaVersion << '\n';
    const PackReport pack = WeeklyPack(ws);
    if (!pack.ran)
        out << "pack: already done in week " << pack.week << '\n';
    for (const std::string& table : pack.packed)
        out << "pack: packed " << table << '\n';
    for (const std::string& problem : pack.problems)
        out << "pack: could not pack " << problem << '\n';
    for (const auto& [counter, value] : ResyncCounters(ws))
        out << "counter " << counter << " = " << value << '\n';
}

} // namespace

int InitCommand(const Args& args, std::ostream& out, std::ostream& err) {
    Options options(args, {"--today"});
    if (!options.ok() || options.positional().size() != 1) {
        err << "usage: brendok-cli init FOLDER [--today YYYY-MM-DD]\n";
        return 2;
    }
    try {
        const std::filesystem::path folder =
            std::filesystem::absolute(options.positional()[0]).lexically_normal();
        std::filesystem::create_directories(folder);
        WorkspacePaths paths =
            WorkspacePaths::Standard(folder.parent_path(), MachineSettingsFolder());
        paths.dataFolder = folder;
        const auto clock = MakeClock(options);
        Workspace ws(paths, *clock, HistoryUser());
        Settle(ws, out);
        return 0;
    } catch (const std::exception& e) {
        err << "brendok-cli: " << e.what() << '\n';
        return 1;
    }
}

} // namespace brendok::cli
