// The run's working folder: its own folder in the Temp beside the program folder, or in the
// user's own temporary folder when that Temp cannot be written; LibreOffice's profile in the
// user's cache.
#include "app/run_folders.h"
#include "platform/user_folders.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;

// Members are initialised in the order written, and the later ones need the earlier: both
// variables point into root, and they must be set before any path is worked out, or the tests
// would touch the real user's folders.
class RunFolders : public ::testing::Test {
protected:
    test::TempFolder root;
    test::ScopedEnv tmpdir{"TMPDIR", (root / "tmp").string()};
    test::ScopedEnv cache{"XDG_CACHE_HOME", (root / "cache").string()};
    WorkspacePaths paths = WorkspacePaths::Standard(root / "Program", root / "Config");
    // The name carries the effective user id, so user 1000 gets "ordanix-1000".
    fs::path own = root / "tmp" / ("ordanix-" + std::to_string(::geteuid()));

    RunFolders() { fs::create_directories(root / "tmp"); }
};

TEST_F(RunFolders, TheRunWorksInAFolderOfItsOwnBesideTheProgramFolder) {
    // Declared outside the block so that the path can still be checked after RunWorkFolder is
    // destroyed, which is when the folder goes.
    fs::path folder;
    {
        // The constructor also changes the paths it is given: tempFolder and officeProfile are
        // read from them below.
        const RunWorkFolder work(paths);
        folder = paths.tempFolder;
        EXPECT_EQ(folder, work.path());
        EXPECT_EQ(folder.parent_path(), root / "Program" / "Temp");
        EXPECT_EQ(folder.filename().string().rfind("Lucru-", 0), 0u) << folder;
        EXPECT_EQ(paths.officeProfile, root / "cache" / "Ordanix" / "LibreOffice");
        EXPECT_FALSE(fs::exists(root / "cache")) << "made only when a conversion runs";
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(root / "Program" / "Temp"));
}

TEST_F(RunFolders, ATempHoldingOtherRunsFoldersStays) {
    fs::create_directories(root / "Program" / "Temp" / "Lucru-pc2-1-aa");
    { const RunWorkFolder work(paths); }
    EXPECT_TRUE(fs::exists(root / "Program" / "Temp" / "Lucru-pc2-1-aa"));
}

TEST_F(RunFolders, WhereTheProgramFolderCannotBeWrittenTheUsersOwnFolderServes) {
    fs::create_directories(root / "Program");
    // Plain files stand where folders are needed, so creating them fails even for root, whom
    // permission bits would not stop.
    test::WriteFile(root / "Program" / "Temp", "not a folder");
    test::WriteFile(root / "cache", "not a folder");
    fs::path folder;
    {
        const RunWorkFolder work(paths);
        folder = paths.tempFolder;
        EXPECT_EQ(folder.parent_path(), own);
        EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(paths.officeProfile, own / "LibreOffice");
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(own));
}

TEST_F(RunFolders, TheUsersOwnFolderIsClosedToOthersAndNeverALink) {
    fs::create_directories(own);
    // Opened to everyone first, to show that an existing folder is narrowed to its owner and not
    // just accepted.
    fs::permissions(own, fs::perms::all);
    EXPECT_EQ(PerUserTempFolder(), own);
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);

    // This remove works only on an empty folder, and the link below needs the name to be free.
    fs::remove(own);
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", own);
    EXPECT_NE(PerUserTempFolder(), own);
}

} // namespace
} // namespace brendok
