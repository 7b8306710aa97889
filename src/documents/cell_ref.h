// Cell addresses as spreadsheet files write them ("B7", "$C$2", "A1:D9"), for the template
// engine's row and column changes. Rows and columns count from 1; a sheet has at most
// 1048576 rows and 16384 columns (A..XFD). Plain text in, plain text out: no Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

inline constexpr int kMaxSheetRow = 1048576;
inline constexpr int kMaxSheetColumn = 16384;

struct CellRef {
    int row = 0;                 // 1-based
    int column = 0;              // 1-based
    bool absoluteRow = false;    // "$" before the row number
    bool absoluteColumn = false; // "$" before the column letters

    bool operator==(const CellRef&) const = default;
};

// A rectangle of cells; ParseCellRange puts the top-left corner first.
struct CellRange {
    CellRef first;
    CellRef last;

    bool operator==(const CellRange&) const = default;
};

// 1 -> "A", 27 -> "AA", 16384 -> "XFD". Throws std::out_of_range outside 1..16384.
std::string ColumnName(int column);

// "A" -> 1, "xfd" -> 16384 (letters in either case). 0 when the text is empty, holds anything
// but letters, or names a column past XFD.
int ColumnNumber(std::string_view letters);

// "B7", "$B$7", "b$7". Nothing when the text is not exactly one cell on the sheet.
std::optional<CellRef> ParseCellRef(std::string_view text);

// Writes the cell back with its "$" markers. Expects a cell on the sheet.
std::string FormatCellRef(const CellRef& cell);

// "A1:B7", or one cell "C3" (first and last the same), as merges and `ref` attributes write
// them. The corners are put in order, so "B7:A1" reads as A1:B7. Nothing when either end is not a
// cell.
std::optional<CellRange> ParseCellRange(std::string_view text);

// "A1:B7"; a one-cell range is written as the single cell "C3".
std::string FormatCellRange(const CellRange& range);

// A blank-separated list of ranges ("A1:B2 D4"), as `sqref` attributes write them. Nothing when
// any part is not a range.
std::optional<std::vector<CellRange>> ParseCellRangeList(std::string_view text);

} // namespace brendok
