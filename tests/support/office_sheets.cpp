// The CSV export of LibreOffice's text filter, one file per sheet, and a small CSV reader.
#include "support/office_sheets.h"

#include "documents/cell_ref.h"
#include "documents/libreoffice.h"
#include "documents/xlsx_package.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace brendok::test {
namespace {

// The text filter's options, by position: comma, double quote, UTF-8 (76), from line 1, no
// column formats, English (US) (1033) so numbers keep a decimal point whatever the machine's
// locale, quote text only where needed, detect special numbers, as shown or not, values not
// formulas, keep spaces, and -1: every sheet to its own file, <stem>-<sheet name>.csv.
std::string CsvFilter(CellText text) {
    // The AsShown choice fills the "as shown or not" position: true exports the formatted text,
    // false the bare value.
    return std::string("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,") +
           (text == CellText::AsShown ? "true" : "false") + ",false,false,-1";
}

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Taken from the workbook's own sheet list, which keeps the sheets in their order; the names of
// the exported files could not tell it.
std::vector<std::string> SheetNamesInWorkbook(const std::filesystem::path& workbook) {
    const XlsxPackage package = XlsxPackage::Open(workbook);
    const pugi::xml_document doc = LoadXml(package.part("xl/workbook.xml"), "xl/workbook.xml");
    std::vector<std::string> names;
    for (pugi::xml_node sheet : doc.child("workbook").child("sheets").children("sheet"))
        names.push_back(sheet.attribute("name").value());
    return names;
}

// Works the names back from the exported files: with the stem "stock", "stock-May.csv" gives
// "May". The order in the workbook is not known this way, so the names are sorted to give a steady
// result.
std::vector<std::string> SheetNamesInFolder(const std::filesystem::path& folder,
                                            const std::string& stem) {
    const std::string prefix = stem + "-";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        if (file.rfind(prefix, 0) == 0 && entry.path().extension() == ".csv")
            names.push_back(entry.path().stem().string().substr(prefix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FilesIn(const std::filesystem::path& folder) {
    std::string list;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        list += (list.empty() ? "" : ", ") + entry.path().filename().string();
    return list.empty() ? "nothing" : list;
}

} // namespace

// Exports into a temporary folder, learns the sheet names from the workbook or from the files
// written, then parses one CSV per name. All files are read into memory before the function
// returns, so the result does not depend on the folder.
std::vector<Sheet> ReadSheetsWithLibreOffice(const std::filesystem::path& workbook, CellText text,
                                             const std::filesystem::path& profile) {
    TempFolder out;
    const std::string failure =
        RunLibreOfficeConversion(workbook, CsvFilter(text), out.path(), profile);
    // An empty text from the conversion means success; anything else is the reason it failed.
    if (!failure.empty())
        throw std::runtime_error("LibreOffice did not export " + workbook.string() + ": " +
                                 failure);
    const std::string stem = workbook.stem().string();
    const std::vector<std::string> names = Lowercase(workbook.extension().string()) == ".xlsx"
                                               ? SheetNamesInWorkbook(workbook)
                                               : SheetNamesInFolder(out.path(), stem);
    std::vector<Sheet> sheets;
    for (const std::string& name : names) {
        const std::filesystem::path file = out / (stem + "-" + name + ".csv");
        // A sheet with no file under its expected name stops the read, so no caller gets a list
        // with a sheet silently left out. The message lists what was written, which shows a name
        // that came out differently.
        if (!std::filesystem::exists(file))
            throw std::runtime_error("LibreOffice wrote no " + file.filename().string() +
                                     " for sheet " + name + ", only " + FilesIn(out.path()));
        sheets.push_back({name, ParseCsv(ReadFile(file))});
    }
    return sheets;
}

// The result refers into the caller's vector, so the vector must outlive it; a temporary must not
// be passed here. If a name occurs twice, the first sheet is returned.
const Sheet& SheetNamed(const std::vector<Sheet>& sheets, const std::string& name) {
    std::string there;
    for (const Sheet& sheet : sheets) {
        if (sheet.name == name)
            return sheet;
        there += (there.empty() ? "" : ", ") + sheet.name;
    }
    throw std::runtime_error("no sheet " + name + " among: " + there);
}

// Rows may differ in length, so the column is checked against its own row, and only after the row
// is known to exist.
std::string Cell(const Sheet& sheet, int row, int column) {
    if (row < 1 || column < 1 || row > static_cast<int>(sheet.rows.size()))
        return "";
    const auto& cells = sheet.rows[static_cast<std::size_t>(row - 1)];
    if (column > static_cast<int>(cells.size()))
        return "";
    return cells[static_cast<std::size_t>(column - 1)];
}

// "B7" becomes row 7 and column 2, which is read from rows[6][1].
std::string Cell(const Sheet& sheet, const std::string& address) {
    const auto cell = ParseCellRef(address);
    if (!cell)
        throw std::invalid_argument("not a cell: " + address);
    return Cell(sheet, cell->row, cell->column);
}

// Goes through the text once with a single state, inside quotes or not; commas and line ends count
// as separators only outside. The line a,"b,""c""" gives two fields: a and b,"c". An empty line
// gives a row with one empty field, so the rows after it keep their numbers.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote must be tried before the closing one, or the first of the pair
            // would end the field. The increment skips the second, so one quote is kept.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            // A moved-from string has no promised content, so it is cleared before the next field
            // is collected; the row is treated the same way below.
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // CR LF counts as one line end; without the skip the LF would add an empty row after
            // each line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            field += c;
        }
    }
    // Text that ends with a line end leaves both empty here, so no extra row is added.
    if (!field.empty() || !row.empty()) { // a last line without its line end
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::filesystem::path TestOfficeProfile() {
    // The path is a macro that the build must define.
    return BRENDOK_TEST_OFFICE_PROFILE;
}

} // namespace brendok::test
