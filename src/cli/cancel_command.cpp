// brendok-cli cancel: undoes a collection as the register window's cancel button does, under
// the same rule: only the subscriber's most recent valid document.
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "collections/collection_documents.h"
#include "store/workspace.h"

#include <optional>
#include <ostream>
#include <stdexcept>

namespace brendok::cli {

// Parses the id before the folder is touched, so a malformed one costs only the usage text and
// status 2.
int CancelCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {"--today"});
    // The count is tested before [1] is read, so a missing IDCHIT and an unreadable one both end
    // as an empty optional.
    const std::optional<RecordId> idchit =
        options.positional().size() == 2 ? RecordId::Parse(options.positional()[1]) : std::nullopt;
    if (!options.ok() || !idchit) {
        err << "usage: brendok-cli cancel FOLDER IDCHIT [--today YYYY-MM-DD]\n";
        return 2;
    }
    // A reference into `options` is enough, because RunOnDataFolder runs the body before it
    // returns.
    const std::string& typed = options.positional()[1];
    return RunOnDataFolder(options.positional()[0], options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock&) {
                               // Each refusal leaves as an exception, which RunOnDataFolder prints
                               // on `err` with status 1; only a cancellation that was made writes
                               // to `out`.
                               switch (CancelCollection(ws, *idchit)) {
                               case Cancellation::Missing:
                                   throw std::runtime_error("no document " + typed);
                               case Cancellation::NotMostRecent:
                                   throw std::runtime_error(CancellationRefusal());
                               case Cancellation::NoSubscriber:
                                   throw std::runtime_error(NoSubscriberRefusal());
                               case Cancellation::Cancelled:
                                   out << "Incasarea/plata a fost anulata!\n";
                               }
                           });
}

} // namespace brendok::cli
