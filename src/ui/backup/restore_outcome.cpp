#include "ui/backup/restore_outcome.h"

#include "backup/data_folder_backup.h"
#include "ui/backup/backup_progress.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

namespace brendok {

bool RestoreShowingOutcome(AppContext& ctx, const std::filesystem::path& archive) {
    RestoreReport report;
    QString notices;
    RunShowingErrors(ctx.prompter, QStringLiteral("Restaurarea nu a fost facuta"), [&] {
        ProgressScope scope;
        report = RestoreArchive(ctx.ws.paths(), archive, ShowingBackupProgress(scope, &notices));
    });
    switch (report.result) {
    case RestoreResult::Restored:
        ctx.prompter.Mesaj(QStringLiteral("Informatie"),
                           QStringLiteral("Restaurare incheiata cu succes !\r\nVa rog sa "
                                          "porniti programul din nou !") +
                               notices,
                           kOk, kInformation);
        return true;
    case RestoreResult::NoWorkFolder:
        ctx.prompter.Mesaj(QStringLiteral("Incarcare date"),
                           QStringLiteral("\rNu pot scrie pe harddisk!"), kOk, kError);
        break;
    case RestoreResult::Failed:
        ctx.prompter.Mesaj(
            QStringLiteral("Restaurare date"),
            QStringLiteral("Restaurare esuata!") +
                (report.problem.empty() ? QString() : QStringLiteral("\r") + Q(report.problem)),
            kOk, kError);
        break;
    }
    return false;
}

} // namespace brendok
