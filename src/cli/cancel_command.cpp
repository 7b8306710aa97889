// brendok-cli cancel: undoes a collection as the register window's cancel button does, under
// the same rule: only the subscriber's most recent valid document.
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "collections/collection_documents.h"
#include "engine/field_codec.h"
#include "store/workspace.h"

#include <ostream>
#include <stdexcept>

namespace brendok::cli {

namespace {

// The window's messages begin with a line break that only spaces them in the dialog.
std::string MessageText(std::string text) {
    if (!text.empty() && text.front() == '\r')
        text.erase(0, 1);
    return text;
}

} // namespace

int CancelCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {"--today"});
    Decimal idchit;
    if (!options.ok() || options.positional().size() != 2 ||
        !ParseDecimal(options.positional()[1], idchit) || idchit.scale != 0) {
        err << "usage: brendok-cli cancel FOLDER IDCHIT [--today YYYY-MM-DD]\n";
        return 2;
    }
    const std::string id = options.positional()[1];
    return RunOnDataFolder(options.positional()[0], options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock&) {
                               switch (CancelCollection(ws, id)) {
                               case Cancellation::Missing:
                                   throw std::runtime_error("no document " + id);
                               case Cancellation::NotMostRecent:
                                   throw std::runtime_error(MessageText(CancellationRefusal()));
                               case Cancellation::Cancelled:
                                   out << "Incasarea/plata a fost anulata!\n";
                               }
                           });
}

} // namespace brendok::cli
