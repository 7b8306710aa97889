#include "engine/replace_file.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Small pieces are gathered and large ones written straight through; either way the file holds
// them whole and in order, and keeps the permissions of the file it replaced.
TEST(FileReplacement, PiecesOfEverySizeArriveInOrder) {
    TempFolder folder;
    const fs::path file = folder / "TABEL.DBF";
    WriteFile(file, "old");
    ::chmod(file.c_str(), 0640);
    const std::string pieces[] = {"head",
                                  std::string(70 << 10, 'a'),
                                  "b",
                                  std::string(3 << 20, 'c'),
                                  std::string(2 << 20, 'd'),
                                  "end"};
    std::string expected;
    {
        FileReplacement out(file);
        for (const std::string& piece : pieces) {
            out.append(piece.data(), piece.size());
            expected += piece;
        }
        out.replaceTarget();
    }
    EXPECT_EQ(ReadFile(file), expected);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"TABEL.DBF"});
}

// A writer that gives up (an error half-way) leaves the old file and nothing beside it; while
// it writes, its working file is one that IsReplacementOf recognises.
TEST(FileReplacement, GivingUpLeavesTheOldFileAlone) {
    TempFolder folder;
    const fs::path file = folder / "TABEL.DBF";
    WriteFile(file, "old");
    {
        FileReplacement out(file);
        out.append("new", 3);
        const std::vector<std::string> during = FilesIn(folder.path());
        ASSERT_EQ(during.size(), 2u);
        EXPECT_TRUE(IsReplacementOf(during[1], "tabel.dbf")) << during[1];
    }
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"TABEL.DBF"});
}

} // namespace
} // namespace brendok
