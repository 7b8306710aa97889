// The program's start: settle the folders and the data folder, prepare the tables while the
// start-up window shows progress, run the main window, and delete the working folders at the
// end whatever happens.
#pragma once

#include "store/clock.h"
#include "updater/hand_over.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace brendok {

class Desktop;
class MainWindow;
class Prompter;

struct ProgramEnvironment {
    std::filesystem::path executable;    // the running program
    std::filesystem::path perUserFolder; // program folder when the executable's cannot be written
    std::filesystem::path machineFolder; // per-user configuration folder (GMT.dII)
    std::filesystem::path dataHome;      // XDG data folder, for the .bdk association
    std::string firstArgument;           // the command line's first parameter: an archive
    std::string historyUser;
    Prompter* prompter = nullptr;
    Desktop* desktop = nullptr;
    const Clock* clock = nullptr;
    // The updater brendok carries, written beside it at every start; empty: none.
    std::span<const char> updaterProgram;
    // Starts the updater and new versions; empty: the system's (a detached process).
    ProgramLauncher launcher;
    int startDelayMs = 1000; // the start-up window shows this long before the work begins
    // Called once the main window is shown (tests close it from here).
    std::function<void(MainWindow&)> mainWindowShown;
};

// Runs the whole program; returns the exit status.
int RunProgram(const ProgramEnvironment& env);

} // namespace brendok
