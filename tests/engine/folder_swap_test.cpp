// Replacing a set of a data folder's files at once: a swap whose list reached the disk is
// finished by the next connection to the folder, one whose list did not leaves the old files.
#include "engine/change_record.h"
#include "engine/folder_swap.h"
#include "engine/shared_folder.h"
#include "support/temp_folder.h"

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

} // namespace
} // namespace brendok
