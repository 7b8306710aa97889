/*
 * Lets the user save the data folder to an archive, restore it from one, or go on to a remote
 * backup through a handler set from outside. Each button leads to a slot that asks its questions
 * while the window is still open, hides it, does the work and ends the dialog with reject(). The
 * dialog's own result is therefore meaningless: the outcome travels in m_restored, which
 * ShowBackupWindow clears before the dialog runs and returns afterwards. The folder of the last
 * copy is kept in a local setting and offers the starting point for both file dialogs.
 */
#include "ui/backup/backup_window.h"

#include "backup/data_folder_backup.h"
#include "store/settings.h"
#include "ui/backup/backup_progress.h"
#include "ui/backup/restore_outcome.h"
#include "ui/key_navigation.h"
#include "ui/progress_scope.h"
#include "ui/screen_fit.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

namespace brendok {

namespace {

constexpr const char* kArchiveSuffix = ".bdk";

// The workstation remembers where its last copy went: the restore dialog opens there.
constexpr const char* kBackupSection = "Salvari";
constexpr const char* kLastFolderKey = "UltimulFolder";

Desktop::FileChoice SaveChoice(const QString& folder) {
    return {QStringLiteral("Unde salvam datele ?"), QStringLiteral("Salvare Ordanix (*.bdk)"),
            QStringLiteral("bdk"), folder};
}

Desktop::FileChoice OpenChoice(const QString& folder) {
    return {QStringLiteral("Indicati o salvare Ordanix!"),
            QStringLiteral("Salvare Ordanix (*.bdk)"), QStringLiteral("bdk"), folder};
}

// Folders compared as the user means them: the same folder however it is written.
QString FolderKey(const QString& folder) {
    // An existing folder is resolved through links and relative parts; canonicalFilePath gives an
    // empty text for a missing one, so that is only tidied: "/srv/x/../Date" becomes "/SRV/DATE".
    // The capitals make names that differ only in case compare as equal.
    const QFileInfo info(folder);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(folder);
    return path.toUpper();
}

std::filesystem::path PathOf(const QString& file) {
    return std::filesystem::path(file.toStdString());
}

QString FolderText(const std::filesystem::path& folder) {
    return QString::fromStdString(folder.string());
}

QPushButton* AddButton(QVBoxLayout* layout, const QString& name, const QString& caption,
                       QStyle::StandardPixmap icon) {
    // Created without a parent: adding it to the window's layout gives it one, and with it an
    // owner.
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setIcon(button->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setMinimumSize(340, 48);
    layout->addWidget(button);
    return button;
}

} // namespace

BackupWindow::BackupWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Copie - inlocuieste baza de date"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    m_save = AddButton(layout, QStringLiteral("SaveBut"),
                       QStringLiteral("Salveaza o copie a datelor"), QStyle::SP_DialogSaveButton);
    m_load = AddButton(layout, QStringLiteral("LoadBut"),
                       QStringLiteral("Incarca o salvare anterioara"), QStyle::SP_DialogOpenButton);
    m_remote =
        AddButton(layout, QStringLiteral("ServBut"),
                  QStringLiteral("Copie / Recupereaza date la Distanta"), QStyle::SP_DriveNetIcon);
    // Stays hidden until setRemoteHandler supplies something to open.
    m_remote->hide();
    // Its size follows its buttons (the remote one may come and go); it opens centred.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitOnShow(this);
    connect(m_save, &QPushButton::clicked, this, &BackupWindow::saveCopy);
    connect(m_load, &QPushButton::clicked, this, &BackupWindow::restoreCopy);
    connect(m_remote, &QPushButton::clicked, this, &BackupWindow::openRemoteBackup);
    InstallEnterEscNavigation(this);
}

// An empty function is accepted too: it hides the button again and stops the question about the
// server after a save.
void BackupWindow::setRemoteHandler(std::function<bool(const QString&)> open) {
    m_openRemote = std::move(open);
    m_remote->setVisible(static_cast<bool>(m_openRemote));
}

void BackupWindow::setWorkingOnArchive(bool working) {
    m_load->setEnabled(!working);
}

bool BackupWindow::ShowBackupWindow() {
    // The window can be shown several times, so the answer of an earlier showing must not be
    // returned again when the user just closes this one.
    m_restored = false;
    exec();
    return m_restored;
}

// True when the file would land directly in the data folder or the local data folder. The user has
// been told by then, so the caller only has to stop.
bool BackupWindow::refusedFolder(const QString& file) {
    const QString folder = FolderKey(QFileInfo(file).absolutePath());
    const WorkspacePaths& paths = m_ctx.ws.paths();
    if (folder != FolderKey(FolderText(paths.dataFolder)) &&
        folder != FolderKey(FolderText(paths.localDataFolder)))
        return false;
    m_ctx.prompter.ask(QStringLiteral("Salvare date"), {QString(), "Nu puteti salva aici!"},
                       MessageButton::Ok, MessageKind::Error);
    return true;
}

QString WithArchiveSuffix(const QString& file) {
    // "copie_18.12.2026" has a suffix for the file dialog ("2026"), so it adds none: the copy
    // must still end in ".bdk", or the restore dialog would never show it.
    if (file.isEmpty() || file.endsWith(QLatin1String(kArchiveSuffix), Qt::CaseInsensitive))
        return file;
    return file + QLatin1String(kArchiveSuffix);
}

QString BackupWindow::lastFolder() const {
    return QString::fromStdString(ReadLocalSetting(m_ctx.ws, kBackupSection, kLastFolderKey));
}

// A cancelled dialog gives an empty name, which WithArchiveSuffix leaves empty so that it can be
// recognised here. Cancelling, a refused folder or a declined replacement all return with the
// window still open for another try.
void BackupWindow::saveCopy() {
    const QString file =
        WithArchiveSuffix(m_ctx.desktop.ChooseFileToSave(this, SaveChoice(lastFolder())));
    if (file.isEmpty() || refusedFolder(file))
        return;
    // Checked on the final name, since the suffix may have been added after the file dialog
    // closed: "copie" chosen there can mean an existing "copie.bdk".
    if (QFileInfo::exists(file) &&
        m_ctx.prompter.ask(QStringLiteral("Atentionare"),
                           {QString(), QStringLiteral("Vreti sa inlocuiti salvarea ") + file + "?"},
                           kYesNo, MessageKind::Warning) != MessageAnswer::Yes)
        return;
    hide();
    saveTo(file);
}

// Writes the archive under the progress pop-up, closes the window and reports. An error raised by
// the save is shown by RunShowingErrors, so nothing more is said when it returns false;
// NothingToSave comes back as an ordinary result and needs its own message.
void BackupWindow::saveTo(const QString& file) {
    SaveResult result = SaveResult::NothingToSave;
    const bool ok =
        RunShowingErrors(m_ctx.prompter, QStringLiteral("Salvarea nu a fost facuta"), [&] {
            // Lives only inside the lambda, so the pop-up's scope has ended before the messages
            // below are asked.
            ProgressScope scope;
            result = SaveArchive(m_ctx.ws.paths(), PathOf(file),
                                 ShowingBackupProgress(scope, &m_notices));
        });
    // Only asks the dialog to end: exec() returns once this slot has finished, so a value that
    // afterSave still puts in m_restored reaches ShowBackupWindow.
    reject();
    if (!ok)
        return;
    if (result == SaveResult::NothingToSave) {
        m_ctx.prompter.ask(QStringLiteral("Salvare"), {QString(), "Nu pot scrie pe harddisk!!"},
                           MessageButton::Ok, MessageKind::Error);
        return;
    }
    afterSave(file);
}

void BackupWindow::afterSave(const QString& file) {
    const QFileInfo saved(file);
    // Where the copy went matters more than that it went: the clerk must find it again.
    try {
        WriteLocalSetting(m_ctx.ws, kBackupSection, kLastFolderKey,
                          QDir::toNativeSeparators(saved.absolutePath()).toStdString());
    } catch (const std::exception&) {
        // A program folder that cannot be written only costs the remembered folder.
    }
    // Taking the notices out with exchange empties the member, so the next save does not repeat
    // them in its own message.
    m_ctx.prompter.ask(QStringLiteral("Informatie"),
                       QStringList{QString(), "Salvare incheiata cu succes !",
                                   "Fisierul: " + saved.fileName(),
                                   "Folderul: " + QDir::toNativeSeparators(saved.absolutePath())} +
                           std::exchange(m_notices, {}),
                       MessageButton::Ok, MessageKind::Information);
    // Asked only when a handler is set. The fresh archive is handed over to be sent, but the
    // remote window can also restore data, hence its answer goes into m_restored.
    if (m_openRemote &&
        m_ctx.prompter.ask(QStringLiteral("Copie la Distanta"),
                           {QString(), "Doriti sa transmiteti salvarea si pe Server?"}, kYesNo,
                           MessageKind::Confirmation) == MessageAnswer::Yes)
        m_restored = m_openRemote(file);
}

// Warns that the current data will be replaced before a file is even chosen; declining or choosing
// no file leaves the window open. After an attempt the window closes whatever the outcome, and
// only m_restored tells the caller whether the program must end.
void BackupWindow::restoreCopy() {
    if (m_ctx.prompter.ask(QStringLiteral("Incarcare date"),
                           {"Prin preluarea datelor dintr-o salvare anterioara,",
                            "se sterg datele curente si sunt inlocuite cu cele din salvare!",
                            "Continuam operatiunea?"},
                           kYesNo, MessageKind::Warning) != MessageAnswer::Yes)
        return;
    const QString file = m_ctx.desktop.ChooseFileToOpen(this, OpenChoice(lastFolder()));
    if (file.isEmpty())
        return;
    hide();
    m_restored = RestoreShowingOutcome(m_ctx, PathOf(file));
    reject();
}

void BackupWindow::openRemoteBackup() {
    hide();
    if (m_openRemote)
        m_restored = m_openRemote(QString());
    reject();
}

} // namespace brendok
