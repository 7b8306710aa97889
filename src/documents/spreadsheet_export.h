// The engine every printed paper goes through: a template workbook is opened, its placeholders
// get values, its marked data rows are repeated once per record, rows and columns are copied
// or removed as the document needs, and the result is saved as a new workbook in the Temp
// folder, for the desktop to open.
//
// Markers in a template (compared without regard to letter case, blanks around them ignored):
//   "#DBF"     in one cell of a row: that row is the data row, repeated once per record;
//   "%NRCRT"   in the data row: the record's position, from 1;
//   "#NAME"    in the data row: the record's column NAME;
//   any other text, e.g. "[DATA]": a placeholder the caller replaces.
// Everything works on the first sheet; rows and columns count from 1.
#pragma once

#include "documents/workbook.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brendok {

class Statement;

using PlaceholderValue = std::pair<std::string_view, CellValue>;

// The records of a query, ready for the sheet: text columns give texts; every other column
// gives numbers, with NULL and what cannot be read as a number left empty. Dates are day
// numbers (days from 30 December 1899), which is what date-formatted cells show as dates.
struct RecordSet {
    std::vector<std::string> columns;
    std::vector<std::vector<CellValue>> rows;
};

// Steps `statement` to its end.
RecordSet ReadRecords(Statement& statement);

class SpreadsheetExport {
public:
    explicit SpreadsheetExport(std::filesystem::path tempFolder);

    // Opens the template (it is never written). False when the file does not exist, and the
    // document open before, if any, stays open. Throws StoreError when the file is not a
    // workbook the engine can read.
    bool OpenTemplate(const std::filesystem::path& templatePath);

    // A cell whose whole text is the placeholder receives the value itself, a number staying a
    // number; in a longer text, every occurrence is replaced by the value's text.
    void ReplacePlaceholder(std::string_view placeholder, const CellValue& value);
    // The same for several placeholders at once, in one pass over each cell's text: a value put
    // in is never searched for the others, so what a clerk typed prints as typed.
    void ReplacePlaceholders(std::span<const PlaceholderValue> values);

    // Fills the first data row still marked: the row is repeated once per record (the copies
    // inserted under it, and every total whose range holds the row widened over them), then
    // each record's values go into the cells that name its columns. Without records the row stays
    // with its markers and only "#DBF" goes. Returns false, changing nothing, when no marked row is
    // left.
    bool FillRows(const RecordSet& records);
    // The same, except that without records the row's markers go too: the paper shows one
    // empty line rather than the template's markers.
    bool FillRowsOrEmptyLine(const RecordSet& records);

    // `count` copies of row `row` inserted directly under it; the rows below move down by
    // `count`, and ranges that hold the row and reach beyond it widen over the copies.
    void InsertRowCopies(int row, int count);
    // `copies` copies of rows first..last inserted at row `destination`, formulas adjusted as
    // a copy is.
    void CopyRowBlock(int firstRow, int lastRow, int destination, int copies);
    void DeleteRows(int firstRow, int count);
    void SetCell(int row, int column, const CellValue& value);
    // Rows of wrapped text made as tall as it prints (done again, to the same effect, when the
    // document is saved); for a paper that plans its pages.
    void FitWrappedRows();
    // The next printed page starts after row `afterRow`.
    void AddRowBreak(int afterRow);
    void CopyColumnBlock(int firstColumn, int lastColumn, int destination, int copies);
    void DeleteColumns(int firstColumn, int count);

    // Saves the document as XLSTmp<n>.xlsx in the Temp folder and closes it; returns the path.
    // Throws StoreError when no name is free or the file cannot be written.
    std::filesystem::path FinishDocument();

    // The open document's first sheet, for reading back what was filled.
    const Worksheet& sheet() const;

    // Called between steps of long fills, so the window that waits can breathe.
    void setBreather(std::function<void()> breathe) { m_breathe = std::move(breathe); }

private:
    Workbook& book();
    std::optional<std::pair<int, int>> findDataRow() const;
    void breathe() const;

    std::filesystem::path m_tempFolder;
    std::optional<Workbook> m_book;
    std::function<void()> m_breathe;
};

} // namespace brendok
