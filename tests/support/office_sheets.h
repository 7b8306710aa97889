// A workbook as LibreOffice computes it: every sheet exported to CSV by the real LibreOffice,
// which recomputes all formulas on loading, and read back as rows of cell texts. Tests use it
// to see the totals a user would see, not the values our files carry.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brendok::test {

// The LibreOffice profile the tests share, under the build folder: prepared once and reused,
// which saves a second or two per conversion. Conversions lock it, so parallel tests queue.
std::filesystem::path TestOfficeProfile();

struct Sheet {
    std::string name;
    std::vector<std::vector<std::string>> rows; // from A1: rows[0][0] is A1
};

enum class CellText {
    Raw,     // numbers as values ("37.5" under a 0.00 format); dates as LibreOffice's input
             // form in English (US) ("01/01/2024"), it exports no date serials
    AsShown, // as the cell's format shows it ("37.50", "1/1/2024")
};

// The sheets in the workbook's order (for .xlsx; other formats in the order of their names).
// Runs LibreOffice in `profile`. Throws std::runtime_error saying what failed.
std::vector<Sheet>
ReadSheetsWithLibreOffice(const std::filesystem::path& workbook, CellText text = CellText::Raw,
                          const std::filesystem::path& profile = TestOfficeProfile());

// The sheet of that name; throws std::runtime_error naming the sheets there are.
const Sheet& SheetNamed(const std::vector<Sheet>& sheets, const std::string& name);

// The cell's text, rows and columns from 1; "" outside what the sheet holds.
std::string Cell(const Sheet& sheet, int row, int column);
// The same by address ("B7"); throws std::invalid_argument for text that is not a cell.
std::string Cell(const Sheet& sheet, const std::string& address);

// CSV as LibreOffice writes it: comma separated, fields in double quotes when they hold a
// comma, a quote (doubled) or a line break; lines end in LF or CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

} // namespace brendok::test
