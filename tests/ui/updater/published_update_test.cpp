// An update as it travels: the publisher signs it and the reference service offers it over
// HTTPS, the updater fetches and checks it, and brendok's next start hands over to it.
#include "app/test_environment.h"
#include "engine/ini_file.h"
#include "scripted_prompter.h"
#include "store/calendar.h"
#include "support/update_service_process.h"
#include "ui/app/main_window.h"
#include "ui/app/startup_sequence.h"
#include "updater/publisher_key.h"
#include "updater/update_files.h"
#include "updater/update_reply.h"
#include "updater_run_helper.h"
#include "window_test_fixture.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace brendok::updater {
namespace {

namespace bt = brendok::test;

// The new version: it records how it was started, so the test sees the hand-over happen.
const std::string kNewProgram = "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/handed-over.txt\"\n";

// Binary mode keeps the bytes exact for the comparisons below. A file that can't be opened reads
// as an empty string, not as an error.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PublishedUpdate : public ::testing::Test {
protected:
    PublishedUpdate() {
        std::filesystem::create_directories(program);
        // The program folder's settings hold the same public key that fetch() hands to the
        // updater.
        IniFile(program / "Servicii.set").write("SERVICII", "CHEIE", key.publicKey);
        std::ofstream(program / "Novatrix") << "the updater";
        // Closing the window as soon as it is reported keeps a start that reaches it from waiting
        // for a user; the flag records that it got that far.
        env.mainWindowShown = [this](MainWindow& w) {
            mainWindowSeen = true;
            w.close();
        };
    }

    // Runs the updater once against the local service. The installed version is given as 1.0049,
    // below the offered 1.0050, so there is something to fetch. The service's own CA file is
    // passed along for the HTTPS connection.
    test::RunOutcome fetch() {
        UpdaterSetup setup;
        setup.executable = program / "Novatrix";
        setup.arguments = {"88", "1.0049", "0", "nespecificata", "-"};
        setup.host = service.base();
        setup.options.extraCaFile = service.caFile();
        setup.publisherKey = key.publicKey;
        return test::RunUpdater(std::move(setup), prompter);
    }

    // Declaration order matters: the paths and the key pair are built from root, the service needs
    // the private key, and env is built from the prompter, desktop and clock declared before it.
    bt::TempFolder root;
    std::filesystem::path program = root.path() / "Program";
    bt::PublisherKeyPair key = bt::MakePublisherKeyPair(root.path());
    bt::UpdateServiceProcess service{
        bt::UpdateOffer{"88", "UpBrendok", kNewProgram, {{"1.0050", {"//Chitante mai rapide"}}}},
        key.privateKey};
    bt::ScriptedPrompter prompter;
    bt::FakeDesktop desktop;
    FixedClock clock{LocalTime{DayNumber(2024, 7, 15), 9 * 3600}};
    ProgramEnvironment env = bt::TestEnvironment(root.path(), prompter, desktop, clock);
    bool mainWindowSeen = false;
};

TEST_F(PublishedUpdate, IsFetchedVerifiedAndHandedOverTo) {
    const test::RunOutcome fetched = fetch();
    EXPECT_TRUE(fetched.ended);
    EXPECT_EQ(fetched.status, kUpdateOffered);
    EXPECT_EQ(fetched.notes, "Chitante mai rapide");
    const auto fresh = program / "UpBrendok";
    ASSERT_EQ(ReadAll(fresh), kNewProgram);

    // The next start hands over, with the system's own launcher.
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_FALSE(mainWindowSeen);
    const auto marker = program / "handed-over.txt";
    // The new program runs as a process of its own, so its marker file is polled for rather than
    // expected at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marker); }, 10000));
    EXPECT_EQ(ReadAll(marker), env.executable.string() + "\n");
}

TEST_F(PublishedUpdate, ATamperedFileIsNeverStarted) {
    ASSERT_TRUE(fetch().ended);
    const auto fresh = program / "UpBrendok";
    // The changed script would still write the marker if it ran, so a missing marker proves that
    // it was not started.
    std::ofstream(fresh, std::ios::binary | std::ios::trunc)
        << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/handed-over.txt\"\n# changed\n";
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(mainWindowSeen);
    // The fetch above used the same prompter, so the message of the start is the last one, not the
    // first.
    ASSERT_FALSE(prompter.messages.empty());
    bt::ExpectMessage(prompter.messages.back(), "Actualizare program", "\nEroare la actualizare!",
                      MessageButton::Ok, MessageKind::Error);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // Gives a wrongly started script time to leave its marker before its absence is checked.
    QTest::qWait(300);
    EXPECT_FALSE(std::filesystem::exists(program / "handed-over.txt"));
}

} // namespace
} // namespace brendok::updater
