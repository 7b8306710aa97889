#include "platform/work_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;

TEST(WorkFiles, TempFileNameTakesTheFirstFreeName) {
    test::TempFolder temp;
    const fs::path folder = temp / "tmp";

    const fs::path first = TempFileName(folder, "pre", ".dbf");
    EXPECT_EQ(first, folder / "pre0.dbf");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(first));

    // A stale file is removed and its name reused.
    test::WriteFile(folder / "pre0.dbf", "old");
    EXPECT_EQ(TempFileName(folder, "pre", ".dbf"), folder / "pre0.dbf");
    EXPECT_FALSE(fs::exists(folder / "pre0.dbf"));

    // A name that cannot be cleared is skipped.
    fs::create_directories(folder / "pre0.dbf" / "busy");
    EXPECT_EQ(TempFileName(folder, "pre", ".dbf"), folder / "pre1.dbf");
}

TEST(WorkFiles, TempFileNameGivesUpAfterAThousandNames) {
    test::TempFolder temp;
    for (int n = 0; n < 1000; ++n)
        fs::create_directories(temp / ("x" + std::to_string(n) + ".tmp") / "busy");
    EXPECT_EQ(TempFileName(temp.path(), "x", ".tmp"), fs::path());
    EXPECT_EQ(TempFileName(temp.path(), "y", ".tmp"), temp / "y0.tmp");
}

TEST(WorkFiles, MakeWorkFolderGivesAnEmptyFolder) {
    test::TempFolder temp;
    const fs::path base = temp / "base";

    const fs::path made = MakeWorkFolder(base, "lucru");
    EXPECT_EQ(made, base / "lucru0");
    EXPECT_TRUE(fs::is_directory(made));

    // An old folder of that name is wiped and made again.
    fs::create_directories(made / "sub");
    test::WriteFile(made / "sub" / "old.dbf", "x");
    EXPECT_EQ(MakeWorkFolder(base, "lucru"), made);
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(fs::is_empty(made));

    // So is a file in its way.
    test::WriteFile(base / "other0", "x");
    EXPECT_EQ(MakeWorkFolder(base, "other"), base / "other0");
    EXPECT_TRUE(fs::is_directory(base / "other0"));
}

TEST(WorkFiles, MakeWorkFolderFailsWhenNothingCanBeMade) {
    test::TempFolder temp;
    test::WriteFile(temp / "file", "x");
    EXPECT_EQ(MakeWorkFolder(temp / "file", "lucru"), fs::path());
    EXPECT_EQ(MakeWorkFolder(temp / "file" / "deeper", "lucru"), fs::path());
}
} // namespace
} // namespace brendok
