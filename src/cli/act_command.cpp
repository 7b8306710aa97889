// brendok-cli act: the filled letter of one enforcement act, as the enforcement window prints
// it, written to a file instead of being opened. Like every print it is made in the run's own
// working folder and copied where asked once whole.
#include "app/admin_operations.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/delivery.h"
#include "cli/options.h"
#include "enforcement/act_letter.h"
#include "enforcement/acts.h"
#include "engine/store_error.h"
#include "platform/work_files.h"
#include "store/schema_update.h"
#include "store/user_message.h"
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
                               // A folder no newer run has seen lacks the delivery day.
                               AddActFollowUpColumns(ws);
                               const std::optional<Act> act = ReadAct(ws, *idurm);
                               if (!act)
                                   throw std::runtime_error("no act " + p[1]);
                               const std::filesystem::path letter =
                                   TempFileName(ws.paths().tempFolder, "Executare", ".rtf");
                               if (letter.empty())
                                   throw UserMessage("Nu pot crea un fisier nou in " +
                                                     ws.paths().tempFolder.string() + ".");
                               WriteActLetter(ws, LoadSettings(ws, {}), *act, letter);
                               Deliver(ws, letter, false, target, out);
                           });
}

} // namespace brendok::cli
