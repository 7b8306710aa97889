// The start's two steps about new versions: handing over to one the updater fetched, and
// writing and starting the updater itself.
#pragma once

#include "updater/hand_over.h"
#include "updater/update_request.h"

#include <filesystem>
#include <span>

namespace brendok {

class Prompter;
struct AdminSettings;

struct UpdateEnvironment {
    std::filesystem::path executable;
    std::filesystem::path programFolder;
    InstallKind install = InstallKind::Portable;
    std::span<const char> updaterProgram; // the updater brendok carries; empty: none
    ProgramLauncher launcher;
};

// A portable install runs from its own folder; otherwise the program folder is the per-user one
// and the program came with a package.
InstallKind InstallKindOf(const std::filesystem::path& executableFolder,
                          const std::filesystem::path& programFolder);

// True when a new program was started and this run must end at once; a new package is handed
// to the desktop's installer and the run goes on. A downloaded file that is not the
// publisher's is deleted and the user told.
bool HandOverToNewVersion(const UpdateEnvironment& env, Prompter& prompter);

// Writes the updater into `programFolder` and starts it with the unit's county and locality.
void StartUpdater(const UpdateEnvironment& env, const std::filesystem::path& programFolder,
                  const AdminSettings& admin);

} // namespace brendok
