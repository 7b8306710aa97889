// Small workbooks written straight as XML parts, for tests that need a template with exactly
// the cells, formulas, merges and widths the case is about (and the odd things other
// spreadsheet programs write: shared formulas, rich text, several sheets).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brendok::test {

struct SheetXml {
    std::string name;
    std::string body; // the children of <worksheet>: <cols>, <sheetData>, <mergeCells>...
};

struct WorkbookXml {
    std::vector<SheetXml> sheets;
    std::vector<std::string> sharedStrings; // each an <si> element's inner XML
    std::string definedNames;               // inner XML of <definedNames>, if any
};

void WriteWorkbook(const std::filesystem::path& path, const WorkbookXml& book);
// The same with `otherParts` written after the others, each replacing a part of the same name
// ("xl/workbook.xml" for a crafted listing of sheets).
using XlsxParts = std::vector<std::pair<std::string, std::string>>;
void WriteWorkbook(const std::filesystem::path& path, const WorkbookXml& book,
                   const XlsxParts& otherParts);

// Cell elements.
std::string Text(const std::string& ref, const std::string& text, int style = 0);
std::string Number(const std::string& ref, double value, int style = 0);
std::string Formula(const std::string& ref, const std::string& formula, int style = 0);
std::string Shared(const std::string& ref, int index);
// <row r="n" ...attributes>cells</row>
std::string Row(int number, const std::string& cells, const std::string& attributes = "");
std::string SheetData(const std::string& rows);

// The text of one part of a saved workbook.
std::string ReadPart(const std::filesystem::path& path, const std::string& part);

} // namespace brendok::test
