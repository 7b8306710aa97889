#include "ui/app/opened_archive.h"

#include "backup/archive_reader.h"
#include "backup/data_folder_backup.h"
#include "platform/delete_folder.h"
#include "ui/backup/backup_progress.h"
#include "ui/progress_scope.h"
#include "ui/prompter.h"

namespace brendok {

namespace fs = std::filesystem;

namespace {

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
    return fs::absolute(argument);
}

std::optional<OpenedArchive>
OpenedArchive::Open(const fs::path& archive, const fs::path& programFolder, Prompter& prompter) {
    const fs::path saveFolder = MakeSaveFolder(programFolder);
    std::error_code ec;
    if (saveFolder.empty() || !fs::create_directory(saveFolder / "Data", ec)) {
        prompter.Mesaj(QStringLiteral("Deschidere Salvare"),
                       QStringLiteral("\rNu pot scrie in ") +
                           QString::fromStdString(programFolder.string()) + QStringLiteral(" !"),
                       kOk, kError);
        if (!saveFolder.empty())
            DeleteFolder(saveFolder);
        return std::nullopt;
    }
    OpenedArchive opened(archive, saveFolder);
    ArchiveReport report;
    {
        ProgressScope scope;
        BackupProgress progress = ShowingBackupProgress(scope);
        progress.stage("Deschid baza de date...");
        report = ExtractArchive(archive, saveFolder / "Data", progress.bytes);
    }
    if (!report.complete) {
        prompter.Mesaj(QStringLiteral("Deschidere Salvare"),
                       QStringLiteral("\rSalvarea ") +
                           QString::fromStdString(archive.filename().string()) +
                           QStringLiteral(" nu poate fi deschisa intreaga!\r") +
                           QString::fromStdString(report.problem),
                       kOk, kError);
        return std::nullopt;
    }
    return opened;
}

OpenedArchive::OpenedArchive(fs::path archive, fs::path saveFolder)
    : m_archive(std::move(archive)), m_saveFolder(std::move(saveFolder)) {}

OpenedArchive::OpenedArchive(OpenedArchive&& other) noexcept
    : m_archive(std::move(other.m_archive)), m_saveFolder(std::exchange(other.m_saveFolder, {})) {}

OpenedArchive& OpenedArchive::operator=(OpenedArchive&& other) noexcept {
    if (this != &other) {
        if (!m_saveFolder.empty())
            DeleteFolder(m_saveFolder);
        m_archive = std::move(other.m_archive);
        m_saveFolder = std::exchange(other.m_saveFolder, {});
    }
    return *this;
}

OpenedArchive::~OpenedArchive() {
    if (!m_saveFolder.empty())
        DeleteFolder(m_saveFolder);
}

void OpenedArchive::applyTo(WorkspacePaths& paths) const {
    paths.programFolder = m_saveFolder;
    paths.dataFolder = m_saveFolder / "Data";
}

QString OpenedArchive::workModeText() const {
    return QStringLiteral("Lucru in salvarea: ") +
           QString::fromStdString(m_archive.filename().string()).toUpper() + QStringLiteral(".");
}

} // namespace brendok
