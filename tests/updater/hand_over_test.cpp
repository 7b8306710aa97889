/*
 * Follows an update from the downloaded file to the started program, inside a temporary folder.
 * fetched() leaves a file with its signed stamp, FindPendingUpdate judges the pair against the
 * installed version and the public key, and HandOver acts on that verdict. TakeOldProgramsPlace is
 * the new program's half of the exchange, and WriteAndStartUpdater starts the updater itself. Each
 * start goes through recorder(), which notes it in `launches` and runs nothing.
 */
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "updater/hand_over.h"
#include "updater/publisher_key.h"
#include "updater/update_files.h"
#include "updater/updater_program.h"

#include <QLocalServer>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace brendok {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream closes at the end of the statement, so the bytes are on disk before the next
// step signs or reads the file. Earlier content is replaced.
void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

bool Executable(const std::filesystem::path& file) {
    return (std::filesystem::status(file).permissions() & std::filesystem::perms::owner_exec) !=
           std::filesystem::perms::none;
}

struct Launch {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path folder;
};

class HandOverTest : public ::testing::Test {
protected:
    // The key pair is made in the temporary folder itself, one level above the program folder,
    // which starts out empty.
    HandOverTest() : key(test::MakePublisherKeyPair(temp.path())) {
        std::filesystem::create_directory(folder);
    }

    // What the updater leaves after a verified download.
    std::filesystem::path fetched(const char* name, std::int64_t version,
                                  const std::string& bytes = "#!/bin/sh\n") {
        // The file must be written before it is signed, since the manifest is made from the file
        // on disk. "88" is the product and `version` the number later compared with the installed
        // one.
        const auto file = folder / name;
        Write(file, bytes);
        WriteUpdateStamp(file, SignManifest(key.privateKey, file, "88", version));
        return file;
    }

    // Reports success each time, so the caller carries on as after a real start. The launcher
    // holds `this` and must not outlive the fixture.
    ProgramLauncher recorder() {
        return
            [this](const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder) {
                launches.push_back({program, arguments, workingFolder});
                return true;
            };
    }

    // The order of these members matters: `key` and `folder` are both initialised from
    // `temp.path()`, so `temp` has to come first.
    test::TempFolder temp;
    test::PublisherKeyPair key;
    std::filesystem::path folder = temp.path() / "program";
    std::vector<Launch> launches;
};

// 10050 against an installed 10049 is newer, so the update is ready. The new program is given the
// running one's path as its only argument, which tells it what to replace.
TEST_F(HandOverTest, ANewerSignedProgramIsStartedWithTheRunningProgramsPath) {
    const auto file = fetched("UpBrendok", 10050);
    const PendingUpdate update =
        FindPendingUpdate(folder, InstallKind::Portable, 10049, key.publicKey);
    ASSERT_EQ(update.state, PendingUpdate::State::Ready);
    EXPECT_TRUE(HandOver(update, InstallKind::Portable, folder / "brendok", recorder()));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, file);
    EXPECT_EQ(launches[0].arguments, std::vector<std::string>{(folder / "brendok").string()});
    EXPECT_EQ(launches[0].folder, folder);
    // fetched() writes a plain file, so the right to execute it has to be added on the way to the
    // start.
    EXPECT_TRUE(Executable(file));
}

// Both downloads lie in the folder, and the install kind alone decides which is taken. A package
// is opened through xdg-open with its own path; the running program's path is not passed on.
TEST_F(HandOverTest, APackageGoesToTheDesktopsInstaller) {
    const auto file = fetched("UpBrendok.deb", 10050, "!<arch>\n");
    fetched("UpBrendok", 10050); // not what a packaged install takes
    const PendingUpdate update =
        FindPendingUpdate(folder, InstallKind::Package, 10049, key.publicKey);
    ASSERT_EQ(update.state, PendingUpdate::State::Ready);
    EXPECT_EQ(update.file, file);
    EXPECT_TRUE(HandOver(update, InstallKind::Package, "/usr/bin/brendok", recorder()));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "xdg-open");
    EXPECT_EQ(launches[0].arguments, std::vector<std::string>{file.string()});
}

// An equal version is not an update: the state is None and not Refused, and both the file and its
// stamp are cleared away.
TEST_F(HandOverTest, AVersionInstalledAlreadyIsDeletedQuietly) {
    const auto file = fetched("UpBrendok", 10049);
    EXPECT_EQ(FindPendingUpdate(folder, InstallKind::Portable, 10049, key.publicKey).state,
              PendingUpdate::State::None);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(StampFileOf(file)));
}

// Each case spoils a fresh, valid download in one way. A refusal must also delete the file, and
// passing the refused result to HandOver must start nothing.
TEST_F(HandOverTest, AFileThatIsNotThePublishersIsRefusedAndDeleted) {
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
    } cases[] = {
        {"changed after the download",
         [](const std::filesystem::path& f) { std::ofstream(f, std::ios::app) << "x"; }},
        {"no stamp",
         [](const std::filesystem::path& f) { std::filesystem::remove(StampFileOf(f)); }},
        {"a stamp without signature",
         [](const std::filesystem::path& f) { Write(StampFileOf(f), "VER=1.0050\n"); }},
        {"a manifest without its signature",
         [](const std::filesystem::path& f) {
             // The stamp is read while the argument is being built, before Write opens the same
             // file and empties it.
             Write(StampFileOf(f), "MANIFEST=" + ReadUpdateStamp(f)->text + "\n");
         }},
        {"the stamp of an updater before manifests (the file's signature only)",
         [this](const std::filesystem::path& f) {
             // The signature does match the file, but the version beside it is not covered by a
             // signed manifest, so the stamp is not enough.
             Write(StampFileOf(f), "SIG=" + SignUpdateFile(key.privateKey, f) + "\nVER=1.0050\n");
         }},
        {"the manifest of another product",
         [this](const std::filesystem::path& f) {
             // The key, the file and the newer version are all right; only the product differs,
             // "87" in place of "88".
             WriteUpdateStamp(f, SignManifest(key.privateKey, f, "87", 10050));
         }},
        {"a package's manifest beside the program",
         [this](const std::filesystem::path& f) {
             // The package is a byte-for-byte copy of the program, so content, key, product and
             // version all fit; only the file name it was signed under differs.
             const auto package = folder / "ordanix_1.0050_amd64.deb";
             std::filesystem::copy_file(f, package);
             WriteUpdateStamp(f, SignManifest(key.privateKey, package, "88", 10050));
             std::filesystem::remove(package);
         }},
    };
    for (const auto& c : cases) {
        // The round before deleted its file, so each round lays down a new file and stamp.
        const auto file = fetched("UpBrendok", 10050);
        c.spoil(file);
        const PendingUpdate update =
            FindPendingUpdate(folder, InstallKind::Portable, 10049, key.publicKey);
        EXPECT_EQ(update.state, PendingUpdate::State::Refused) << c.what;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
        EXPECT_FALSE(HandOver(update, InstallKind::Portable, folder / "brendok", recorder()));
    }
    EXPECT_TRUE(launches.empty());
}

TEST_F(HandOverTest, NothingThereIsNothingToDo) {
    EXPECT_EQ(FindPendingUpdate(folder, InstallKind::Portable, 10049, key.publicKey).state,
              PendingUpdate::State::None);
}

// The second half of the exchange: the new program's bytes end up under the old path, the download
// and its stamp disappear, and no "brendok.new" stays behind. The program is then started from its
// final place, without arguments.
TEST_F(HandOverTest, TheNewProgramTakesTheOldOnesPlaceAndStartsIt) {
    const auto old = folder / "brendok";
    Write(old, "old program");
    const auto fresh = fetched("UpBrendok", 10050, "new program");
    EXPECT_TRUE(IsNewProgram(fresh));
    EXPECT_FALSE(IsNewProgram(old));
    EXPECT_TRUE(TakeOldProgramsPlace(fresh, old, recorder()));
    EXPECT_EQ(ReadAll(old), "new program");
    EXPECT_TRUE(Executable(old));
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_FALSE(std::filesystem::exists(StampFileOf(fresh)));
    EXPECT_FALSE(std::filesystem::exists(folder / "brendok.new"));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, old);
    EXPECT_TRUE(launches[0].arguments.empty());
}

TEST_F(HandOverTest, AnOldProgramThatCannotBeReplacedStaysWhole) {
    const auto fresh = fetched("UpBrendok", 10050, "new program");
    // The folder "gone" does not exist, so the replacement fails. The download must survive this,
    // and nothing may be started.
    EXPECT_FALSE(TakeOldProgramsPlace(fresh, folder / "gone" / "brendok", recorder()));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(launches.empty());
}

TEST_F(HandOverTest, TheUpdaterIsWrittenExecutableAndStartedWithItsArguments) {
    // The literal is split because "E" is a hex digit: written in one piece, the escape would run
    // on and take it in as part of the number.
    const std::string bytes = "\x7f"
                              "ELF updater";
    const std::vector<std::string> arguments{"88", "1.0049", "4", "Bals", "-"};
    EXPECT_TRUE(WriteAndStartUpdater(folder, bytes, arguments, recorder()));
    const auto file = folder / kUpdaterFileName;
    EXPECT_EQ(ReadAll(file), bytes);
    EXPECT_TRUE(Executable(file));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, file);
    // The arguments arrive unchanged and in the same order, the lone "-" included.
    EXPECT_EQ(launches[0].arguments, arguments);
    EXPECT_EQ(launches[0].folder, folder);
}

TEST_F(HandOverTest, ARunningUpdaterIsLeftAlone) {
    test::EnsureQtApplication();
    QLocalServer running;
    // Clears a socket left by a run that ended badly, which would make listen() fail on Unix.
    QLocalServer::removeServer(UpdaterInstanceKey(folder));
    // Listening under the folder's key is how a running updater is recognised; the key depends on
    // the folder, so the test must use the same one in both places.
    ASSERT_TRUE(running.listen(UpdaterInstanceKey(folder)));
    Write(folder / kUpdaterFileName, "running one");
    EXPECT_FALSE(WriteAndStartUpdater(folder, std::string("new one"), {}, recorder()));
    // The file keeps its old bytes, so the check for a running updater has to come before anything
    // is written.
    EXPECT_EQ(ReadAll(folder / kUpdaterFileName), "running one");
    EXPECT_TRUE(launches.empty());
}

} // namespace
} // namespace brendok
