// The updater program that brendok carries inside itself: written next to it at every start
// and started with what the update service needs to know.
#pragma once

#include "updater/hand_over.h"

#include <QString>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace brendok {

// The name the running updater of this user and program folder answers to; a second one ends
// at once. (Two installs of one user, or two tests, keep out of each other's way.)
QString UpdaterInstanceKey(const std::filesystem::path& programFolder);

// Whether an updater of this user runs from `programFolder` (it answers on its instance key).
bool UpdaterIsRunning(const std::filesystem::path& programFolder);

// Writes `program` as kUpdaterFileName in `programFolder` (aside, then renamed into place, so
// a crash never leaves half a program), executable, and starts it with `arguments`. Nothing
// is done while an updater runs. False when it could not be written or started.
bool WriteAndStartUpdater(const std::filesystem::path& programFolder, std::span<const char> program,
                          const std::vector<std::string>& arguments,
                          const ProgramLauncher& launcher);

} // namespace brendok
