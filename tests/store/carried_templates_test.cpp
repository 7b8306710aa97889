// The spreadsheet templates built into the program: each opens as a workbook holding its
// placeholders, merges, formulas and number formats where the documents look for them, the
// receipt's second copy repeats the first, and LibreOffice prints the receipt on one page.
#include "documents/xlsx_package.h"
#include "store/carried_templates.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::TempFolder;
using test::WriteFile;

// The one sheet of a carried template, read back from the embedded bytes.
class TemplateSheet {
public:
    // OpenCarried is static, so it can run in the initializer list before the other members exist.
    // The sheet, the styles and the strings are then parsed once, and the accessors below look
    // things up in them.
    explicit TemplateSheet(const std::string& name) : m_package(OpenCarried(name)) {
        m_sheet = LoadXml(m_package.part("xl/worksheets/sheet1.xml"), "sheet1.xml");
        m_styles = LoadXml(m_package.part("xl/styles.xml"), "styles.xml");
        const pugi::xml_document strings =
            LoadXml(m_package.part("xl/sharedStrings.xml"), "sharedStrings.xml");
        // Cells refer to shared strings by position, so each si adds exactly one entry, even one
        // whose text is empty. Skipping an entry would shift the text of all cells that point past
        // it.
        for (const pugi::xml_node si : strings.child("sst").children("si"))
            m_strings.push_back(si.child("t").text().get());
    }

    // Reads the workbook part on demand, which is why the package is kept as a member. The name is
    // copied into the returned string before the local document is destroyed.
    std::string sheetName() const {
        const pugi::xml_document book = LoadXml(m_package.part("xl/workbook.xml"), "workbook");
        return book.select_node("/workbook/sheets/sheet").node().attribute("name").value();
    }

    // The cell's text; empty for a number, a formula or no cell.
    std::string text(const std::string& ref) const {
        const pugi::xml_node c = cell(ref);
        // Type "s" marks a cell whose value is an index into the shared strings, not the text
        // itself.
        if (std::string(c.attribute("t").value()) != "s")
            return {};
        // An index beyond the table throws through at() instead of reading out of bounds.
        return m_strings.at(c.child("v").text().as_uint());
    }

    // A missing cell or one without a formula gives an empty string, since pugixml passes null
    // nodes through such chains.
    std::string formula(const std::string& ref) const { return cell(ref).child("f").text().get(); }

    // Follows the cell's style index to an entry in cellXfs, takes that entry's format id and
    // turns the id into a format code. A cell without a style attribute, or no cell at all, counts
    // as style 0.
    std::string numberFormat(const std::string& ref) const {
        const pugi::xml_node styles = m_styles.child("styleSheet");
        unsigned style = cell(ref).attribute("s").as_uint();
        unsigned id = 0;
        // Counts the style index down to its entry: with s="2" the comparisons see 2, 1 and 0, so
        // the third xf is taken.
        for (const pugi::xml_node xf : styles.child("cellXfs").children("xf"))
            if (style-- == 0) {
                id = xf.attribute("numFmtId").as_uint();
                break;
            }
        // These ids are predefined by the spreadsheet format and need no entry in the file. Any
        // other id must have its own numFmt entry, or the result is empty; the "@" and
        // "dd.mm.yyyy" expectations are met only through such entries.
        const std::map<unsigned, std::string> builtIn = {{0, "General"}, {1, "0"}, {2, "0.00"}};
        if (builtIn.count(id))
            return builtIn.at(id);
        return styles.child("numFmts")
            .find_child_by_attribute("numFmt", "numFmtId", std::to_string(id).c_str())
            .attribute("formatCode")
            .value();
    }

    std::vector<std::string> merges() const {
        std::vector<std::string> refs;
        for (const pugi::xml_node m : m_sheet.child("worksheet").child("mergeCells").children())
            refs.push_back(m.attribute("ref").value());
        return refs;
    }

    // Tells a cell that exists but is empty, perhaps carrying only a style, from one that is
    // absent; text() gives an empty string for both.
    bool hasCell(const std::string& ref) const { return bool(cell(ref)); }

private:
    // XlsxPackage opens a path, so the embedded bytes are first written to a file. The folder
    // object goes out of scope on return, before the constructor asks for its first part.
    static XlsxPackage OpenCarried(const std::string& name) {
        TempFolder folder;
        WriteFile(folder / (name + ".xlsx"), std::string(CarriedTemplate(name)));
        return XlsxPackage::Open(folder / (name + ".xlsx"));
    }

    // Finds the cell by its r attribute, such as "F14", wherever its row stands. No match gives a
    // null node, which the accessors turn into empty results.
    pugi::xml_node cell(const std::string& ref) const {
        return m_sheet.select_node(("/worksheet/sheetData/row/c[@r='" + ref + "']").c_str()).node();
    }

    XlsxPackage m_package;
    pugi::xml_document m_sheet;
    pugi::xml_document m_styles;
    std::vector<std::string> m_strings;
};

using Cells = std::vector<std::pair<std::string, std::string>>; // cell, expected

// Texts, formulas and number formats are samples, so unlisted cells go unchecked. The merges must
// be the complete list, because their number is compared too.
struct TemplateCase {
    std::string name;
    std::string sheet;
    Cells texts;
    Cells formulas; // as stored: without the leading "="
    Cells numberFormats;
    std::vector<std::string> merges;
};

// The row of 149 hyphens in A20 that separates the two receipt copies.
const std::string kCutLine(149, '-');

// The receipt's second copy lies 21 rows below the first, so C14+D14+E14 returns as C35+D35+E35.
// In the cash register each closing balance is opening plus receipts less payments: 500 + 100 - 30
// = 570, and C13 carries it into the next block. The sum in E18 spans both entry rows and both
// totals, so it counts each receipt twice and is halved: entries of 100 and 50 give (100 + 100 +
// 50 + 50) / 2 = 150, added to E5.
const TemplateCase kCases[] = {
    {"ModelChitanta",
     "Chitanta",
     {{"A1", "#UNITATE"},       {"A2", "#LOCALIT"},
      {"A3", "Judet:"},         {"B3", "#JUDET"},
      {"A4", "C.U.I"},          {"B4", "....."},
      {"C4", "[DOCJUS]"},       {"C5", "Seria"},
      {"D5", "#DOCSERIA"},      {"E5", "Nr."},
      {"F5", "#DOCNR"},         {"C6", "Data"},
      {"D6", "#DOCDATA"},       {"E6", "[A]"},
      {"A7", "CONTRIBUABIL:"},  {"E7", "ROL"},
      {"F7", "[ROL]"},          {"B8", "#NUME"},
      {"D8", "C.N.P."},         {"E8", "#CNP"},
      {"A9", "adresa"},         {"B9", "#ADRESA"},
      {"B10", "PLATITOR:"},     {"C10", "#PLATITOR"},
      {"A12", "Nr. crt."},      {"B12", "Denumirea creantei"},
      {"C12", "Sume incasare"}, {"C13", "Restante"},
      {"D13", "Majorari"},      {"E13", "Curent"},
      {"F13", "Total"},         {"A14", "%NRCRT"},
      {"B14", "#DENUM"},        {"C14", "#RESTANTA"},
      {"D14", "#PENAL"},        {"E14", "#CURENT"},
      {"G14", "#DBF"},          {"B15", "TOTAL"},
      {"B16", "INCASATOR,"},    {"C16", "Semnatura,"},
      {"B17", "....."},         {"A20", kCutLine},
      {"A22", "#UNITATE"},      {"C25", "[DOCJUS]"},
      {"A35", "%NRCRT"},        {"G35", "#DBF"},
      {"B38", "....."}},
     {{"F14", "C14+D14+E14"},
      {"C15", "SUM(C13:C14)"},
      {"D15", "SUM(D13:D14)"},
      {"E15", "SUM(E13:E14)"},
      {"F15", "SUM(F13:F14)"},
      {"F35", "C35+D35+E35"},
      {"C36", "SUM(C34:C35)"},
      {"F36", "SUM(F34:F35)"}},
     {{"A14", "0"},
      {"C14", "0.00"},
      {"D14", "0.00"},
      {"E14", "0.00"},
      {"F14", "0.00"},
      {"G14", "0"},
      {"C15", "0.00"},
      {"F15", "0.00"},
      {"D6", "dd.mm.yyyy"},
      {"E8", "@"},
      {"C35", "0.00"},
      {"D27", "dd.mm.yyyy"}},
     {"C4:F4", "E6:F6", "B8:C8", "E8:F8", "B9:F9", "C10:F10", "A12:A13", "B12:B13", "C12:F12",
      "A20:F20", "C25:F25", "E27:F27", "B29:C29", "E29:F29", "B30:F30", "C31:F31", "A33:A34",
      "B33:B34", "C33:F33"}},
    {"RegCasa",
     "RegCasa",
     {{"A1", "[SC]"},
      {"A2", "REGISTRU DE CASA"},
      {"A3", "[perioada]"},
      {"E4", "Incasari"},
      {"F4", "Plati"},
      {"D5", "Total de la 1 ianuarie pana la inceputul perioadei"},
      {"E5", "[II]"},
      {"F5", "[PI]"},
      {"A6", "Data"},
      {"B6", "[ZIUA]"},
      {"A7", "Sold precedent"},
      {"C7", "[SP]"},
      {"A8", "Nr. crt."},
      {"B8", "Document justificativ"},
      {"D8", "Explicatii"},
      {"E8", "Incasari"},
      {"F8", "Plati"},
      {"A9", "%NRCRT"},
      {"B9", "#DOCJUSNR"},
      {"D9", "#REPREZ"},
      {"E9", "#INCASAT"},
      {"F9", "#PLATIT"},
      {"G9", "#DBF"},
      {"A10", "Sold final"},
      {"D10", "TOTAL"},
      {"A12", "Data"},
      {"B12", "[ZIUA]"},
      {"A13", "Sold precedent"},
      {"A14", "Nr. crt."},
      {"A15", "%NRCRT"},
      {"B15", "#DOCJUSNR"},
      {"G15", "#DBF"},
      {"A16", "Sold final"},
      {"D16", "TOTAL"},
      {"D18", "Total de la 1 ianuarie pana la sfarsitul perioadei"},
      {"B20", "CASIER,"},
      {"D20", "Compartiment financiar contabil,"}},
     {{"C10", "C7+E10-F10"},
      {"E10", "SUM(E8:E9)"},
      {"F10", "SUM(F8:F9)"},
      {"C13", "C10"},
      {"C16", "C13+E16-F16"},
      {"E16", "SUM(E14:E15)"},
      {"F16", "SUM(F14:F15)"},
      {"E18", "E5+SUM(E9:E17)/2"},
      {"F18", "F5+SUM(F9:F17)/2"}},
     {{"E5", "0.00"},
      {"F5", "0.00"},
      {"C7", "0.00"},
      {"E9", "0.00"},
      {"F9", "0.00"},
      {"C10", "0.00"},
      {"E10", "0.00"},
      {"F10", "0.00"},
      {"C13", "0.00"},
      {"F15", "0.00"},
      {"C16", "0.00"},
      {"E18", "0.00"},
      {"F18", "0.00"},
      {"A9", "0"},
      {"A15", "0"},
      {"B6", "dd.mm.yyyy"},
      {"B12", "dd.mm.yyyy"}},
     {"A2:F2", "A3:F3", "B8:C8", "B9:C9", "B14:C14", "B15:C15"}},
};

class CarriedTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(CarriedTemplates, HoldWhatTheDocumentsLookFor) {
    const TemplateCase& c = GetParam();
    const TemplateSheet sheet(c.name);
    EXPECT_EQ(sheet.sheetName(), c.sheet);
    for (const auto& [ref, text] : c.texts)
        EXPECT_EQ(sheet.text(ref), text) << ref;
    for (const auto& [ref, formula] : c.formulas)
        EXPECT_EQ(sheet.formula(ref), formula) << ref;
    for (const auto& [ref, format] : c.numberFormats)
        EXPECT_EQ(sheet.numberFormat(ref), format) << ref;
    const std::vector<std::string> merges = sheet.merges();
    // Merges are matched in any order; the size check after the loop then catches ones that are
    // not expected.
    for (const std::string& merge : c.merges)
        EXPECT_NE(std::find(merges.begin(), merges.end(), merge), merges.end()) << merge;
    EXPECT_EQ(merges.size(), c.merges.size());
}

// The template name becomes the test's suffix, so it has to be unique and made of characters
// GoogleTest accepts in names, without a dot or a space.
INSTANTIATE_TEST_SUITE_P(Each, CarriedTemplates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(CarriedTemplate, ReceiptCopiesAreAlike) {
    const TemplateSheet sheet("ModelChitanta");
    for (int row = 1; row <= 17; ++row)
        for (char col = 'A'; col <= 'G'; ++col) {
            // A char plus a std::string joins them, so 'A' and row 1 give "A1", whose counterpart
            // in the second copy is "A22".
            const std::string first = col + std::to_string(row);
            const std::string second = col + std::to_string(row + 21);
            EXPECT_EQ(sheet.hasCell(second), sheet.hasCell(first)) << first;
            EXPECT_EQ(sheet.text(second), sheet.text(first)) << first;
            EXPECT_EQ(sheet.numberFormat(second), sheet.numberFormat(first)) << first;
            // Only the presence of a formula is compared, because its references differ between
            // the copies by those 21 rows.
            EXPECT_EQ(sheet.formula(second).empty(), sheet.formula(first).empty()) << first;
        }
}

// Names are matched whole and without an extension; anything else yields empty bytes, not an
// error.
TEST(CarriedTemplate, UnknownNameHasNoBytes) {
    EXPECT_TRUE(CarriedTemplate("").empty());
    EXPECT_TRUE(CarriedTemplate("ModelChitanta.xlsx").empty());
    EXPECT_TRUE(CarriedTemplate("Instiintare.rtf").empty());
    EXPECT_TRUE(CarriedTemplate("Decizie").empty());
}

// Runs a program to its end; its output, or a failure naming it.
std::string RunToEnd(const std::vector<std::string>& argv) {
    ChildProcess process(argv);
    const test::ProcessResult result = process.wait();
    // ASSERT macros return void and cannot be used in a function that returns a string. A failed
    // run is therefore recorded here and the caller carries on, so it must check for itself the
    // files it needs.
    EXPECT_EQ(result.status, 0) << argv[0] << ": " << result.out;
    return result.out;
}

TEST(CarriedTemplate, LibreOfficePrintsBothReceiptCopiesOnOnePage) {
    const fs::path soffice = "/usr/bin/soffice";
    const fs::path pdfinfo = "/usr/bin/pdfinfo";
    const fs::path pdftotext = "/usr/bin/pdftotext";
    // All three tools are required, since the page count comes from pdfinfo and the words from
    // pdftotext.
    if (!fs::exists(soffice) || !fs::exists(pdfinfo) || !fs::exists(pdftotext))
        GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    TempFolder folder;
    WriteFile(folder / "ModelChitanta.xlsx", std::string(CarriedTemplate("ModelChitanta")));
    // A profile of its own, so that a LibreOffice the user or another test runs is no obstacle.
    RunToEnd({soffice.string(), "-env:UserInstallation=file://" + (folder / "profile").string(),
              "--headless", "--convert-to", "pdf", "--outdir", folder.path().string(),
              (folder / "ModelChitanta.xlsx").string()});
    // LibreOffice names its output after the input file, with the new extension, inside the
    // --outdir folder.
    const fs::path pdf = folder / "ModelChitanta.pdf";
    // Stops here when no PDF was written, as the later steps would only fail on the missing file.
    ASSERT_TRUE(fs::exists(pdf));

    const std::string info = RunToEnd({pdfinfo.string(), pdf.string()});
    // Skips the six characters of "Pages:"; the stream then passes over the padding and reads the
    // number.
    std::istringstream pages(info.substr(info.find("Pages:") + 6));
    int pageCount = 0;
    pages >> pageCount;
    EXPECT_EQ(pageCount, 1) << info;
    // pdfinfo adds the paper name to the page size when it recognizes it, so this checks that the
    // single page is A4 and not some other size.
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;

    RunToEnd({pdftotext.string(), pdf.string(), (folder / "text.txt").string()});
    const std::string text = test::ReadFile(folder / "text.txt");
    // These labels belong to the receipt itself, so each must appear once per copy. Searching
    // again from just past the first hit proves that the second copy was printed and not cut off
    // the page.
    for (const char* expected : {"Denumirea creantei", "Sume incasare", "CONTRIBUABIL:"}) {
        const auto first = text.find(expected);
        ASSERT_NE(first, std::string::npos) << expected;
        EXPECT_NE(text.find(expected, first + 1), std::string::npos) << "second copy: " << expected;
    }
}

} // namespace
} // namespace brendok
