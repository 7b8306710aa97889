// The program's environment for a whole run in a test: its executable in root/Program, its
// per-user, configuration and XDG folders under root, the scripted prompter and the fake
// desktop, and no delay before the start.
#pragma once

#include "scripted_prompter.h"
#include "store/clock.h"
#include "ui/app/startup_sequence.h"

#include <filesystem>

namespace brendok::test {

inline ProgramEnvironment TestEnvironment(const std::filesystem::path& root,
                                          ScriptedPrompter& prompter, FakeDesktop& desktop,
                                          const Clock& clock) {
    ProgramEnvironment env;
    env.executable = root / "Program" / "brendok";
    env.perUserFolder = root / "PerUser";
    env.machineFolder = root / "Config";
    env.dataHome = root / "XdgData";
    env.historyUser = "PC-CASA - ion";
    env.prompter = &prompter;
    env.desktop = &desktop;
    env.clock = &clock;
    env.startDelayMs = 0;
    return env;
}

} // namespace brendok::test
