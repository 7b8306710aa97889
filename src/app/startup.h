// The start-up steps that settle folders and the data folder, apart from any window: the
// windows call these in order and show what they report.
#pragma once

#include "store/workspace.h"

#include <filesystem>
#include <optional>
#include <string>

namespace brendok {

// The folder the program keeps its data and settings in: the executable's folder when it can
// be written (a portable install), otherwise `perUserFolder`. Empty when neither can.
std::filesystem::path ChooseProgramFolder(const std::filesystem::path& executableFolder,
                                          const std::filesystem::path& perUserFolder);

// Data, Temp and TEMPORAR under the program folder, created when missing. Throws
// std::filesystem::filesystem_error when they cannot be.
WorkspacePaths SettleFolders(const std::filesystem::path& programFolder,
                             const std::filesystem::path& machineFolder);

// The machine settings get the program folder (CALE) and the version (VER); the local data
// folder's settings get the version as a number ([88] VER).
void WriteVersionStamps(const WorkspacePaths& paths);

// The network data folder of Local.set, when one is set. A Local.set that does not exist yet
// is seeded with the SERVER of the machine settings (earlier versions kept it there). When
// every table of the table list is in that folder it becomes paths.dataFolder and nullopt is
// returned; otherwise the folder that failed is returned and the local data folder stays.
std::optional<std::string> SettleNetworkFolder(WorkspacePaths& paths);

// "Lucru local." or "Lucru in retea: <folder>".
std::string WorkModeText(const WorkspacePaths& paths);

// Removes Temp and TEMPORAR of the program folder when they are empty. Other workstations
// started from the same program folder may still be working in them: what they hold is theirs.
void CleanUpWorkFolders(const std::filesystem::path& programFolder);

// True when every table of the table list exists in `folder` as <name>.dbf (any letter case).
bool HoldsEveryTable(const std::filesystem::path& folder);

} // namespace brendok
