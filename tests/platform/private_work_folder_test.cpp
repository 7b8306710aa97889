// Folders private to a process: unique, closed to others, gone with their owner, and removed
// by others only once the owner's lock is free. The owners here are open files of the test
// holding the same kind of lock a process holds for its life; tests/cli/private_work_test.cpp
// has the same with real processes that live and die.
#include "platform/private_work_folder.h"
#include "support/held_owner_lock.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace brendok {
namespace {

namespace fs = std::filesystem;

// The nine permission bits. If stat fails, the zeroed structure gives 0, which cannot pass for
// 0700.
int Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return static_cast<int>(info.st_mode & 0777);
}

// Builds what a process leaves behind: a folder with a file two levels down and, unless ownerFile
// is null, an empty owner file. Nobody holds a lock on that file, which is what marks the owner as
// dead.
fs::path Leftover(const fs::path& base, const std::string& name, const char* ownerFile) {
    fs::create_directories(base / name / "SaveRA0");
    test::WriteFile(base / name / "SaveRA0" / "Abonat.dbf", "x");
    if (ownerFile != nullptr)
        test::WriteFile(base / name / ownerFile, "");
    return base / name;
}

TEST(PrivateWorkFolder, IsUniqueClosedToOthersLockedAndGoesWithItsOwner) {
    test::TempFolder temp;
    const fs::path base = temp / "Temp";
    fs::path first;
    {
        const PrivateWorkFolder one(base, "Lucru");
        const PrivateWorkFolder two(base, "Lucru");
        first = one.path();
        EXPECT_EQ(first.parent_path(), base);
        EXPECT_EQ(first.filename().string().rfind("Lucru-", 0), 0u) << first;
        EXPECT_NE(one.path(), two.path());
        EXPECT_EQ(Mode(first), 0700);
        // This attempt comes from the same process that holds the lock, so the lock has to belong
        // to the open file; a classic POSIX record lock would be granted here.
        EXPECT_FALSE(test::HeldOwnerLock(first / kOwnerLockFile).take())
            << "the owner's lock is held";
        test::WriteFile(first / "XLSTmp0.xlsx", "print");
        // Both folders have the prefix but living owners, so the sweep removes none.
        EXPECT_EQ(SweepDeadWorkFolders(base, "Lucru"), 0);
        EXPECT_TRUE(fs::exists(first / "XLSTmp0.xlsx"));
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::is_empty(base));
}

// The moved-from object is destroyed at the end of the inner block and must not take the folder
// with it; the folder goes when the new owner is reset.
TEST(PrivateWorkFolder, AMovedFolderHasOneOwner) {
    test::TempFolder temp;
    std::optional<PrivateWorkFolder> kept;
    fs::path made;
    {
        PrivateWorkFolder folder(temp.path(), "SAV");
        made = folder.path();
        kept.emplace(std::move(folder));
    }
    EXPECT_TRUE(fs::exists(made / kOwnerLockFile));
    EXPECT_EQ(kept->path(), made);
    kept.reset();
    EXPECT_FALSE(fs::exists(made));
}

TEST(PrivateWorkFolder, OnlyFoldersWhoseOwnerDiedAreSwept) {
    test::TempFolder temp;
    const fs::path base = temp / "Temp";
    const fs::path dead = Leftover(base, "Lucru-pc2-111-aa", kOwnerLockFile);
    const fs::path live = Leftover(base, "Lucru-pc2-222-bb", kOwnerLockFile);
    // Has to outlive both sweeps below, the direct one and the one made by the constructor, or the
    // live folder would count as dead.
    test::HeldOwnerLock liveOwner(live / kOwnerLockFile);
    ASSERT_TRUE(liveOwner.take());
    struct Kept {
        const char* what;
        fs::path folder;
    };
    const Kept kept[] = {
        {"a live owner's", live},
        {"one being made (no owner file yet)", Leftover(base, "Lucru-pc2-333-cc", nullptr)},
        {"one whose owner file is not named yet",
         Leftover(base, "Lucru-pc2-444-dd", "Proprietar.lck.nou")},
        {"one of another prefix", Leftover(base, "SAV-pc2-555-ee", kOwnerLockFile)},
    };
    // The link has the right prefix and leads to a folder with an unlocked owner file, so a sweep
    // that followed links would empty it.
    const fs::path elsewhere = Leftover(temp.path(), "elsewhere", kOwnerLockFile);
    fs::create_directory_symlink(elsewhere, base / "Lucru-link");

    // Of the six entries in the base, one qualifies: right prefix, a real folder, and an owner
    // file whose lock is free.
    EXPECT_EQ(SweepDeadWorkFolders(base, "Lucru"), 1);
    EXPECT_FALSE(fs::exists(dead));
    for (const Kept& k : kept)
        EXPECT_TRUE(fs::exists(k.folder / "SaveRA0" / "Abonat.dbf")) << k.what;
    EXPECT_TRUE(fs::exists(elsewhere / "SaveRA0" / "Abonat.dbf")) << "through a link";

    // A new folder sweeps as it is made; the live owner's stays while it lives.
    const fs::path again = Leftover(base, "Lucru-pc3-666-ff", kOwnerLockFile);
    {
        const PrivateWorkFolder mine(base, "Lucru");
        EXPECT_FALSE(fs::exists(again));
        EXPECT_TRUE(fs::exists(live / "SaveRA0" / "Abonat.dbf"));
    }
}

// An empty subfolder already counts as content: the first call must leave it and its parent alone,
// and the second succeeds once it is gone.
TEST(PrivateWorkFolder, RemovingAnEmptyFolderLeavesOneThatHoldsAnything) {
    test::TempFolder temp;
    fs::create_directories(temp / "Temp" / "Lucru-pc2-1-aa");
    RemoveFolderIfEmpty(temp / "Temp");
    EXPECT_TRUE(fs::exists(temp / "Temp" / "Lucru-pc2-1-aa"));
    fs::remove(temp / "Temp" / "Lucru-pc2-1-aa");
    RemoveFolderIfEmpty(temp / "Temp");
    EXPECT_FALSE(fs::exists(temp / "Temp"));
}

TEST(PrivateWorkFolder, ABaseThatCannotHoldFoldersIsReported) {
    test::TempFolder temp;
    test::WriteFile(temp / "file", "x");
    // The base is itself a plain file in the first case and lies below one in the second, so no
    // folder can be made in either.
    EXPECT_THROW(PrivateWorkFolder(temp / "file", "Lucru"), std::system_error);
    EXPECT_THROW(PrivateWorkFolder(temp / "file" / "Temp", "Lucru"), std::system_error);
}

} // namespace
} // namespace brendok
