// brendok-cli act: the filled letter of one enforcement act, as the enforcement window prints
// it, written to a file instead of being opened.
#include "app/admin_operations.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "enforcement/act_letter.h"
#include "enforcement/acts.h"
#include "store/workspace.h"

#include <optional>
#include <ostream>
#include <stdexcept>

namespace brendok::cli {

int ActCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {"--out", "--today"});
    const Args& p = options.positional();
    const std::optional<RecordId> idurm = p.size() == 2 ? RecordId::Parse(p[1]) : std::nullopt;
    if (!options.ok() || !idurm || !options.value("--out")) {
        err << "usage: brendok-cli act FOLDER IDURM --out FILE.rtf\n";
        return 2;
    }
    const std::filesystem::path target = std::filesystem::absolute(*options.value("--out"));
    return RunOnDataFolder(p[0], options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock&) {
                               const std::optional<Act> act = ReadAct(ws, *idurm);
                               if (!act)
                                   throw std::runtime_error("no act " + p[1]);
                               WriteActLetter(ws, LoadSettings(ws, {}), *act, target);
                               out << target.string() << '\n';
                           });
}

} // namespace brendok::cli
