#include "backup/data_folder_backup.h"

#include "backup/archive_format.h"
#include "backup/archive_reader.h"
#include "engine/file_handle.h"
#include "engine/folder_lock.h"
#include "engine/folder_swap.h"
#include "engine/shared_folder.h"
#include "platform/delete_folder.h"
#include "platform/work_files.h"
#include "store/calendar.h"
#include "store/schema_update.h"
#include "text/ascii_case.h"

#include <cstdio>

namespace brendok {

namespace fs = std::filesystem;

namespace {

bool HasExtension(const fs::path& file, const char* extension) {
    return EqualsNoCase(file.extension().string(), extension);
}

void Stage(const BackupProgress& progress, const char* text) {
    if (progress.stage)
        progress.stage(text);
}

// Removes a temporary file unless it was put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path file) : m_file(std::move(file)) {}
    ~TemporaryFile() {
        std::error_code ec;
        if (!m_kept)
            fs::remove(m_file, ec);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return m_file; }
    void keep() { m_kept = true; }

private:
    fs::path m_file;
    bool m_kept = false;
};

// A name beside `target` that nothing uses.
fs::path TemporaryBeside(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const fs::path found = TempFileName(folder, "." + target.filename().string() + "-", ".tmp");
    if (found.empty())
        throw ArchiveError("Nu pot scrie in " + folder.string() + ".");
    return found;
}

// The archive read back holds exactly `files`, each whole.
void CheckWritten(const fs::path& archive, const std::vector<fs::path>& files,
                  const BackupProgress& progress) {
    Stage(progress, "Verific salvarea...");
    const ArchiveReport report = VerifyArchive(archive, progress.bytes);
    bool same = report.complete && report.members.size() == files.size();
    for (std::size_t i = 0; same && i < files.size(); ++i) {
        same = report.members[i].name == files[i].filename().string() &&
               static_cast<std::uintmax_t>(report.members[i].size) == fs::file_size(files[i]);
    }
    if (!same)
        throw ArchiveError("Salvarea scrisa nu a putut fi citita inapoi intocmai" +
                           (report.problem.empty() ? std::string() : " (" + report.problem + ")") +
                           "; salvarea anterioara a fost pastrata.");
}

std::vector<std::string> NamesOf(const std::vector<fs::path>& files) {
    std::vector<std::string> names;
    for (const fs::path& file : files)
        names.push_back(file.filename().string());
    return names;
}

// Copies the files the restore replaces into DataBAK, emptied first.
void KeepReplacedFiles(const fs::path& programFolder, const std::vector<fs::path>& files) {
    const fs::path kept = programFolder / "DataBAK";
    fs::create_directories(kept);
    for (const fs::directory_entry& entry : fs::directory_iterator(kept)) {
        std::error_code ec;
        if (!entry.is_directory(ec))
            fs::remove(entry.path(), ec);
    }
    for (const fs::path& file : files) {
        std::error_code ec; // files that cannot be copied are passed over
        fs::copy_file(file, kept / file.filename(), fs::copy_options::overwrite_existing, ec);
    }
}

} // namespace

std::vector<fs::path> DataFolderFiles(const fs::path& dataFolder) {
    std::vector<fs::path> files;
    for (fs::path& file : ListFolderFiles(dataFolder)) {
        if (!IsEngineFile(file.filename().string()) && !HasExtension(file, ".mdx"))
            files.push_back(std::move(file));
    }
    return files;
}

fs::path StageDataFolder(const fs::path& dataFolder, const fs::path& tempFolder) {
    fs::path staging = MakeWorkFolder(tempFolder, "SaveRA");
    if (staging.empty())
        return {};
    {
        // Joining the folder puts right what a writer that died left half done.
        const SharedFolder shared(dataFolder);
        WriterLock writer(*shared.lock());
        const std::vector<fs::path> files = DataFolderFiles(dataFolder);
        if (files.empty()) {
            DeleteFolder(staging);
            return {};
        }
        for (const fs::path& file : files)
            fs::copy_file(file, staging / file.filename(), fs::copy_options::overwrite_existing);
    }
    for (const fs::path& file : ListFolderFiles(staging)) {
        if (HasExtension(file, ".dbf"))
            ClearIndexFlag(file);
    }
    return staging;
}

SaveResult SaveArchive(const WorkspacePaths& paths, const fs::path& target,
                       const BackupProgress& progress) {
    Stage(progress, "Pregatesc datele...");
    const FolderRemovedAtEnd staging(StageDataFolder(paths.dataFolder, paths.tempFolder));
    if (staging.path().empty())
        return SaveResult::NothingToSave;
    const std::vector<fs::path> files = ListFolderFiles(staging.path());
    if (files.empty())
        return SaveResult::NothingToSave;
    TemporaryFile written(TemporaryBeside(target));
    Stage(progress, "Salvez datele...");
    WriteArchiveFile(files, written.path(), progress.bytes);
    CheckWritten(written.path(), files, progress);
    fs::rename(written.path(), target);
    written.keep();
    SyncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    return SaveResult::Saved;
}

RestoreReport RestoreArchive(const WorkspacePaths& paths, const fs::path& archive,
                             const BackupProgress& progress) {
    const FolderRemovedAtEnd work(MakeWorkFolder(paths.tempFolder, "GMT"));
    if (work.path().empty())
        return {RestoreResult::NoWorkFolder, {}};
    Stage(progress, "Desfac baza de date...");
    const ArchiveReport report = ExtractArchive(archive, work.path(), progress.bytes);
    std::vector<fs::path> incoming;
    for (fs::path& file : ListFolderFiles(work.path())) {
        if (!IsEngineFile(file.filename().string()))
            incoming.push_back(std::move(file));
    }
    if (!report.complete)
        return {RestoreResult::Failed, report.problem};
    if (incoming.empty())
        return {RestoreResult::Failed, "Salvarea nu contine niciun fisier."};
    const std::vector<fs::path> current = DataFolderFiles(paths.dataFolder);
    KeepReplacedFiles(paths.programFolder, current);
    SwapFolderFiles(paths.dataFolder, incoming, NamesOf(current));
    return {RestoreResult::Restored, {}};
}

fs::path ExitBackupTarget(const fs::path& folder, int day) {
    const CivilDate date = DateOfDayNumber(day);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_", date.year, date.month, date.day);
    for (int n = 0;; ++n) {
        fs::path candidate = folder / (stamp + std::to_string(n) + "." + kArchiveExtension);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
}

fs::path MakeSaveFolder(const fs::path& programFolder) {
    for (int n = 0; n <= 50; ++n) {
        const fs::path candidate = programFolder / ("SAV" + std::to_string(n));
        std::error_code ec;
        if (fs::exists(fs::symlink_status(candidate, ec)))
            DeleteFolder(candidate);
        if (!fs::exists(fs::symlink_status(candidate, ec)) && fs::create_directory(candidate, ec))
            return candidate;
    }
    return {};
}

bool IsBackupArchive(const fs::path& file) {
    return HasExtension(file, ".bdk");
}

} // namespace brendok
