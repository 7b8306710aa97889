// brendok-cli debit-run: the monthly debit run the program makes at start-up, on a given day.
#include "app/helpers.h"
#include "billing/debit_run.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "store/workspace.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>

namespace brendok::cli {

int DebitRunCommand(const Args& args, std::ostream& out, std::ostream& err) {
    Options options(args, {"--today"});
    if (!options.ok() || options.positional().size() != 1) {
        err << "usage: brendok-cli debit-run FOLDER [--today YYYY-MM-DD]\n";
        return 2;
    }
    try {
        const std::filesystem::path folder =
            std::filesystem::absolute(options.positional()[0]).lexically_normal();
        if (!std::filesystem::is_directory(folder))
            throw std::runtime_error(folder.string() + " is not a folder");
        WorkspacePaths paths =
            WorkspacePaths::Standard(folder.parent_path(), MachineSettingsFolder());
        paths.dataFolder = folder;
        const auto clock = MakeClock(options);
        Workspace ws(paths, *clock, HistoryUser());
        const DebitRunResult result = RunMonthlyDebits(ws);
        out << result.debits << " debits for " << result.subscriptions << " subscriptions\n";
        return 0;
    } catch (const std::exception& e) {
        err << "brendok-cli: " << e.what() << '\n';
        return 1;
    }
}

} // namespace brendok::cli
