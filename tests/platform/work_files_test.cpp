/*
 * Checks the makers of numbered temporary files and work folders against real folders on disk.
 * Both try a name ending in 0, 1, 2 and so on until one is free, create it and return its path,
 * and they answer with an empty path when they cannot. The tests first put files and folders in
 * the way, then check that these survive.
 */
#include "platform/work_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;

TEST(WorkFiles, TempFileNameCreatesTheFirstFreeName) {
    test::TempFolder temp;
    const fs::path folder = temp / "tmp";

    // The folder does not exist yet, so the call has to make it before the file.
    const fs::path first = TempFileName(folder, "pre", ".dbf");
    EXPECT_EQ(first, folder / "pre0.dbf");
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_EQ(fs::file_size(first), 0u);

    // Taken names, whoever took them, are passed over and left as they are.
    test::WriteFile(folder / "pre1.dbf", "another process's");
    // A folder takes a name just as a file does, so with 0, 1 and 2 gone the answer is 3.
    fs::create_directories(folder / "pre2.dbf" / "busy");
    EXPECT_EQ(TempFileName(folder, "pre", ".dbf"), folder / "pre3.dbf");
    EXPECT_EQ(test::ReadFile(folder / "pre1.dbf"), "another process's");
    EXPECT_TRUE(fs::exists(folder / "pre2.dbf" / "busy"));
    EXPECT_TRUE(fs::exists(first));
}

TEST(WorkFiles, TempFileNameGivesUpAfterAThousandNames) {
    test::TempFolder temp;
    for (int n = 0; n < 1000; ++n)
        fs::create_directories(temp / ("x" + std::to_string(n) + ".tmp") / "busy");
    // x0 to x999 are taken, and the free x1000 is not tried.
    EXPECT_EQ(TempFileName(temp.path(), "x", ".tmp"), fs::path());
    EXPECT_EQ(TempFileName(temp.path(), "y", ".tmp"), temp / "y0.tmp");
}

TEST(WorkFiles, MakeWorkFolderGivesANewEmptyFolder) {
    test::TempFolder temp;
    const fs::path base = temp / "base";

    const fs::path made = MakeWorkFolder(base, "lucru");
    EXPECT_EQ(made, base / "lucru0");
    EXPECT_TRUE(fs::is_directory(made));

    // A folder of that name, in use or left over, is nobody's to wipe: the next name is taken.
    test::WriteFile(made / "old.dbf", "x");
    EXPECT_EQ(MakeWorkFolder(base, "lucru"), base / "lucru1");
    EXPECT_EQ(test::ReadFile(made / "old.dbf"), "x");
    EXPECT_TRUE(fs::is_empty(base / "lucru1"));

    // So is a file in the way.
    test::WriteFile(base / "other0", "x");
    EXPECT_EQ(MakeWorkFolder(base, "other"), base / "other1");
    EXPECT_EQ(test::ReadFile(base / "other0"), "x");
}

TEST(WorkFiles, MakeWorkFolderFailsWhenNothingCanBeMade) {
    test::TempFolder temp;
    test::WriteFile(temp / "file", "x");
    // A file stands where the base folder should be, so no name under it can work.
    EXPECT_EQ(MakeWorkFolder(temp / "file", "lucru"), fs::path());
    EXPECT_EQ(MakeWorkFolder(temp / "file" / "deeper", "lucru"), fs::path());
    EXPECT_EQ(TempFileName(temp / "file", "x", ".tmp"), fs::path());
}

} // namespace
} // namespace brendok
