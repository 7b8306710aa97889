/*
 * Resolves a command-line argument to an absolute archive path and unpacks that archive into a new
 * working folder. The result is handed out only when the extraction is complete and no table is
 * missing; otherwise the user is told and the caller gets nothing. The object owns the working
 * folder, so the paths it puts into the workspace settings must not be used after it is gone.
 */
#include "ui/app/opened_archive.h"

#include "backup/archive_reader.h"
#include "backup/archive_tables.h"
#include "backup/data_folder_backup.h"
#include "ui/backup/backup_progress.h"
#include "ui/progress_scope.h"
#include "ui/prompter.h"

#include <utility>

namespace brendok {

namespace fs = std::filesystem;

namespace {

// The error_code overload answers false for a missing or unreachable path instead of throwing, so
// a stray argument does not end the start.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

bool OpenedArchive::NamesFile(const std::string& argument) {
    return !argument.empty() && IsFile(argument);
}

std::optional<fs::path> OpenedArchive::Named(const std::string& argument) {
    if (!NamesFile(argument) || !IsBackupArchive(argument))
        return std::nullopt;
    // A relative argument is resolved against the current folder now, so a later change of folder
    // cannot redirect a save back to the archive.
    return fs::absolute(argument);
}

std::optional<OpenedArchive>
OpenedArchive::Open(const fs::path& archive, const fs::path& programFolder, Prompter& prompter) {
    std::optional<PrivateWorkFolder> saveFolder = MakeSaveFolder(programFolder);
    std::error_code ec;
    // create_directory also returns false when Data already exists, so unpacking only ever starts
    // in a newly made folder.
    if (!saveFolder || !fs::create_directory(saveFolder->path() / "Data", ec)) {
        prompter.ask(QStringLiteral("Deschidere Salvare"),
                     {QString(), QStringLiteral("Nu pot scrie in ") +
                                     QString::fromStdString(programFolder.string()) + " !"},
                     MessageButton::Ok, MessageKind::Error);
        return std::nullopt;
    }
    const fs::path data = saveFolder->path() / "Data";
    ArchiveReport report;
    {
        // The block ends the progress scope before a failure message can be asked below.
        ProgressScope scope;
        BackupProgress progress = ShowingBackupProgress(scope);
        progress.stage("Deschid baza de date...");
        report = ExtractArchive(archive, data, progress.bytes);
    }
    // The tables are checked only after a complete extraction; otherwise the reader's own problem
    // is shown, and an incomplete report is refused even if that text is empty.
    const std::string problem =
        report.complete ? MissingTablesProblem(report.members) : report.problem;
    if (!report.complete || !problem.empty()) {
        prompter.ask(QStringLiteral("Deschidere Salvare"),
                     {QString(),
                      QStringLiteral("Salvarea ") +
                          QString::fromStdString(archive.filename().string()) +
                          " nu poate fi deschisa intreaga!",
                      QString::fromStdString(problem)},
                     MessageButton::Ok, MessageKind::Error);
        return std::nullopt;
    }
    return OpenedArchive(archive, std::move(*saveFolder));
}

OpenedArchive::OpenedArchive(fs::path archive, PrivateWorkFolder saveFolder)
    : m_archive(std::move(archive)), m_saveFolder(std::move(saveFolder)) {}

// Only these two paths change; the others keep the values settled earlier.
void OpenedArchive::applyTo(WorkspacePaths& paths) const {
    paths.programFolder = m_saveFolder.path();
    paths.dataFolder = m_saveFolder.path() / "Data";
}

// Only the file name is shown, in capitals: /home/ana/mai.bdk gives "Lucru in salvarea: MAI.BDK."
QString OpenedArchive::workModeText() const {
    return QStringLiteral("Lucru in salvarea: ") +
           QString::fromStdString(m_archive.filename().string()).toUpper() + QStringLiteral(".");
}

} // namespace brendok
