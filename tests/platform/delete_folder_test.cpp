/*
 * Checks that DeleteFolder removes a whole tree but nothing above it, reports success when there
 * is nothing to remove, and takes away a link without following it.
 */
#include "platform/delete_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;

TEST(DeleteFolder, RemovesANestedTree) {
    test::TempFolder temp;
    const fs::path root = temp / "work";
    fs::create_directories(root / "a" / "b");
    test::WriteFile(root / "top.dbf", "x");
    test::WriteFile(root / "a" / "b" / "deep.fpt", "y");

    EXPECT_TRUE(DeleteFolder(root));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(temp.path()));
}

TEST(DeleteFolder, NothingToRemoveCountsAsGone) {
    test::TempFolder temp;
    test::WriteFile(temp / "file", "x");
    EXPECT_TRUE(DeleteFolder(temp / "missing"));
    // A path below a plain file fails differently from a missing name, yet also counts as gone.
    EXPECT_TRUE(DeleteFolder(temp / "file" / "below"));
    EXPECT_TRUE(fs::exists(temp / "file"));
}

TEST(DeleteFolder, RemovesALinkButNotWhatItPointsTo) {
    test::TempFolder temp;
    fs::create_directory(temp / "kept");
    test::WriteFile(temp / "kept" / "data", "x");
    fs::create_directory_symlink(temp / "kept", temp / "link");

    EXPECT_TRUE(DeleteFolder(temp / "link"));
    // Looks at the link itself; a plain exists would follow it and miss a dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "link")));
    EXPECT_TRUE(fs::exists(temp / "kept" / "data"));
}

} // namespace
} // namespace brendok
