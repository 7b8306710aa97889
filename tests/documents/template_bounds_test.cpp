// Templates crafted to exhaust memory: a sheet listed many times, shared strings past their
// bounds, parts past the package's bounds. Each is refused with a message naming the bound,
// and loading one raises the process's peak memory by a bounded amount.
#include "documents/workbook.h"
#include "documents/xlsx_package.h"
#include "engine/store_error.h"
#include "support/temp_folder.h"
#include "support/xlsx_fixture.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <malloc.h>
#include <string>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WorkbookXml;

const char kWorkbookStart[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";

// A sheet of `rows` rows of ten numbers (about 250 bytes a row).
std::string SheetOf(int rows) {
    std::string data;
    for (int r = 1; r <= rows; ++r) {
        std::string cells;
        for (char column = 'A'; column <= 'J'; ++column)
            cells += test::Number(column + std::to_string(r), r);
        data += test::Row(r, cells);
    }
    return test::SheetData(data);
}

// xl/workbook.xml listing `count` sheets, all by the relationship of sheet 1.
std::pair<std::string, std::string> SheetListedTimes(int count) {
    std::string xml = kWorkbookStart;
    for (int i = 1; i <= count; ++i)
        xml += "<sheet name=\"F" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) +
               "\" r:id=\"rId1\"/>";
    return {"xl/workbook.xml", xml + "</sheets></workbook>"};
}

// A workbook of the fixture and the parts that replace or join its own.
struct Template {
    WorkbookXml book;
    test::XlsxParts other;
};

Template OneSmallSheet() {
    return {{{{"Foaie1", SheetOf(2)}}, {}, {}}, {}};
}

Template SheetListedTwiceByTwoRelationships() {
    const std::string type =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
    Template t = OneSmallSheet();
    t.other = {
        {"xl/workbook.xml", std::string(kWorkbookStart) +
                                R"(<sheet name="A" sheetId="1" r:id="rId1"/>)"
                                R"(<sheet name="B" sheetId="2" r:id="rId9"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type=")" +
             type + R"(" Target="worksheets/sheet1.xml"/><Relationship Id="rId9" Type=")" + type +
             R"(" Target="/xl/worksheets/sheet1.xml"/></Relationships>)"}};
    return t;
}

Template WithStrings(std::size_t count, const std::string& text) {
    Template t = OneSmallSheet();
    t.book.sharedStrings.assign(count, "<t>" + text + "</t>");
    return t;
}

Template WithJunk(std::size_t parts, std::size_t bytes) {
    Template t = OneSmallSheet();
    for (std::size_t i = 0; i < parts; ++i)
        t.other.emplace_back("xl/media/junk" + std::to_string(i) + ".bin", std::string(bytes, 'j'));
    return t;
}

std::string OpenError(const fs::path& path) {
    try {
        Workbook::Open(path);
    } catch (const StoreError& e) {
        return e.what();
    }
    return {};
}

struct BoundCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string says; // empty: the template opens
};

void Write(const fs::path& path, const Template& t) {
    test::WriteWorkbook(path, t.book, t.other);
}

const BoundCase kCases[] = {
    {"SheetListedTwice",
     [](const auto& p) {
         Template t = OneSmallSheet();
         t.other = {SheetListedTimes(2)};
         Write(p, t);
     },
     "foaia \"F2\" trimite la partea \"xl/worksheets/sheet1.xml\", citita deja pentru \"F1\"; "
     "un sablon nu poate lista o parte de doua ori."},
    {"SheetByTwoRelationships",
     [](const auto& p) { Write(p, SheetListedTwiceByTwoRelationships()); },
     "foaia \"B\" trimite la partea \"xl/worksheets/sheet1.xml\""},
    {"StringsAtTheirBound", [](const auto& p) { Write(p, WithStrings(kMaxSharedStrings, "a")); },
     ""},
    {"OneStringTooMany", [](const auto& p) { Write(p, WithStrings(kMaxSharedStrings + 1, "a")); },
     "sablonul are mai mult de 200000 de texte comune; un sablon poate avea cel mult 200000."},
    {"StringsTooLarge",
     [](const auto& p) { Write(p, WithStrings(17, std::string(std::size_t{1} << 20, 's'))); },
     "de octeti; un sablon poate avea cel mult 16 MiB de texte comune."},
    {"PartsAtTheirBound", [](const auto& p) { Write(p, WithJunk(kMaxParts - 6, 1)); }, ""},
    {"OnePartTooMany", [](const auto& p) { Write(p, WithJunk(kMaxParts - 5, 1)); },
     "sablonul are mai mult de 4096 de parti; un sablon poate avea cel mult 4096."},
    {"PartTooLarge", [](const auto& p) { Write(p, WithJunk(1, (std::size_t{32} << 20) + 1)); },
     "o parte a unui sablon poate avea cel mult 32 MiB (33554432 de octeti)."},
    {"JunkPastTheTotal", [](const auto& p) { Write(p, WithJunk(3, std::size_t{22} << 20)); },
     "partile sablonului au dezarhivate peste 64 MiB (67108864 de octeti); un sablon poate "
     "avea cel mult 64 MiB (67108864 de octeti)."},
    {"FileTooLarge",
     [](const auto& p) {
         Write(p, WithJunk(0, 0));
         fs::resize_file(p, (std::size_t{64} << 20) + 1);
     },
     "fisierul are 67108865 de octeti; un sablon poate avea cel mult 64 MiB"},
};

TEST(TemplateBounds, EachBoundIsNamedWhenATemplatePassesIt) {
    for (const BoundCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const fs::path path = folder / "sablon.xlsx";
        c.make(path);
        const std::string error = OpenError(path);
        if (c.says.empty()) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_NE(error.find(path.string() + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// The peak resident memory of the process, which writing 5 to clear_refs sets back to what is
// resident now.
std::size_t PeakKibibytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoul(line.substr(6));
    }
    return 0;
}

// Opens the template after handing freed memory back to the system, so that what the opening
// allocates is counted as it is touched.
std::size_t PeakGrowthOfOpening(const fs::path& path, std::string& error) {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = PeakKibibytes();
    error = OpenError(path);
    return (PeakKibibytes() - before) / 1024;
}

// The templates that took gigabytes: a 28 MiB sheet listed 2000 times (a file of 2.4 MiB), and
// the shared strings and parts just inside their bounds. Opening each raises the peak by some
// hundreds of megabytes at most.
TEST(TemplateBounds, AHostileTemplateRaisesThePeakMemoryByABoundedAmount) {
    const TempFolder folder;
    const struct {
        const char* name;
        std::function<Template()> make;
    } kHostile[] = {
        {"sheet listed 2000 times",
         [] {
             Template t = OneSmallSheet();
             t.book.sheets[0].body = SheetOf(100000);
             t.other = {SheetListedTimes(2000)};
             return t;
         }},
        {"200000 shared strings of 77 bytes",
         [] { return WithStrings(kMaxSharedStrings, std::string(60, 's')); }},
        {"4000 parts, 61 MiB in all", [] { return WithJunk(4000, 16000); }},
    };
    for (const auto& h : kHostile) {
        const fs::path path = folder / "sablon.xlsx";
        Write(path, h.make());
        std::string error;
        const std::size_t growth = PeakGrowthOfOpening(path, error);
        std::cout << "[ peak     ] " << h.name << " (" << fs::file_size(path) / 1024
                  << " KiB file): peak memory +" << growth << " MiB; "
                  << (error.empty() ? "opened" : error) << '\n';
        EXPECT_LT(growth, 768u) << h.name;
    }
}

} // namespace
} // namespace brendok
