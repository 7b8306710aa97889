// brendok-cli debit-run: the monthly debit run the program makes at start-up, on a given day.
#include "billing/debit_run.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "store/workspace.h"

#include <ostream>

namespace brendok::cli {

// The run itself takes no day: --today reaches it through the clock that RunOnDataFolder builds
// into the workspace. A missing folder is refused and not created.
int DebitRunCommand(const Args& args, std::ostream& out, std::ostream& err) {
    Options options(args, {"--today"});
    if (!options.ok() || options.positional().size() != 1) {
        err << "usage: brendok-cli debit-run FOLDER [--today YYYY-MM-DD]\n";
        return 2;
    }
    return RunOnDataFolder(options.positional()[0], options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock&) {
                               const DebitRunResult result = RunMonthlyDebits(ws);
                               // Printed after the run has returned, so a failure leaves `out`
                               // empty and ends with status 1.
                               out << result.debits << " debits for " << result.subscriptions
                                   << " subscriptions\n";
                           });
}

} // namespace brendok::cli
