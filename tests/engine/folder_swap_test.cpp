// Replacing a set of a data folder's files at once: a swap whose list reached the disk is
// finished by the next connection to the folder, one whose list did not leaves the old files.
#include "engine/change_record.h"
#include "engine/folder_leftovers.h"
#include "engine/folder_swap.h"
#include "engine/shared_folder.h"
#include "engine/store_error.h"
#include "support/folder_notices.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(FolderSwap, ASwapReplacesAddsAndRemovesFiles) {
    TempFolder dir;
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "new");
    WriteFile(dir / "data" / "A.dbf", "old a");
    WriteFile(dir / "data" / "B.txt", "old b");
    WriteFile(dir / "data" / kChangeRecordFile, "record");
    WriteFile(dir / "new" / "A.dbf", "new a");
    WriteFile(dir / "new" / "C.set", "new c");
    SwapFolderFiles(dir / "data", {dir / "new" / "A.dbf", dir / "new" / "C.set"},
                    {"A.dbf", "B.txt"});
    EXPECT_EQ(ReadFile(dir / "data" / "A.dbf"), "new a");
    EXPECT_EQ(ReadFile(dir / "data" / "C.set"), "new c");
    EXPECT_FALSE(fs::exists(dir / "data" / "B.txt"));
    // Every workstation must read every table again.
    EXPECT_FALSE(fs::exists(dir / "data" / kChangeRecordFile));
    EXPECT_FALSE(SwapPending(dir / "data"));
}

TEST(FolderSwap, AListOnDiskIsFinishedByTheNextConnection) {
    TempFolder dir;
    WriteFile(dir / "A.dbf", "old a");
    WriteFile(dir / "B.txt", "old b");
    WriteFile(dir / (std::string(kSwapListFile) + ".0"), "new a");
    WriteFile(dir / kSwapListFile, "del B.txt\nput 0 A.dbf\nend\n");
    { const SharedFolder folder(dir.path()); }
    EXPECT_EQ(ReadFile(dir / "A.dbf"), "new a");
    EXPECT_FALSE(fs::exists(dir / "B.txt"));
    EXPECT_FALSE(SwapPending(dir.path()));
    EXPECT_FALSE(fs::exists(dir / (std::string(kSwapListFile) + ".0")));
}

TEST(FolderSwap, AListCutShortLeavesTheOldFiles) {
    TempFolder dir;
    WriteFile(dir / "A.dbf", "old a");
    WriteFile(dir / (std::string(kSwapListFile) + ".0"), "new a");
    WriteFile(dir / kSwapListFile, "put 0 A.dbf\n");
    { const SharedFolder folder(dir.path()); }
    EXPECT_EQ(ReadFile(dir / "A.dbf"), "old a");
    EXPECT_FALSE(SwapPending(dir.path()));
    EXPECT_FALSE(fs::exists(dir / (std::string(kSwapListFile) + ".0")));
}

TEST(FolderSwap, TheEnginesOwnFilesAreKnownInAnyLetterCase) {
    for (const char* name :
         {"Brendok.lck", "BRENDOK.CHG", "brendok.jrn", "Brendok.swp", "Brendok.swp.3"})
        EXPECT_TRUE(IsEngineFile(name)) << name;
    for (const char* name : {"Brendok.set", "Abonat.dbf", "Brendok.lckx", "Brendok."})
        EXPECT_FALSE(IsEngineFile(name)) << name;
}

// A file of the swap's copies or list left in `folder`, by name.
std::vector<std::string> SwapFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(kSwapListFile))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder can never be renamed over: a swap that names one refuses before it writes anything,
// rather than commit a list no connection could ever finish.
TEST(FolderSwap, AFolderWhereAFileIsToGoRefusesTheSwapBeforeAnythingChanges) {
    TempFolder dir;
    fs::create_directories(dir / "data" / "Sub");
    fs::create_directories(dir / "new");
    WriteFile(dir / "data" / "A.dbf", "old a");
    WriteFile(dir / "data" / "Sub" / "inside", "kept");
    WriteFile(dir / "new" / "A.dbf", "new a");
    WriteFile(dir / "new" / "Sub", "new sub");
    try {
        SwapFolderFiles(dir / "data", {dir / "new" / "A.dbf", dir / "new" / "Sub"}, {});
        ADD_FAILURE() << "the swap went through";
    } catch (const StoreError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot replace " + (dir / "data" / "Sub").string() +
                                                 ": it is a folder, not a file");
        EXPECT_EQ(SwapObstacleText({dir / "data" / "Sub", true}),
                  "Nu pot inlocui " + (dir / "data" / "Sub").string() +
                      ": este un dosar, nu un fisier.");
    }
    EXPECT_EQ(ReadFile(dir / "data" / "A.dbf"), "old a");
    EXPECT_EQ(ReadFile(dir / "data" / "Sub" / "inside"), "kept");
    EXPECT_EQ(SwapFilesIn(dir / "data"), std::vector<std::string>{});
}

// A list committed by a version that did not look first, naming a folder: the folder opens on
// the files it has, again and again, and the list is kept aside for someone to read.
TEST(FolderSwap, AListThatCannotBeFinishedIsSetAsideAndTheFolderOpens) {
    TempFolder dir;
    WriteFile(dir / "A.dbf", "old a");
    fs::create_directories(dir / "Sub");
    const std::string list = "put 0 A.dbf\nput 1 Sub\nend\n";
    WriteFile(dir / (std::string(kSwapListFile) + ".0"), "new a");
    WriteFile(dir / (std::string(kSwapListFile) + ".1"), "new sub");
    WriteFile(dir / kSwapListFile, list);
    const test::FolderNotices notices;
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        EXPECT_NO_THROW({ const SharedFolder folder(dir.path()); });
        EXPECT_EQ(ReadFile(dir / "A.dbf"), "old a");
        EXPECT_TRUE(fs::is_directory(dir / "Sub"));
        EXPECT_FALSE(SwapPending(dir.path()));
        EXPECT_EQ(SwapFilesIn(dir.path()), std::vector<std::string>{"Brendok.swp.deoparte-1"});
    }
    EXPECT_EQ(ReadFile(dir / "Brendok.swp.deoparte-1"), list);
    EXPECT_NE(notices.text().find("Brendok.swp.deoparte-1"), std::string::npos) << notices.text();
    EXPECT_NE(notices.text().find("este un dosar"), std::string::npos) << notices.text();
    // Set aside, it is the folder's, not data, and no later swap or opener clears it away.
    EXPECT_TRUE(IsEngineFile("Brendok.swp.deoparte-1"));
    EXPECT_FALSE(IsSwapWorkingFile("BRENDOK.SWP.DEOPARTE-1"));
    EXPECT_TRUE(IsSwapWorkingFile("Brendok.swp.0"));
    fs::create_directories(dir / "new");
    WriteFile(dir / "new" / "A.dbf", "new a");
    SwapFolderFiles(dir.path(), {dir / "new" / "A.dbf"}, {});
    EXPECT_EQ(ReadFile(dir / "A.dbf"), "new a");
    EXPECT_EQ(SwapFilesIn(dir.path()), std::vector<std::string>{"Brendok.swp.deoparte-1"});
}

} // namespace
} // namespace brendok
