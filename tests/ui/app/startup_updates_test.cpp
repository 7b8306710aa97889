/*
 * Checks what a start does about updates: it writes the updater and launches it, and acts on a
 * fetched version waiting in its folder. No process is started, since the fixture's launcher only
 * records the path and arguments and reports success. Fetched files get a stamp signed with a key
 * pair made for the test, whose public half is stored in Servicii.set. The recorded launches then
 * tell the outcomes apart: the updater alone, the new program alone, or the installer followed by
 * the updater.
 */
#include "engine/ini_file.h"
#include "scripted_prompter.h"
#include "store/calendar.h"
#include "support/temp_folder.h"
#include "test_environment.h"
#include "ui/app/main_window.h"
#include "updater/publisher_key.h"
#include "updater/update_files.h"
#include "window_test_fixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace brendok {
namespace {

struct Launch {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

class StartupUpdates : public ::testing::Test {
protected:
    StartupUpdates() {
        // The folder has to exist before the key file below and any fetched program can be written
        // into it.
        std::filesystem::create_directories(program);
        env.mainWindowShown = [this](MainWindow& w) {
            mainWindowSeen = true;
            w.close();
        };
        env.updaterProgram = updaterBytes;
        env.launcher = [this](const std::filesystem::path& p, const std::vector<std::string>& a,
                              const std::filesystem::path&) {
            launches.push_back({p, a});
            return true;
        };
        IniFile(program / "Servicii.set").write("SERVICII", "CHEIE", key.publicKey);
    }

    // The temporary stream closes at the end of its statement, so the content is on disk before
    // the file is signed. Callers pass 10050, which counts as newer than the running 1.0049.
    std::filesystem::path fetchedProgram(std::int64_t version) {
        const auto file = program / kNewProgramFileName;
        std::ofstream(file, std::ios::binary) << "#!/bin/sh\necho new\n";
        WriteUpdateStamp(file, SignManifest(key.privateKey, file, "88", version));
        return file;
    }

    test::TempFolder root;
    std::filesystem::path program = root.path() / "Program";
    test::PublisherKeyPair key = test::MakePublisherKeyPair(root.path());
    // The literal is split because E is a hex digit: written in one piece, \x7fE would be read as
    // a single escape.
    std::string updaterBytes = "\x7f"
                               "ELF the updater";
    test::ScriptedPrompter prompter;
    test::FakeDesktop desktop;
    FixedClock clock{LocalTime{DayNumber(2024, 7, 15), 9 * 3600}};
    ProgramEnvironment env = test::TestEnvironment(root.path(), prompter, desktop, clock);
    std::vector<Launch> launches;
    bool mainWindowSeen = false;
};

TEST_F(StartupUpdates, EveryStartWritesTheUpdaterAndStartsItWithTheUnitsPlace) {
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(mainWindowSeen);
    const auto updater = program / kUpdaterFileName;
    ASSERT_TRUE(std::filesystem::exists(updater));
    EXPECT_EQ(std::filesystem::file_size(updater), updaterBytes.size());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, updater);
    // The last argument is "-" for a plain install and "deb" for the packaged one in the next
    // test.
    EXPECT_EQ(launches[0].arguments,
              (std::vector<std::string>{"88", "1.0049", "0", "nespecificata", "-"}));
}

TEST_F(StartupUpdates, APackagedInstallKeepsTheUpdaterInThePerUserFolder) {
    // An executable whose folder cannot be written, as under /usr/bin.
    std::ofstream(root.path() / "file") << "x";
    env.executable = root.path() / "file" / "brendok";
    EXPECT_EQ(RunProgram(env), 0);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, root.path() / "PerUser" / kUpdaterFileName);
    EXPECT_EQ(launches[0].arguments.back(), "deb");
}

TEST_F(StartupUpdates, ASignedNewerVersionIsHandedOverToAndTheRunEnds) {
    const auto fresh = fetchedProgram(10050);
    EXPECT_EQ(RunProgram(env), 0);
    // The handover comes before the main window, so the old program never shows it.
    EXPECT_FALSE(mainWindowSeen);
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, fresh);
    // The new program is told the path of the executable it is to follow.
    EXPECT_EQ(launches[0].arguments, std::vector<std::string>{env.executable.string()});
}

TEST_F(StartupUpdates, ANewerPackageGoesToTheInstallerAndTheRunGoesOn) {
    std::ofstream(root.path() / "file") << "x";
    env.executable = root.path() / "file" / "brendok";
    const auto perUser = root.path() / "PerUser";
    std::filesystem::create_directories(perUser);
    // The fixture stored the key in the program folder, but this run works from the per-user
    // folder and needs it there.
    IniFile(perUser / "Servicii.set").write("SERVICII", "CHEIE", key.publicKey);
    const auto package = perUser / kNewPackageFileName;
    std::ofstream(package, std::ios::binary) << "!<arch>\n";
    WriteUpdateStamp(package, SignManifest(key.privateKey, package, "88", 10050));
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(mainWindowSeen);
    ASSERT_EQ(launches.size(), 2u);
    // The installer is launched before the updater, and unlike a handover this does not end the
    // run.
    EXPECT_EQ(launches[0].program, "xdg-open");
    EXPECT_EQ(launches[0].arguments, std::vector<std::string>{package.string()});
    EXPECT_EQ(launches[1].program, perUser / kUpdaterFileName);
}

TEST_F(StartupUpdates, ATamperedVersionIsNeverStarted) {
    const auto fresh = fetchedProgram(10050);
    // Appending after the signing makes the content differ from what the stamp covers.
    std::ofstream(fresh, std::ios::binary | std::ios::app) << "rm -rf ~\n";
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(mainWindowSeen);
    ASSERT_FALSE(prompter.messages.empty());
    test::ExpectMessage(prompter.messages[0], "Actualizare program", "\nEroare la actualizare!",
                        MessageButton::Ok, MessageKind::Error);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // The updater may still be launched, so each launch is checked instead of expecting none.
    for (const Launch& launch : launches)
        EXPECT_NE(launch.program, fresh);
}

} // namespace
} // namespace brendok
