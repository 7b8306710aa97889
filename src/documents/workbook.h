// A workbook opened for filling: its sheets as editable parts, and the row and column changes a
// spreadsheet program makes when the user inserts, deletes or copies rows and columns: cells
// move, and every formula of every sheet and every defined name that points at moved cells
// follows them; ranges that span an insertion widen, those that span a deletion shrink.
#pragma once

#include "documents/formula_shift.h"
#include "documents/worksheet.h"
#include "documents/xlsx_package.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brendok {

// The shared strings a template may hold: a form's labels and headings are some hundreds; a
// sheet of thousands of distinct names saved as a template some tens of thousands. The bounds
// leave ample room over that and keep the parsed texts of a crafted file to a few hundred
// megabytes.
inline constexpr std::size_t kMaxSharedStrings = 200000;
inline constexpr std::size_t kMaxSharedStringsBytes = std::size_t{16} << 20;

class Workbook {
public:
    // Throws StoreError (kind Damaged) when the file is not a workbook the engine can read, lists
    // one part as two sheets, or holds more than the bounds of XlsxPackage and the shared
    // strings' bounds above (the message, in Romanian, names the bound).
    static Workbook Open(const std::filesystem::path& path);

    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    Worksheet& sheet(int index) { return m_sheets.at(static_cast<std::size_t>(index)); }
    const Worksheet& sheet(int index) const { return m_sheets.at(static_cast<std::size_t>(index)); }

    // `count` empty rows before row `atRow` of sheet `index`.
    void InsertRows(int index, int atRow, int count);
    void DeleteRows(int index, int firstRow, int count);
    // Row `row` repeated `count` times directly under it (see ShiftForExpandedRow): the copies
    // carry its cells, formats, height and merges, formulas adjusted as a copy is.
    void ExpandRow(int index, int row, int count);
    // Copies rows first..last onto the (empty) rows starting at `toRow`, formulas adjusted as
    // a copy is: relative references move with the cell.
    void CopyRows(int index, int firstRow, int lastRow, int toRow);

    void InsertColumns(int index, int atColumn, int count);
    void DeleteColumns(int index, int firstColumn, int count);
    void CopyColumns(int index, int firstColumn, int lastColumn, int toColumn);

    // Sheet `index`'s rows of wrapped text made as tall as the text prints.
    void FitWrappedRows(int index);

    // Writes the workbook whole (see XlsxPackage::SaveAs), asking for a full recalculation.
    void SaveAs(const std::filesystem::path& path);

private:
    Workbook() = default;
    // Applies a change of sheet `index` to every formula and defined name of the workbook.
    void shiftFormulas(int index, std::string (*shift)(std::string_view, int, int, SheetNames),
                       int at, int count);

    XlsxPackage m_package;
    std::unique_ptr<SharedStrings> m_strings; // the sheets point at it
    pugi::xml_document m_workbookXml;
    std::vector<Worksheet> m_sheets;
};

} // namespace brendok
