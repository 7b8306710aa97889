// Handing over to a new version: at start, brendok looks for a version the updater fetched
// into the program folder and, when it is whole, the publisher's and newer than itself, starts
// it and ends. A portable install starts the new program, which puts itself in the old one's
// place; a packaged install hands the new package to the desktop's package installer.
#pragma once

#include "updater/update_request.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace brendok {

// Starts `program` with `arguments` in `workingFolder` without waiting for it; false when it
// could not be started.
using ProgramLauncher = std::function<bool(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments,
                                           const std::filesystem::path& workingFolder)>;

// The launcher of the system (a detached process).
bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder);

struct PendingUpdate {
    enum class State {
        None,    // nothing to hand over to
        Ready,   // `file` is whole, signed and newer: hand over
        Refused, // a file was there but not the publisher's, or damaged: it has been deleted
    };
    State state = State::None;
    std::filesystem::path file;
};

// Looks in `programFolder` for the kind of update `install` takes. A version that is not newer
// than `currentVersion` was installed already and is deleted quietly; one whose signature does
// not verify against `publisherKey` is deleted and reported as Refused; one that cannot be
// opened for reading and writing (still being written, or in use) is left for the next start.
PendingUpdate FindPendingUpdate(const std::filesystem::path& programFolder, InstallKind install,
                                std::int64_t currentVersion, const std::string& publisherKey);

// Starts the hand-over: a new program gets the running program's path as its one argument, in
// the program folder; a package goes to the desktop's installer (xdg-open). False when it could
// not be started, and the running program then goes on.
bool HandOver(const PendingUpdate& update, InstallKind install,
              const std::filesystem::path& runningProgram, const ProgramLauncher& launcher);

// Whether this process is a downloaded new program, started to take the old one's place.
bool IsNewProgram(const std::filesystem::path& executable);

// The new program's work: copies itself over `oldProgram` (written aside and renamed, so a
// failure leaves the old one whole), deletes its own file and stamp, and starts the program in
// its new place. False, with nothing replaced, when the old program cannot be replaced.
bool TakeOldProgramsPlace(const std::filesystem::path& executable,
                          const std::filesystem::path& oldProgram, const ProgramLauncher& launcher);

} // namespace brendok
