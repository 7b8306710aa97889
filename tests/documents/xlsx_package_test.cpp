// The XLSX package: what it refuses to open, that a save keeps every part and its order and
// replaces the old file whole or not at all, and the request to recalculate on opening.
#include "documents/xlsx_package.h"
#include "engine/store_error.h"
#include "support/change_hook.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace brendok {
namespace {

using test::ChangeHook;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
using Entries = std::vector<std::pair<std::string, std::string>>;

const char kTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\r\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
    R"(</Types>)";

const char kRootRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

const char kWorkbookRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)"
    R"(</Relationships>)";

const std::string kSheets = R"(<sheets><sheet name="Foaie1" sheetId="1" r:id="rId1"/></sheets>)";

std::string Workbook(const std::string& children) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
           children + "</workbook>";
}

const char kSheet[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
    R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v></c></row></sheetData></worksheet>)";

const char kCalcChain[] =
    R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="A1" i="1"/></calcChain>)";

// The content types deliberately not first, as some writers leave them.
Entries MinimalWorkbook(const std::string& workbookChildren = kSheets) {
    return {{"_rels/.rels", kRootRels},
            {"[Content_Types].xml", kTypes},
            {"xl/workbook.xml", Workbook(workbookChildren)},
            {"xl/_rels/workbook.xml.rels", kWorkbookRels},
            {"xl/worksheets/sheet1.xml", kSheet},
            {"xl/calcChain.xml", kCalcChain}};
}

void WriteZip(const std::filesystem::path& path, const Entries& entries) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr) << code;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0) << zip_strerror(archive);
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

struct ZipEntryInfo {
    std::string name;
    std::uint16_t method;
};

std::vector<ZipEntryInfo> ListZip(const std::filesystem::path& path) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    std::vector<ZipEntryInfo> entries;
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        entries.push_back({stat.name, stat.comp_method});
    }
    zip_discard(archive);
    return entries;
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ErrorOfOpen(const std::filesystem::path& path) {
    try {
        XlsxPackage::Open(path);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

TEST(XlsxPackage, SaveKeepsEveryPartInOrderWithContentTypesFirst) {
    const TempFolder folder;
    WriteZip(folder / "template.xlsx", MinimalWorkbook());
    XlsxPackage package = XlsxPackage::Open(folder / "template.xlsx");
    const std::vector<std::string> read = {"_rels/.rels",
                                           "[Content_Types].xml",
                                           "xl/workbook.xml",
                                           "xl/_rels/workbook.xml.rels",
                                           "xl/worksheets/sheet1.xml",
                                           "xl/calcChain.xml"};
    ASSERT_EQ(package.partNames(), read);
    EXPECT_EQ(package.part("xl/worksheets/sheet1.xml"), kSheet);

    package.setPart("xl/worksheets/sheet1.xml", "<worksheet>changed ă ș</worksheet>");
    package.setPart("xl/sharedStrings.xml", "<sst/>");
    package.SaveAs(folder / "filled.xlsx");

    const XlsxPackage reopened = XlsxPackage::Open(folder / "filled.xlsx");
    const std::vector<std::string> saved = {
        "[Content_Types].xml",      "_rels/.rels",
        "xl/workbook.xml",          "xl/_rels/workbook.xml.rels",
        "xl/worksheets/sheet1.xml", "xl/calcChain.xml",
        "xl/sharedStrings.xml"};
    EXPECT_EQ(reopened.partNames(), saved);
    for (const std::string& name : package.partNames())
        EXPECT_EQ(reopened.part(name), package.part(name)) << name;
    for (const ZipEntryInfo& entry : ListZip(folder / "filled.xlsx"))
        EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.name;
    EXPECT_EQ(FolderNames(folder.path()),
              (std::vector<std::string>{"filled.xlsx", "template.xlsx"}));
}

TEST(XlsxPackage, EntriesAreAddedReplacedAndRemoved) {
    const TempFolder folder;
    WriteZip(folder / "template.xlsx", MinimalWorkbook());
    XlsxPackage package = XlsxPackage::Open(folder / "template.xlsx");
    package.removePart("xl/calcChain.xml");
    package.removePart("xl/not-there.xml");
    EXPECT_FALSE(package.has("xl/calcChain.xml"));
    EXPECT_TRUE(package.has("xl/workbook.xml"));
    EXPECT_EQ(package.partNames().size(), 5u);
    try {
        package.part("xl/calcChain.xml");
        FAIL() << "a missing part was found";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("template.xlsx"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("xl/calcChain.xml"), std::string::npos) << e.what();
    }
}

void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Rewrites the unpacked size both headers of an entry declare, as a ZIP bomb's would read,
// without making anything that large.
void DeclareSize(const std::filesystem::path& path, const std::string& name, std::uint32_t size) {
    std::string bytes = ReadFile(path);
    const std::pair<std::string, std::size_t> headers[] = {{std::string("PK\x03\x04"), 30},
                                                           {std::string("PK\x01\x02"), 46}};
    for (const auto& [signature, nameAt] : headers) {
        const std::size_t sizeAt = signature[2] == '\x03' ? 22 : 24;
        std::size_t at = bytes.find(signature);
        while (at != std::string::npos && bytes.compare(at + nameAt, name.size(), name) != 0)
            at = bytes.find(signature, at + 1);
        ASSERT_NE(at, std::string::npos) << name;
        PutLittleEndian32(bytes, at + sizeAt, size);
    }
    WriteFile(path, bytes);
}

void WriteDeclaringSizes(const std::filesystem::path& path, std::uint32_t size, int entries) {
    const Entries workbook = MinimalWorkbook();
    WriteZip(path, workbook);
    for (int i = 0; i < entries; ++i)
        DeclareSize(path, workbook[static_cast<std::size_t>(i)].first, size);
}

struct RefusalCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* says;
};

Entries With(const std::string& name) {
    Entries entries = MinimalWorkbook();
    entries.emplace_back(name, "x");
    return entries;
}

Entries Without(const std::string& name) {
    Entries entries = MinimalWorkbook();
    std::erase_if(entries, [&](const auto& entry) { return entry.first == name; });
    return entries;
}

const RefusalCase kRefusals[] = {
    {"NotAZip", [](const auto& p) { WriteFile(p, "Nume;Suma\nIon;10\n"); }, "not a spreadsheet"},
    {"Truncated",
     [](const auto& p) {
         WriteZip(p, MinimalWorkbook());
         const std::string whole = ReadFile(p);
         WriteFile(p, whole.substr(0, whole.size() / 2));
     },
     "not a spreadsheet"},
    {"ParentFolder", [](const auto& p) { WriteZip(p, With("../evil")); }, "\"../evil\""},
    {"InnerParent", [](const auto& p) { WriteZip(p, With("xl/../../evil")); }, "outside"},
    {"Absolute", [](const auto& p) { WriteZip(p, With("/abs")); }, "\"/abs\""},
    {"Drive", [](const auto& p) { WriteZip(p, With("C:x")); }, "\"C:x\""},
    {"Backslash", [](const auto& p) { WriteZip(p, With("a\\b")); }, "outside"},
    {"EmptySegment", [](const auto& p) { WriteZip(p, With("a//b")); }, "\"a//b\""},
    {"MissingWorkbook", [](const auto& p) { WriteZip(p, Without("xl/workbook.xml")); },
     "\"xl/workbook.xml\" is missing"},
    {"MissingContentTypes", [](const auto& p) { WriteZip(p, Without("[Content_Types].xml")); },
     "\"[Content_Types].xml\" is missing"},
    {"Missing", [](const auto&) {}, "cannot be read"},
    {"HugeEntry", [](const auto& p) { WriteDeclaringSizes(p, 300u << 20, 1); },
     "\"_rels/.rels\" are 314572800 de octeti dezarhivata; o parte a unui sablon poate avea "
     "cel mult 32 MiB"},
    {"SizeUnderstated", [](const auto& p) { WriteDeclaringSizes(p, 3, 1); }, "\"_rels/.rels\""},
    {"HugeTotal", [](const auto& p) { WriteDeclaringSizes(p, 20u << 20, 6); },
     "partile sablonului au dezarhivate peste 64 MiB"},
};

TEST(XlsxPackage, RefusesFilesThatAreNotSafeWorkbooks) {
    for (const RefusalCase& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        const TempFolder folder;
        const std::filesystem::path path = folder / "template.xlsx";
        refusal.make(path);
        const std::string error = ErrorOfOpen(path);
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(refusal.says), std::string::npos) << error;
    }
}

TEST(XlsxPackage, SkipsFolderEntries) {
    const TempFolder folder;
    Entries entries = MinimalWorkbook();
    entries.insert(entries.begin(), {"xl/", ""});
    WriteZip(folder / "template.xlsx", entries);
    EXPECT_EQ(XlsxPackage::Open(folder / "template.xlsx").partNames().size(), 6u);
}

std::vector<std::string> ChildNames(const pugi::xml_node& node) {
    std::vector<std::string> names;
    for (const pugi::xml_node& child : node.children())
        names.emplace_back(child.name());
    return names;
}

struct RecalcCase {
    const char* name;
    std::string children;
    std::vector<std::string> expected;
};

TEST(XlsxPackage, FullRecalculationSetsCalcPrInPlaceAndDropsTheChain) {
    const RecalcCase cases[] = {
        {"SheetsOnly", kSheets, {"sheets", "calcPr"}},
        {"BeforePivotCaches",
         "<bookViews/>" + kSheets + "<definedNames/><pivotCaches/><extLst/>",
         {"bookViews", "sheets", "definedNames", "calcPr", "pivotCaches", "extLst"}},
        {"BeforeOleSize", kSheets + "<oleSize ref=\"A1\"/>", {"sheets", "calcPr", "oleSize"}},
        {"Existing",
         kSheets + "<calcPr calcId=\"191029\" fullCalcOnLoad=\"0\"/><extLst/>",
         {"sheets", "calcPr", "extLst"}},
    };
    for (const RecalcCase& recalc : cases) {
        SCOPED_TRACE(recalc.name);
        const TempFolder folder;
        WriteZip(folder / "template.xlsx", MinimalWorkbook(recalc.children));
        XlsxPackage package = XlsxPackage::Open(folder / "template.xlsx");
        package.RequestFullRecalculation();
        package.SaveAs(folder / "filled.xlsx");
        const XlsxPackage saved = XlsxPackage::Open(folder / "filled.xlsx");

        const pugi::xml_document workbook = LoadXml(saved.part("xl/workbook.xml"), "workbook");
        const pugi::xml_node root = workbook.document_element();
        EXPECT_EQ(ChildNames(root), recalc.expected);
        EXPECT_STREQ(root.child("calcPr").attribute("fullCalcOnLoad").value(), "1");
        if (std::string(recalc.name) == "Existing") {
            EXPECT_STREQ(root.child("calcPr").attribute("calcId").value(), "191029");
        }

        EXPECT_FALSE(saved.has("xl/calcChain.xml"));
        const std::string rels = saved.part("xl/_rels/workbook.xml.rels");
        EXPECT_EQ(rels.find("calcChain"), std::string::npos) << rels;
        EXPECT_NE(rels.find("worksheets/sheet1.xml"), std::string::npos) << rels;
        const std::string types = saved.part("[Content_Types].xml");
        EXPECT_EQ(types.find("calcChain"), std::string::npos) << types;
        EXPECT_NE(types.find("/xl/worksheets/sheet1.xml"), std::string::npos) << types;
    }
}

TEST(XlsxPackage, XmlIsWrittenAsSpreadsheetProgramsWriteIt) {
    const pugi::xml_document doc =
        LoadXml("<?xml version=\"1.0\"?>\n<sst><si><t xml:space=\"preserve\"> "
                "</t></si><si><t>Ș</t></si></sst>",
                "xl/sharedStrings.xml");
    EXPECT_EQ(SaveXml(doc), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                            "<sst><si><t xml:space=\"preserve\"> </t></si><si><t>Ș</t></si></sst>");
}

TEST(XlsxPackage, BrokenXmlIsRefusedNamingThePart) {
    for (const char* broken : {"<worksheet><row></worksheet>", "", "just text"}) {
        SCOPED_TRACE(broken);
        try {
            LoadXml(broken, "xl/worksheets/sheet1.xml");
            FAIL() << "broken XML was accepted";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.kind(), StoreErrorKind::Damaged);
            EXPECT_NE(std::string(e.what()).find("xl/worksheets/sheet1.xml"), std::string::npos)
                << e.what();
        }
    }
}

TEST(XlsxPackage, SaveIntoAMissingFolderFailsAndLeavesNothing) {
    const TempFolder folder;
    WriteZip(folder / "template.xlsx", MinimalWorkbook());
    const XlsxPackage package = XlsxPackage::Open(folder / "template.xlsx");
    EXPECT_THROW(package.SaveAs(folder / "missing" / "filled.xlsx"), StoreError);
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"template.xlsx"});
}

TEST(XlsxPackage, AFailedSaveLeavesTheOldFileWhole) {
    for (const FileChange failing : {FileChange::Write, FileChange::Flush, FileChange::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        const TempFolder folder;
        WriteZip(folder / "template.xlsx", MinimalWorkbook());
        XlsxPackage package = XlsxPackage::Open(folder / "template.xlsx");
        const std::string before = ReadFile(folder / "template.xlsx");
        package.setPart("xl/worksheets/sheet1.xml", "<worksheet/>");
        {
            const ChangeHook hook([&](FileChange change, const std::filesystem::path&) {
                if (change == failing)
                    throw StoreError("the disk gave up", StoreErrorKind::DiskFull);
            });
            EXPECT_THROW(package.SaveAs(folder / "template.xlsx"), StoreError);
        }
        EXPECT_EQ(ReadFile(folder / "template.xlsx"), before);
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"template.xlsx"});
    }
}

} // namespace
} // namespace brendok
