// An older version's ModelChitanta.xls: converted once, with LibreOffice, into the .xlsx the
// program fills, keeping the office's layout; without LibreOffice the user is told why.
#include "documents/libreoffice.h"
#include "documents/receipt.h"
#include "documents/receipt_template.h"
#include "documents/spreadsheet_export.h"
#include "store/carried_templates.h"
#include "support/office_sheets.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace brendok {
namespace {

// The .xls that each test starts from is itself made by LibreOffice, so both tests need it
// installed, even the one about its absence. After the constructor, Data holds that .xls and
// nothing else.
class OlderReceiptTemplate : public ::testing::Test {
protected:
    OlderReceiptTemplate() {
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(temp);
        // An office's own layout: the carried receipt with its title changed, saved as .xls.
        test::WriteFile(temp / "ModelChitanta.xlsx", std::string(CarriedTemplate("ModelChitanta")));
        SpreadsheetExport engine(temp);
        EXPECT_TRUE(engine.OpenTemplate(temp / "ModelChitanta.xlsx"));
        // The changed label marks the file as the office's own: finding it in A4 after the
        // conversion shows that the layout came from the .xls and not from the carried receipt.
        engine.ReplacePlaceholder("C.U.I", std::string("Cod fiscal"));
        const auto edited = engine.FinishDocument();
        const OfficeConversion xls =
            ConvertWithLibreOffice(edited, "xls:MS Excel 97", temp, test::TestOfficeProfile());
        EXPECT_TRUE(xls.ok()) << xls.failure;
        std::filesystem::rename(xls.output, data / "ModelChitanta.xls");
    }

    // Declared before data and temp, whose initializers call root.path(); members are built in
    // order of declaration.
    test::TempFolder root;
    std::filesystem::path data = root.path() / "Data";
    std::filesystem::path temp = root.path() / "Temp";
};

TEST_F(OlderReceiptTemplate, IsConvertedOnceKeepingTheLayout) {
    EXPECT_TRUE(ConvertOlderReceiptTemplate(data, temp, temp / "LibreOffice").empty());
    ASSERT_TRUE(std::filesystem::exists(data / kReceiptTemplateFile));
    EXPECT_TRUE(std::filesystem::exists(data / "ModelChitanta.xls")); // the original stays
    const auto sheets = test::ReadSheetsWithLibreOffice(data / kReceiptTemplateFile);
    EXPECT_EQ(test::Cell(sheets.at(0), "A4"), "Cod fiscal");
    EXPECT_EQ(test::Cell(sheets.at(0), "G14"), "#DBF");
    // The second call must find the .xlsx in place and leave it alone, which an unchanged write
    // time shows.
    const auto written = std::filesystem::last_write_time(data / kReceiptTemplateFile);
    EXPECT_TRUE(ConvertOlderReceiptTemplate(data, temp, temp / "LibreOffice")
                    .empty()); // nothing more to do
    EXPECT_EQ(std::filesystem::last_write_time(data / kReceiptTemplateFile), written);
}

TEST_F(OlderReceiptTemplate, WithoutLibreOfficeTheUserIsToldWhy) {
    // Set only after the fixture's constructor has run, since that needs LibreOffice to make the
    // .xls. The 1 replaces a value already in the environment.
    setenv("BRENDOK_SOFFICE", "", 1);
    const std::vector<std::string> lines =
        ConvertOlderReceiptTemplate(data, temp, temp / "LibreOffice");
    // Undone before the first ASSERT, which leaves the test when it fails and would carry the
    // setting into later tests.
    unsetenv("BRENDOK_SOFFICE");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Se foloseste modelul initial al programului.");
    const std::string& notice = lines[0];
    EXPECT_NE(notice.find("ModelChitanta.xls"), std::string::npos) << notice;
    EXPECT_NE(notice.find("LibreOffice nu este instalat"), std::string::npos) << notice;
    EXPECT_FALSE(std::filesystem::exists(data / kReceiptTemplateFile));
}

} // namespace
} // namespace brendok
