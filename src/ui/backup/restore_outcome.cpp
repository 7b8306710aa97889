/*
 * Runs a restore under the progress pop-up and turns its report into one message for the user. The
 * notices gathered along the way are added to the success message only, and the returned value is
 * true for that case alone, because the caller must then end the program.
 */
#include "ui/backup/restore_outcome.h"

#include "backup/data_folder_backup.h"
#include "ui/backup/backup_progress.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

namespace brendok {

bool RestoreShowingOutcome(AppContext& ctx, const std::filesystem::path& archive) {
    RestoreReport report;
    QStringList notices;
    RunShowingErrors(ctx.prompter, QStringLiteral("Restaurarea nu a fost facuta"), [&] {
        ProgressScope scope;
        report = RestoreArchive(ctx.ws.paths(), archive, ShowingBackupProgress(scope, &notices));
    });
    // A result outside these cases shows no message here and counts as not restored.
    switch (report.result) {
    case RestoreResult::Restored:
        ctx.prompter.ask(QStringLiteral("Informatie"),
                         QStringList{"Restaurare incheiata cu succes !",
                                     "Va rog sa porniti programul din nou !"} +
                             notices,
                         MessageButton::Ok, MessageKind::Information);
        return true;
    case RestoreResult::NoWorkFolder:
        ctx.prompter.ask(QStringLiteral("Incarcare date"), {QString(), "Nu pot scrie pe harddisk!"},
                         MessageButton::Ok, MessageKind::Error);
        break;
    case RestoreResult::Failed:
        // The second line appears only when the report names a problem, so an empty one does not
        // leave a blank line.
        ctx.prompter.ask(QStringLiteral("Restaurare date"),
                         report.problem.empty()
                             ? QStringList{"Restaurare esuata!"}
                             : QStringList{"Restaurare esuata!", Q(report.problem)},
                         MessageButton::Ok, MessageKind::Error);
        break;
    }
    return false;
}

} // namespace brendok
