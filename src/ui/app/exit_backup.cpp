/*
 * Writes the closing copy of the data and tells the user how it went. SaveOnExit first has the
 * target chosen, which may create the auto-save folder, then archives the workspace's paths there
 * while a progress display follows. An exception on the way is turned into a line of text, so each
 * outcome ends in one message and none of the std::exception errors reach the caller.
 */
#include "ui/app/exit_backup.h"

#include "backup/data_folder_backup.h"
#include "ui/backup/backup_progress.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"

#include <QDir>

namespace brendok {

namespace fs = std::filesystem;

namespace {

fs::path ExitTarget(AppContext& ctx, const fs::path& openedArchive) {
    if (!openedArchive.empty())
        return openedArchive;
    const fs::path folder = ctx.admin.autoSaveFolder;
    // The folder may have been removed since it was set; an existing one is left as it is.
    fs::create_directories(folder);
    return ExitBackupTarget(folder, ctx.ws.clock().today());
}

} // namespace

void SaveOnExit(AppContext& ctx, const fs::path& openedArchive) {
    QStringList reason;
    SaveResult result = SaveResult::NothingToSave;
    fs::path target;
    try {
        ProgressScope scope;
        target = ExitTarget(ctx, openedArchive);
        result = SaveArchive(ctx.ws.paths(), target, ShowingBackupProgress(scope));
    } catch (const std::exception& e) {
        reason << QString::fromStdString(e.what());
    }
    // The result starts as NothingToSave, so an exception before the assignment also lands here.
    if (result != SaveResult::Saved) {
        ctx.prompter.ask(QStringLiteral("Salvare date"),
                         QStringList{QString(), "Eroare la salvare! Nu am putut salva."} + reason,
                         MessageButton::Ok, MessageKind::Error);
        return;
    }
    // The copy taken on closing is only worth something if the clerk knows where it is.
    const QString file = QString::fromStdString(target.string());
    ctx.prompter.ask(QStringLiteral("Salvare date"),
                     {QString(), "Copia datelor a fost salvata in", QDir::toNativeSeparators(file)},
                     MessageButton::Ok, MessageKind::Information);
}

} // namespace brendok
