// The remote backup window's work on the copies kept on the service: sending one, listing
// them, deleting one and bringing one back in place of the data.
#include "backup/data_folder_backup.h"
#include "remote/stored_backups.h"
#include "text/clean_text.h"
#include "text/utf8_text.h"
#include "ui/backup/backup_progress.h"
#include "ui/backup/restore_outcome.h"
#include "ui/progress_scope.h"
#include "ui/remote/remote_backup_window.h"
#include "ui/remote/remote_panels.h"
#include "ui/show_errors.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <system_error>

namespace brendok {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kMaxNoteCharacters = 120;

// A missing file is no error for fs::remove, and the error code overload does not throw for a file
// that cannot be deleted. Such a file stays behind and the caller goes on.
void RemoveIfThere(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

} // namespace

// Takes the text from m_askNote when it is set, otherwise from the dialog. A cancelled dialog and
// an empty note both become "***", so the command in sendBackup carries some text in either case.
std::string RemoteBackupWindow::noteForBackup() {
    std::optional<QString> typed;
    if (m_askNote) {
        typed = m_askNote();
    } else {
        bool ok = false;
        const QString text =
            QInputDialog::getText(this, QStringLiteral("Transmitere salvare"),
                                  QStringLiteral("Observatii"), QLineEdit::Normal, QString(), &ok);
        if (ok)
            typed = text;
    }
    std::string note = CleanText(typed.value_or(QString()).toStdString());
    if (note.empty())
        note = "***";
    return std::string(FirstCharacters(note, kMaxNoteCharacters));
}

// Puts the data into one working file, sends it behind /PUT_FILE and deletes it again. The false
// it returns gives no cause; saveBackup turns it into one general message.
bool RemoteBackupWindow::sendBackup() {
    const fs::path srv = tempFile("Srv");
    std::error_code error;
    // A leftover from an earlier run must go first: fs::copy_file below fails on an existing
    // target. When there is none, error stays clear and the work goes on.
    fs::remove(srv, error);
    if (error)
        return false;
    std::string note;
    if (m_archive.isEmpty()) {
        note = noteForBackup();
        SaveResult saved = SaveResult::NothingToSave;
        const bool ok =
            RunShowingErrors(m_ctx.prompter, QStringLiteral("Salvarea nu a fost facuta"), [&] {
                ProgressScope scope;
                saved = SaveArchive(m_ctx.ws.paths(), srv, ShowingBackupProgress(scope));
            });
        // Both tests are needed, as SaveArchive can end normally with a result other than Saved.
        if (!ok || saved != SaveResult::Saved)
            return false;
    } else {
        note = "Salvare la inchiderea programului.";
        // The archive given to prepare is copied rather than sent itself, so the deletions below
        // touch only the copy.
        fs::copy_file(m_archive.toStdString(), srv, error);
        if (error)
            return false;
    }
    const auto answer = request({"/PUT_FILE " + note}, {srv});
    // The order matters: readAnswer may only run on an answer that came, and it is also what shows
    // the service's messages.
    if (!answer || readAnswer(*answer).passwordWrong) {
        RemoveIfThere(srv);
        return false;
    }
    SetProgressStage(m_progressText, m_progressBar, QStringLiteral("Terminat."), 4);
    // Must follow SetProgressStage, which sets the bar back to 0. With range 4 the scale is 1, so
    // position 4 fills the bar.
    SetProgressAt(m_progressBar, 4);
    RemoveIfThere(srv);
    return true;
}

// Closes the window only when an archive was handed to prepare; after a copy made by hand it stays
// open for more work.
void RemoteBackupWindow::saveBackup() {
    if (!sendBackup()) {
        m_ctx.prompter.ask(QStringLiteral("Salvare pe server"),
                           {QString(), "Salvarea nu s-a facut!"}, MessageButton::Ok,
                           MessageKind::Error);
        return;
    }
    if (!m_archive.isEmpty())
        accept();
}

// Reads the list from the file in the Temp folder, without a request. The old list is cleared
// first, so a failed read does not leave earlier copies selectable. Grid rows and m_backups share
// their indexes, which deleting and restoring depend on.
void RemoteBackupWindow::showBackups(int currentRow) {
    m_backups.clear();
    RunShowingErrors(m_ctx.prompter, QStringLiteral("Lista salvarilor nu poate fi citita"), [&] {
        m_backups = remote::ReadStoredBackups(tempFile(remote::kStoredBackupsFile));
    });
    FillBackupGrid(m_list, m_backups, currentRow);
    m_loadSB->setEnabled(!m_backups.empty());
    m_delSB->setEnabled(!m_backups.empty());
}

void RemoteBackupWindow::listBackups() {
    setEnabled(false);
    const auto answer = request({"/GET_STOC"});
    // Enabled again before the answer is examined, so that the early return cannot leave the
    // window disabled.
    setEnabled(true);
    if (!answer || readAnswer(*answer).passwordWrong)
        return;
    ShowPanels(QStringLiteral("00101"));
    showBackups(0);
}

void RemoteBackupWindow::leaveBackupList() {
    m_backups.clear();
    m_list->setRowCount(0);
    RemoveIfThere(tempFile(remote::kStoredBackupsFile));
    ShowPanels(QStringLiteral("00110"));
}

void RemoteBackupWindow::deleteSelectedBackup() {
    const int row = m_list->currentRow();
    // currentRow() is -1 when nothing is selected. The range is tested first, so the question
    // appears only for a row that exists.
    if (row < 0 || row >= static_cast<int>(m_backups.size()) ||
        m_ctx.prompter.ask(QStringLiteral("Stergere Salvare"),
                           {QString(), "Doriti sa stergeti salvarea selectata?"}, kYesNo,
                           MessageKind::Warning) != MessageAnswer::Yes)
        return;
    const std::int64_t id = m_backups[static_cast<std::size_t>(row)].id;
    const auto answer = request({"/DEL " + std::to_string(id)});
    if (!answer || readAnswer(*answer).passwordWrong)
        return;
    RunShowingErrors(m_ctx.prompter, QStringLiteral("Lista salvarilor nu poate fi scrisa"), [&] {
        // Dropping the row from the local file spares a second /GET_STOC; showBackups then reads
        // that file again.
        remote::DeleteStoredBackupRow(tempFile(remote::kStoredBackupsFile), id);
    });
    // -1 makes FillBackupGrid select the last row: with 3 copies left, row 2.
    showBackups(-1);
}

void RemoteBackupWindow::restoreSelectedBackup() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_backups.size()) ||
        m_ctx.prompter.ask(QStringLiteral("Incarcare date"),
                           {QString(), "Doriti sa inlocuim datele cu cele din Salvarea selectata?"},
                           kYesNo, MessageKind::Warning) != MessageAnswer::Yes)
        return;
    // The id is turned into text before the request because m_backups is cleared below, while the
    // id still names the fetched file.
    const std::string id = std::to_string(m_backups[static_cast<std::size_t>(row)].id);
    const auto answer = request({"/GET_FILE " + id});
    if (!answer || readAnswer(*answer).passwordWrong)
        return;
    m_backups.clear();
    m_list->setRowCount(0);
    RemoveIfThere(tempFile(remote::kStoredBackupsFile));
    const fs::path fetched = tempFile(id);
    // Set before accept() ends exec(), because ShowRemoteBackup returns this value. After a failed
    // restore the window stays open.
    m_restored = RestoreShowingOutcome(m_ctx, fetched);
    RemoveIfThere(fetched);
    if (m_restored)
        accept();
}

} // namespace brendok
