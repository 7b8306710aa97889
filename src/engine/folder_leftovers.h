// Working files that writers keep in a data folder only while they work: a restore's copies of
// the new files (Brendok.swp.<n>) and the new version of the shared settings file on its way in
// (Brendok.set.tmp<...>). Both are made and used only under the folder's writer lock, so a
// process that holds that lock knows that whoever left one is dead, and clears it: a restore's
// copy is a second copy of every table, and a stray settings file would go into backups.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

// The settings file that the workstations of a data folder share; every change of it is made
// under the folder's writer lock.
inline constexpr const char* kSharedSettingsFile = "Brendok.set";

// Whether `fileName` is one of those working files (in any letter case).
bool IsWorkingFile(std::string_view fileName);

// The files the engine keeps in a data folder for itself (the lock, the journal, the change
// record, the swap list and its working copies, a new settings file on its way in), matched
// without regard to letter case. They belong to the folder, not to its data: backups leave
// them out and restores leave them be.
bool IsEngineFile(const std::string& fileName);

// Whether `folder` holds any: a look without the lock, so that the lock is taken only when
// there is something to clear.
bool HoldsWorkingFiles(const std::filesystem::path& folder);

// Removes the working files that writers which died left in `folder`, and returns their
// names. The caller holds the folder's writer and commit locks, so no live writer has one in
// use. A swap whose list is on disk still needs its copies: they are left to FinishFolderSwap.
// A file that cannot be removed is left for a later opener (it is in nobody's way).
std::vector<std::string> ClearDeadLeftovers(const std::filesystem::path& folder);

} // namespace brendok
