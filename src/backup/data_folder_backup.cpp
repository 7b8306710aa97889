#include "backup/data_folder_backup.h"

#include "backup/archive_format.h"
#include "backup/archive_reader.h"
#include "backup/archive_tables.h"
#include "backup/unfollowed_files.h"
#include "engine/file_handle.h"
#include "engine/folder_leftovers.h"
#include "engine/folder_lock.h"
#include "engine/folder_swap.h"
#include "engine/shared_folder.h"
#include "engine/store_error.h"
#include "platform/delete_folder.h"
#include "platform/work_files.h"
#include "store/calendar.h"
#include "store/schema_update.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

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

// Gives each unpacked file the name of its counterpart among the data folder's files (letter
// case aside), so that the archive replaces it under the folder's own spelling: no two files
// stand for one table, and open connections find their tables where they were. Returns the
// counterparts, which the restore replaces.
std::vector<fs::path> TakeFolderSpelling(std::vector<fs::path>& incoming,
                                         const std::vector<fs::path>& current) {
    std::vector<fs::path> replaced;
    for (fs::path& file : incoming) {
        const std::string name = file.filename().string();
        const auto counterpart = std::find_if(current.begin(), current.end(), [&](const auto& c) {
            return EqualsNoCase(c.filename().string(), name);
        });
        if (counterpart == current.end())
            continue;
        replaced.push_back(*counterpart);
        if (counterpart->filename() != file.filename()) {
            fs::path renamed = file.parent_path() / counterpart->filename();
            fs::rename(file, renamed);
            file = std::move(renamed);
        }
    }
    return replaced;
}

std::vector<std::string> FileNamesOf(const std::vector<fs::path>& files) {
    std::vector<std::string> names;
    for (const fs::path& file : files)
        names.push_back(file.filename().string());
    return names;
}

void Notify(const BackupProgress& progress, const std::string& text) {
    if (progress.notice)
        progress.notice(text);
}

// A free name beside DataBAK for what stood at its place.
fs::path AsideName(const fs::path& kept) {
    for (int n = 1;; ++n) {
        fs::path candidate =
            kept.parent_path() / (kept.filename().string() + ".deoparte-" + std::to_string(n));
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
}

// DataBAK as a folder of the program folder's own. Anything else standing at that name (a
// link to another folder, whose files the emptying would remove, or a file) is renamed aside
// as it is, never followed.
FileHandle KeptFilesFolder(const fs::path& programFolder, const BackupProgress& progress) {
    const fs::path kept = programFolder / "DataBAK";
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(kept, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        const fs::path aside = AsideName(kept);
        RenameFile(kept, aside);
        Notify(progress, kept.string() + " nu era un dosar (" +
                             (fs::is_symlink(status) ? "era o legatura" : "era un fisier") +
                             "); a fost mutat neatins in " + aside.string() + ".");
    }
    fs::create_directories(kept, ec);
    return OpenFolderUnfollowed(kept);
}

// Copies the files the restore replaces into DataBAK, emptied first.
void KeepReplacedFiles(const fs::path& programFolder, const std::vector<fs::path>& files,
                       const BackupProgress& progress) {
    const FileHandle kept = KeptFilesFolder(programFolder, progress);
    EmptyFolderUnfollowed(kept);
    for (const fs::path& file : files) {
        try {
            CopyFileUnfollowed(file, kept, file.filename().string());
        } catch (const StoreError&) {
            // files that cannot be copied are passed over
        }
    }
}

// The entries of the data folder an archive cannot carry, each told apart from the others: a
// link (whose file lies elsewhere, maybe outside the folder: never followed), a file whose
// name the member-name rule refuses or code page 1250 cannot hold. One that belongs to a table
// stops the save, since the archive would lack the table; the others are left out, each said.
std::vector<fs::path> SavableFiles(const fs::path& dataFolder, const BackupProgress& progress) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataFolder, ec)) {
        std::error_code entryEc;
        if (!entry.is_symlink(entryEc))
            continue;
        const std::string name = entry.path().filename().string();
        if (IsTableFile(name))
            throw ArchiveError(
                "Fisierul tabelei " + PrintableName(name) + " din " + dataFolder.string() +
                " este o legatura catre alt loc, nu un fisier; salvarea nu a " + "fost facuta.");
        Notify(progress, "Am lasat afara " + PrintableName(name) +
                             ": este o legatura catre alt loc, nu un fisier al folderului.");
    }
    std::vector<fs::path> files;
    TakenNames names;
    for (fs::path& file : DataFolderFiles(dataFolder)) {
        const std::string name = file.filename().string();
        MemberName member = CheckMemberName(StoredMemberName(file), names);
        if (member.problem.empty() && member.name != name)
            member.problem = "Numele " + PrintableName(name) +
                             " are litere pe care salvarea nu le poate pastra.";
        if (member.problem.empty()) {
            names.take(name);
            files.push_back(std::move(file));
            continue;
        }
        if (IsTableFile(name))
            throw ArchiveError(member.problem + " Salvarea nu a fost facuta.");
        Notify(progress, "Am lasat afara " + PrintableName(name) + ": " + member.problem);
    }
    return files;
}

std::vector<fs::path> CopiedFiles(const fs::path& dataFolder, const fs::path& staging,
                                  const BackupProgress& progress) {
    const std::vector<fs::path> files = SavableFiles(dataFolder, progress);
    const FileHandle into = OpenFolderUnfollowed(staging);
    for (const fs::path& file : files)
        CopyFileUnfollowed(file, into, file.filename().string());
    return files;
}

// Copies the data folder's files into `staging` while no writer can commit: under the writer
// lock, or, for a user who may only read the folder (and so cannot take the writer lock), under
// the shared commit lock, which writers wait for only when they write their commits.
std::vector<fs::path> CommittedFiles(FolderLock& lock, const fs::path& dataFolder,
                                     const fs::path& staging, const BackupProgress& progress) {
    if (lock.canWrite()) {
        const WriterLock writer(lock);
        return CopiedFiles(dataFolder, staging, progress);
    }
    const CommitLock commit(lock, CommitLock::Shared);
    return CopiedFiles(dataFolder, staging, progress);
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

fs::path StageDataFolder(const fs::path& dataFolder, const fs::path& tempFolder,
                         const BackupProgress& progress) {
    fs::path staging = MakeWorkFolder(tempFolder, "SaveRA");
    if (staging.empty())
        return {};
    {
        // Joining the folder puts right what a writer that died left half done.
        const SharedFolder shared(dataFolder);
        std::vector<fs::path> files;
        try {
            files = CommittedFiles(*shared.lock(), dataFolder, staging, progress);
        } catch (...) {
            DeleteFolder(staging);
            throw;
        }
        if (files.empty()) {
            DeleteFolder(staging);
            return {};
        }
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
    const FolderRemovedAtEnd staging(StageDataFolder(paths.dataFolder, paths.tempFolder, progress));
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
    if (std::string missing = MissingTablesProblem(report.members); !missing.empty())
        return {RestoreResult::Failed, std::move(missing)};
    const std::vector<fs::path> replaced =
        TakeFolderSpelling(incoming, DataFolderFiles(paths.dataFolder));
    if (std::string problem = SwapTargetProblem(paths.dataFolder, FileNamesOf(incoming));
        !problem.empty())
        return {RestoreResult::Failed, std::move(problem)};
    KeepReplacedFiles(paths.programFolder, replaced, progress);
    // Only what the archive carries is put in place: nothing is removed.
    SwapFolderFiles(paths.dataFolder, incoming, {});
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

std::optional<PrivateWorkFolder> MakeSaveFolder(const fs::path& programFolder) {
    try {
        return PrivateWorkFolder(programFolder, "SAV");
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

bool IsBackupArchive(const fs::path& file) {
    return HasExtension(file, ".bdk");
}

} // namespace brendok
