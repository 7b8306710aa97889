// Working files of writers that died (a restore's copies, a settings file on its way in) are
// cleared by the next connection to the folder, under the writer lock: never a live writer's.
#include "engine/database.h"
#include "engine/folder_leftovers.h"
#include "engine/folder_lock.h"
#include "engine/folder_swap.h"
#include "support/child_process.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <thread>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

const std::string kSettingsWork = "Brendok.set.tmp0123456789abcdef";

std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A folder with one table and its settings.
void MakeFolder(const fs::path& folder) {
    Database db(folder);
    db.createTable("T", {{"ID", 'N', 5, 0}});
    db.exec("INSERT INTO T VALUES (1), (2)");
    WriteFile(folder / "Brendok.set", "[CONST]\r\nIDAB=3\r\n");
}

TEST(FolderLeftovers, WorkingFilesAreToldFromTheFilesTheyResemble) {
    const struct Case {
        const char* name;
        bool working;
    } cases[] = {
        {"Brendok.set.tmp0123456789abcdef", true},
        {"BRENDOK.SET.TMP0123456789ABCDEF", true},
        {"Brendok.swp.0", true},
        {"Brendok.swp.12", true},
        {"brendok.swp.tmp0123456789abcdef", true},
        {"Brendok.set", false},
        {"Brendok.swp", false},
        {"Brendok.set.tmp", false},
        {"Brendok.set.tmp0123", false},
        {"Brendok.set.tmp0123456789abcdeg", false},
        {"Brendok.set.tmp0123456789abcdef0", false},
        {"Brendok.set.bak", false},
        // Written by other hands than the writers of the folder, not always under its lock.
        {"Abonat.dbf.tmp0123456789abcdef", false},
        {"Instiintare.rtf.tmp0123456789abcdef", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWorkingFile(c.name), c.working);
        if (c.working) {
            EXPECT_TRUE(IsEngineFile(c.name)) << "backups leave it out, restores leave it be";
        }
    }
}

TEST(FolderLeftovers, TheNextConnectionClearsWhatDeadWritersLeftAndNothingElse) {
    TempFolder dir;
    MakeFolder(dir.path());
    const std::set<std::string> before = FileNames(dir.path());
    const std::string table = ReadFile(dir / "T.dbf");
    // A restore cut short before its list, and a change of the settings cut short.
    WriteFile(dir / "Brendok.swp.0", table + "second copy");
    WriteFile(dir / "Brendok.swp.1", "[CONST]\r\n");
    WriteFile(dir / kSettingsWork, "[CONST]\r\nIDAB=4\r\n");
    WriteFile(dir / "Abonat.dbf.tmp0123456789abcdef", "not ours");

    Database db(dir.path());
    std::set<std::string> expected = before;
    expected.insert("Abonat.dbf.tmp0123456789abcdef");
    EXPECT_EQ(FileNames(dir.path()), expected);
    EXPECT_EQ(ReadFile(dir / "T.dbf"), table);
    EXPECT_EQ(ReadFile(dir / "Brendok.set"), "[CONST]\r\nIDAB=3\r\n");
    EXPECT_EQ(test::Rows(db, "SELECT ID FROM T"), "1;2;");
}

TEST(FolderLeftovers, ASwapWhoseListIsOnDiskIsFinishedAndCopiesItDoesNotNameAreCleared) {
    TempFolder dir;
    MakeFolder(dir.path());
    WriteFile(dir / "Nota.txt", "old");
    WriteFile(dir / "Brendok.swp.0", "new");
    WriteFile(dir / "Brendok.swp.7", "of an earlier restore");
    WriteFile(dir / kSwapListFile, "put 0 Nota.txt\nend\n");
    { Database db(dir.path()); }
    EXPECT_EQ(ReadFile(dir / "Nota.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "Brendok.swp.7"));
    EXPECT_FALSE(SwapPending(dir.path()));
}

// ClearDeadLeftovers trusts the caller's locks: with a list on disk, the copies are the change.
TEST(FolderLeftovers, ClearingLeavesTheCopiesOfAListOnDisk) {
    TempFolder dir;
    WriteFile(dir / "Brendok.swp.0", "new");
    WriteFile(dir / kSwapListFile, "put 0 Nota.txt\nend\n");
    WriteFile(dir / kSettingsWork, "x");
    EXPECT_EQ(ClearDeadLeftovers(dir.path()), std::vector<std::string>{kSettingsWork});
    EXPECT_EQ(ReadFile(dir / "Brendok.swp.0"), "new");
}

// A writer that is still at work holds the writer lock: a program opening the folder meanwhile
// waits for it rather than take the new settings from under it.
TEST(FolderLeftovers, ALiveWritersSettingsFileIsNeverTouched) {
    TempFolder dir;
    MakeFolder(dir.path());
    FolderLock lock(dir / kDataLockFile);
    std::optional<WriterLock> writer(lock);
    WriteFile(dir / kSettingsWork, "[CONST]\r\nIDAB=4\r\n");

    test::ChildProcess opener({BRENDOK_CLI, "sql", dir.path().string(), "SELECT ID FROM T"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(fs::exists(dir / kSettingsWork)) << "the opener took a live writer's file";
    fs::rename(dir / kSettingsWork, dir / "Brendok.set");
    writer.reset();

    const test::ProcessResult result = opener.wait();
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "ID\n1\n2\n");
    EXPECT_EQ(ReadFile(dir / "Brendok.set"), "[CONST]\r\nIDAB=4\r\n");
}

} // namespace
} // namespace brendok
