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

// The order counts: the files are compared with this list index by index.
const Names kDataFolderTemplates = {"ModelChitanta.xlsx", "Instiintare.rtf", "SomTit.rtf"};

TEST(CarriedFiles, TheReceiptAndTheLettersAreTheDataFoldersTemplates) {
    const std::vector<CarriedFile>& files = DataFolderTemplates();
    // Must stop the test on a mismatch, because the loop below uses the same index in both lists.
    ASSERT_EQ(files.size(), kDataFolderTemplates.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].fileName, kDataFolderTemplates[i]);
        // CarriedTemplate is asked by the name without its extension: "SomTit.rtf" becomes
        // "SomTit".
        const std::string name = files[i].fileName.substr(0, files[i].fileName.find('.'));
        EXPECT_FALSE(files[i].bytes.empty()) << name;
        EXPECT_EQ(files[i].bytes, CarriedTemplate(name));
    }
}

TEST(CarriedFiles, MissingTemplatesAreWrittenOnce) {
    TempFolder folder;
    WriteFile(folder / "SomTit.rtf", "edited");
    // The result names just the files written by this call, in template order, so the edited
    // SomTit.rtf is left out.
    EXPECT_EQ(WriteMissingTemplates(folder.path()),
              (Names{"ModelChitanta.xlsx", "Instiintare.rtf"}));
    EXPECT_EQ(ReadFile(folder / "ModelChitanta.xlsx"),
              std::string(CarriedTemplate("ModelChitanta")));
    // Byte for byte: the letters keep their CR LF lines.
    EXPECT_EQ(ReadFile(folder / "Instiintare.rtf"), std::string(CarriedTemplate("Instiintare")));
    EXPECT_EQ(ReadFile(folder / "SomTit.rtf"), "edited");
    // With all three files now present, a second call finds nothing to do.
    EXPECT_EQ(WriteMissingTemplates(folder.path()), Names{});
}

// On a case-sensitive file system a lookup by exact name would miss these files, so the match has
// to ignore case.
TEST(CarriedFiles, TheUsersTemplateIsNeverOverwritten) {
    TempFolder folder;
    WriteFile(folder / "MODELCHITANTA.XLSX", "edited");
    WriteFile(folder / "instiintare.RTF", "edited notice");
    WriteFile(folder / "SOMTIT.RTF", "edited summons");
    EXPECT_EQ(WriteMissingTemplates(folder.path()), Names{});
    EXPECT_EQ(ReadFile(folder / "MODELCHITANTA.XLSX"), "edited");
    EXPECT_EQ(ReadFile(folder / "instiintare.RTF"), "edited notice");
    // The unchanged contents alone would not reveal a second copy written beside the user's file
    // under the usual spelling; the count of three does.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);
}

} // namespace
} // namespace brendok
