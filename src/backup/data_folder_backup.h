// Saving the data folder into a backup archive and putting an archive's data in its place.
// A save copies the folder's files into a fresh work folder while the folder's writer lock is
// held, so the copy is one committed state even while other workstations work, then
// compresses the copy outside the lock, reads the new archive back, and only then puts it in
// place of the target. A restore unpacks the archive whole before it touches the data folder,
// keeps the replaced files in DataBAK, and swaps the files in as one change.
#pragma once

#include "backup/archive_writer.h"
#include "store/workspace.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace brendok {

struct BackupProgress {
    std::function<void(const std::string& text)> stage; // "Pregatesc datele..." ...
    ByteProgress bytes;
};

// The data folder's files that go into an archive: every non-empty file but the table
// engine's own files and production index files (.mdx).
std::vector<std::filesystem::path> DataFolderFiles(const std::filesystem::path& dataFolder);

// Copies DataFolderFiles into a fresh Temp/SaveRA<n> under the folder's writer lock and clears
// the production-index flag of the copied tables. Empty when there is nothing to copy or no
// work folder can be made.
std::filesystem::path StageDataFolder(const std::filesystem::path& dataFolder,
                                      const std::filesystem::path& tempFolder);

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
    Failed,       // the archive did not unpack whole, or holds no file: nothing was touched
};

struct RestoreReport {
    RestoreResult result = RestoreResult::Failed;
    std::string problem; // why it failed, for the user
};

// Replaces the data folder's files by the archive's members. The files replaced go to
// DataBAK in the program folder (emptied first). The engine's own files stay.
RestoreReport RestoreArchive(const WorkspacePaths& paths, const std::filesystem::path& archive,
                             const BackupProgress& progress = {});

// The automatic backup of `day` in `folder`: yyyymmdd_<n>.bdk with the smallest n from 0 that
// is not taken.
std::filesystem::path ExitBackupTarget(const std::filesystem::path& folder, int day);

// A fresh working folder programFolder/SAV<n> (n = 0..50) for the data of an opened archive,
// wiping an old one; empty when none can be made.
std::filesystem::path MakeSaveFolder(const std::filesystem::path& programFolder);

// Whether `file` names a backup archive (extension bdk, any letter case).
bool IsBackupArchive(const std::filesystem::path& file);

} // namespace brendok
