// The templates the program writes into the data folder: written when missing, never over a
// file the user has, whatever its letter case.
#include "store/carried_files.h"
#include "store/carried_templates.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
using Names = std::vector<std::string>;

TEST(CarriedFiles, TheReceiptTemplateIsTheDataFoldersOne) {
    const std::vector<CarriedFile>& files = DataFolderTemplates();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileName, "ModelChitanta.xlsx");
    EXPECT_FALSE(files[0].bytes.empty());
    EXPECT_EQ(files[0].bytes, CarriedTemplate("ModelChitanta"));
}

TEST(CarriedFiles, MissingTemplateIsWrittenOnce) {
    TempFolder folder;
    EXPECT_EQ(WriteMissingTemplates(folder.path()), Names{"ModelChitanta.xlsx"});
    EXPECT_EQ(ReadFile(folder / "ModelChitanta.xlsx"),
              std::string(CarriedTemplate("ModelChitanta")));
    EXPECT_EQ(WriteMissingTemplates(folder.path()), Names{});
}

TEST(CarriedFiles, TheUsersTemplateIsNeverOverwritten) {
    TempFolder folder;
    WriteFile(folder / "MODELCHITANTA.XLSX", "edited");
    EXPECT_EQ(WriteMissingTemplates(folder.path()), Names{});
    EXPECT_EQ(ReadFile(folder / "MODELCHITANTA.XLSX"), "edited");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace brendok
