/*
 * Builds an .xlsx package by joining XML strings and stores it as a zip archive through libzip.
 * Callers work from the inside out: cell helpers give <c> elements, Row wraps cells, SheetData
 * wraps rows, and the result goes into a sheet's body. WriteWorkbook then adds the parts that tie
 * the sheets together and writes everything out, while ReadPart opens a saved file again and
 * returns one part as text. The helpers paste their arguments in without escaping, so a caller
 * writes "&amp;" where it wants "&".
 */
#include "support/xlsx_fixture.h"

#include <charconv>
#include <stdexcept>
#include <zip.h>

namespace brendok::test {

namespace {

// Declares UTF-8 for the parts built here, so the text passed in must be UTF-8 too.
const char kHeader[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Names the content type of each part by its path. The sheet paths count from 1 and have to match
// the names WriteWorkbook gives the parts: two sheets give sheet1.xml and sheet2.xml.
std::string ContentTypes(const WorkbookXml& book) {
    std::string xml =
        std::string(kHeader) +
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)";
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
        xml +=
            R"(<Override PartName="/xl/worksheets/sheet)" + std::to_string(i + 1) +
            R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
    // The same condition guards the relationship in WorkbookRels and the part itself in
    // WriteWorkbook. Change all three together, or the package will list a part it does not hold.
    if (!book.sharedStrings.empty())
        xml +=
            R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)";
    return xml + "</Types>";
}

// Lists the sheets in vector order. The r:id of each one is looked up in WorkbookRels, so both
// loops must number the sheets alike.
std::string WorkbookPart(const WorkbookXml& book) {
    std::string xml = std::string(kHeader) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                      "\"><sheets>";
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
        xml += "<sheet name=\"" + book.sheets[i].name + "\" sheetId=\"" + std::to_string(i + 1) +
               "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
    xml += "</sheets>";
    // The schema fixes the order of these children: <definedNames> comes after <sheets> and before
    // <calcPr>.
    if (!book.definedNames.empty())
        xml += "<definedNames>" + book.definedNames + "</definedNames>";
    return xml + "<calcPr calcId=\"0\"/></workbook>";
}

std::string WorkbookRels(const WorkbookXml& book) {
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string xml =
        std::string(kHeader) +
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    // Declared outside the loop because the count goes on after the sheets. With two sheets they
    // take rId1 and rId2, the loop leaves i at 2, and the pre-increments below give the styles
    // rId3 and the shared strings rId4.
    std::size_t i = 0;
    for (; i < book.sheets.size(); ++i)
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + type +
               "worksheet\" Target=\"worksheets/sheet" + std::to_string(i + 1) + ".xml\"/>";
    xml += "<Relationship Id=\"rId" + std::to_string(++i) + "\" Type=\"" + type +
           "styles\" Target=\"styles.xml\"/>";
    if (!book.sharedStrings.empty())
        xml += "<Relationship Id=\"rId" + std::to_string(++i) + "\" Type=\"" + type +
               "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    return xml + "</Relationships>";
}

// Style 0 plain, 1 whole numbers "0", 2 money "0.00", 3 a date.
const char kStyles[] =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="dd\.mm\.yyyy"/></numFmts>)"
    R"(<fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border/></borders>)"
    R"(<cellStyleXfs count="1"><xf/></cellStyleXfs>)"
    R"(<cellXfs count="4"><xf/><xf numFmtId="1" applyNumberFormat="1"/><xf numFmtId="2" applyNumberFormat="1"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs>)"
    R"(</styleSheet>)";

// Adds one entry, or replaces the entry of that name. The last argument of zip_source_buffer is 0,
// so libzip neither copies nor frees the bytes: they are read when the archive is closed, and the
// caller must keep the string alive and unchanged until then.
void Add(zip_t* archive, const std::string& name, const std::string& bytes) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
        // The archive takes over the source only when zip_file_add succeeds, so after a failure it
        // is still ours to free. A null source is accepted here.
        zip_source_free(source);
        throw std::runtime_error("cannot add " + name);
    }
}

// Style 0 is the default and needs no attribute; 2 gives s="2" with a blank in front, ready to
// follow another attribute. The number is an index into the cellXfs of kStyles, which has entries
// 0 to 3.
std::string StyleAttribute(int style) {
    return style ? " s=\"" + std::to_string(style) + "\"" : std::string();
}

} // namespace

void WriteWorkbook(const std::filesystem::path& path, const WorkbookXml& book) {
    WriteWorkbook(path, book, {});
}

void WriteWorkbook(const std::filesystem::path& path, const WorkbookXml& book,
                   const XlsxParts& otherParts) {
    // Owns the bytes of the generated parts until zip_close. The list is complete before the first
    // Add, since a later emplace_back could move the strings and leave libzip with stale pointers.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", ContentTypes(book)},
        {"_rels/.rels",
         std::string(kHeader) +
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
             R"(</Relationships>)"},
        {"xl/workbook.xml", WorkbookPart(book)},
        {"xl/_rels/workbook.xml.rels", WorkbookRels(book)},
        {"xl/styles.xml", std::string(kHeader) + kStyles}};
    // The body goes in as it is, so its elements must already be in the order the schema asks for,
    // such as <cols> before <sheetData> before <mergeCells>.
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                           std::string(kHeader) + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" +
                               kRel + "\">" + book.sheets[i].body + "</worksheet>");
    // The position in the vector is the index a cell made by Shared refers to, counted from 0.
    if (!book.sharedStrings.empty()) {
        std::string sst = std::string(kHeader) + "<sst xmlns=\"" + kMain + "\">";
        for (const std::string& si : book.sharedStrings)
            sst += "<si>" + si + "</si>";
        parts.emplace_back("xl/sharedStrings.xml", sst + "</sst>");
    }
    int code = 0;
    // ZIP_TRUNCATE drops what an existing file held, so no part of an earlier workbook stays
    // behind.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("cannot create " + path.string());
    for (const auto& [name, bytes] : parts)
        Add(archive, name, bytes);
    // Must come after the generated parts: Add overwrites by name, so the last one written wins.
    for (const auto& [name, bytes] : otherParts)
        Add(archive, name, bytes);
    // This is where the bytes are read and the file is written. A failed close leaves the archive
    // open, so it has to be discarded before the throw.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Keeps the text inside the cell (inlineStr), so the workbook needs no shared strings for it.
std::string Text(const std::string& ref, const std::string& text, int style) {
    return "<c r=\"" + ref + "\"" + StyleAttribute(style) + " t=\"inlineStr\"><is><t>" + text +
           "</t></is></c>";
}

// Without a precision, to_chars writes the shortest digits that read back as the same double, and
// it ignores the locale: 12.5 is "12.5" even where the decimal sign is a comma. The longest such
// form of a double takes 24 characters, so 32 are enough.
std::string Number(const std::string& ref, double value, int style) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return "<c r=\"" + ref + "\"" + StyleAttribute(style) + "><v>" + std::string(buffer, end) +
           "</v></c>";
}

// The stored result is a fixed 0, which is what a reader sees if it does not calculate. The
// formula is given without a leading "=", as the format stores it.
std::string Formula(const std::string& ref, const std::string& formula, int style) {
    return "<c r=\"" + ref + "\"" + StyleAttribute(style) + "><f>" + formula + "</f><v>0</v></c>";
}

std::string Shared(const std::string& ref, int index) {
    return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
}

// The blank before the attributes is added only when there are some: Row(3, cells, "hidden=\"1\"")
// starts with <row r="3" hidden="1">.
std::string Row(int number, const std::string& cells, const std::string& attributes) {
    return "<row r=\"" + std::to_string(number) + "\"" + (attributes.empty() ? "" : " ") +
           attributes + ">" + cells + "</row>";
}

std::string SheetData(const std::string& rows) {
    return "<sheetData>" + rows + "</sheetData>";
}

// A part that is not in the archive gives an empty string, the same as an empty part; only a file
// that cannot be opened throws.
std::string ReadPart(const std::filesystem::path& path, const std::string& part) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        throw std::runtime_error("cannot open " + path.string());
    zip_stat_t st;
    std::string bytes;
    if (zip_stat(archive, part.c_str(), 0, &st) == 0) {
        // The size in the stat is the uncompressed one, so the buffer has room for the whole part
        // in one read.
        bytes.resize(st.size);
        zip_file_t* file = zip_fopen(archive, part.c_str(), 0);
        if (file) {
            zip_fread(file, bytes.data(), st.size);
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return bytes;
}

} // namespace brendok::test
