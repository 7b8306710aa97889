// brendok-cli totals: what one subscriber owes at a day, as the register window shows it.
#include "billing/penalties.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "store/workspace.h"

#include <optional>
#include <ostream>

namespace brendok::cli {

namespace {

// A label shows its figure only when it is above 0.
std::string Shown(Money value) {
    return value.cents() > 0 ? value.text() : "0";
}

} // namespace

int TotalsCommand(const Args& args, std::ostream& out, std::ostream& err) {
    Options options(args, {"--today"});
    const std::optional<RecordId> idab =
        options.positional().size() == 2 ? RecordId::Parse(options.positional()[1]) : std::nullopt;
    if (!options.ok() || !idab) {
        err << "usage: brendok-cli totals FOLDER IDAB [--today YYYY-MM-DD]\n";
        return 2;
    }
    return RunOnDataFolder(options.positional()[0], options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock& clock) {
                               const Totals t = ComputeTotals(ws, *idab, clock.today());
                               out << "debit\tpenalitati\tavans\ttotal\n"
                                   << Shown(t.debt) << '\t' << Shown(Money::FromLei(t.penalties))
                                   << '\t' << Shown(t.advance) << '\t' << t.total.text() << '\n';
                           });
}

} // namespace brendok::cli
