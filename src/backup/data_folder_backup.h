// Saving the data folder into a backup archive and putting an archive's data in its place.
// A save copies the folder's files into a fresh work folder of the run's own while no writer
// can commit, so the copy is one committed state even while other workstations work, then
// compresses the copy outside the lock, reads the new archive back, and only then puts it in
// place of the target. A restore unpacks the archive whole before it touches the data folder,
// refuses one that lacks any of the tables, keeps the replaced files in DataBAK, and swaps the
// archive's files in as one change.
#pragma once

#include "backup/archive_writer.h"
#include "platform/private_work_folder.h"
#include "store/workspace.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brendok {

struct BackupProgress {
    std::function<void(const std::string& text)> stage; // "Pregatesc datele..." ...
    ByteProgress bytes;
    // What the user should know though the work went on: a file left out of a save, a DataBAK
    // that was no folder set aside.
    std::function<void(const std::string& text)> notice;
};

// The data folder's files that go into an archive: every non-empty file but the table
// engine's own files and production index files (.mdx).
std::vector<std::filesystem::path> DataFolderFiles(const std::filesystem::path& dataFolder);

// Copies DataFolderFiles into a fresh tempFolder/SaveRA<n> (tempFolder being the run's own:
// app/run_folders.h) and clears the production-index flag of the copied tables. The copy is
// taken under the folder's writer lock, or under its shared commit lock by a user who may not
// write the lock file. Links in the data folder are never followed, and files whose names an
// archive cannot carry (CheckMemberName) are not copied: each is left out with a notice, but
// one of a table's files throws ArchiveError naming it. Empty when there is nothing to copy or
// no work folder can be made.
std::filesystem::path StageDataFolder(const std::filesystem::path& dataFolder,
                                      const std::filesystem::path& tempFolder,
                                      const BackupProgress& progress = {});

enum class SaveResult {
    Saved,
    NothingToSave, // no work folder, or no data: "Nu pot scrie pe harddisk!!"
};

// Writes an archive of the data folder to `target`: into a temporary file beside it, which is
// read back (every member whole, the names and sizes of what was staged) and then renamed
// over `target`. Throws ArchiveError when the archive does not read back ("the old archive
// was kept"), StoreError or filesystem_error when a file cannot be read or written; `target`
// is then as it was.
SaveResult SaveArchive(const WorkspacePaths& paths, const std::filesystem::path& target,
                       const BackupProgress& progress = {});

enum class RestoreResult {
    Restored,
    NoWorkFolder, // "Nu pot scrie pe harddisk!"
    Failed,       // the archive did not unpack whole, holds no file or lacks a table: nothing
                  // was touched
};

struct RestoreReport {
    RestoreResult result = RestoreResult::Failed;
    std::string problem; // why it failed, for the user
};

// Puts the archive's members in place of the data folder's files of the same names (letter
// case aside; a replaced file keeps the folder's spelling). Files the archive does not carry
// stay: tables (the archive must carry the nine of the table list, or nothing is done), and
// other files too (templates, notes and settings newer than the archive are the office's
// work; the engine's own files belong to the folder). The files replaced go to DataBAK in the
// program folder (emptied first). No link is followed: a DataBAK that is a link (or a file) is
// renamed aside untouched, with a notice, and links inside it are removed as links; a link in
// the data folder is no file of the folder, and the swap replaces the link itself.
RestoreReport RestoreArchive(const WorkspacePaths& paths, const std::filesystem::path& archive,
                             const BackupProgress& progress = {});

// The automatic backup of `day` in `folder`: yyyymmdd_<n>.bdk with the smallest n from 0 that
// is not taken.
std::filesystem::path ExitBackupTarget(const std::filesystem::path& folder, int day);

// A working folder programFolder/SAV-<host>-<pid>-<random> for the data of an opened archive,
// private to this process (the folders of other workstations' opened archives stay as they
// are; those of processes that died are removed); nothing when none can be made.
std::optional<PrivateWorkFolder> MakeSaveFolder(const std::filesystem::path& programFolder);

// Whether `file` names a backup archive (extension bdk, any letter case).
bool IsBackupArchive(const std::filesystem::path& file);

} // namespace brendok
