// Keeping formulas and cell ranges pointing at the same cells while the template engine inserts,
// deletes and copies rows and columns. Formulas are the text a cell stores, without the leading
// "=". Only references change: string literals, quoted sheet names, function names, defined names
// and table columns pass through as they were, and a reference that does not move keeps its text.
//
// Whole columns ("A:A") are not touched by row changes and whole rows ("3:5") not by column
// changes; on their own axis they move like any range. A range pushed past the sheet's edge by
// an insertion is cut at the edge; a reference whose first cell goes past it becomes #REF!.
// References across several sheets ("Sheet1:Sheet3!A1") and into other workbooks ("[1]Sheet1!A1")
// are left alone by insertions and deletions. Sheet names compare without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

namespace brendok {

struct SheetNames {
    std::string_view changed; // the sheet whose rows or columns are inserted or deleted
    std::string_view formula; // the sheet holding the formula; unqualified references are on it

    static SheetNames Same(std::string_view sheet) { return {sheet, sheet}; }
};

// `count` rows inserted before row `atRow`: references at or below it move down, and a range
// with first < atRow <= last widens. "$" does not hold a reference in place here: the cells
// themselves moved. Throws std::invalid_argument when count is negative; 0 changes nothing.
std::string ShiftForInsertedRows(std::string_view formula, int atRow, int count, SheetNames sheets);
std::string ShiftForInsertedColumns(std::string_view formula, int atColumn, int count,
                                    SheetNames sheets);

// Row `row` grown into count + 1 rows, the new ones under it, as when a data row is repeated
// once per record: references below move down, and a range that holds the row and reaches
// beyond it (a total over a heading and the data row, or over the data row and what follows)
// widens over the new rows. A cell of the row, or a range along it, stays where it was.
std::string ShiftForExpandedRow(std::string_view formula, int row, int count, SheetNames sheets);

// Rows firstRow .. firstRow+count-1 deleted: references below move up, a range partly deleted
// shrinks, and a single cell or a range wholly deleted becomes #REF! (after its sheet name, if it
// had one). Throws std::invalid_argument when count is negative.
std::string ShiftForDeletedRows(std::string_view formula, int firstRow, int count,
                                SheetNames sheets);
std::string ShiftForDeletedColumns(std::string_view formula, int firstColumn, int count,
                                   SheetNames sheets);

// The formula of a cell copied rowOffset rows down and columnOffset columns right (negative:
// up, left): relative parts move, "$" parts stay, on whatever sheet the reference points. A
// reference moved off the sheet becomes #REF!.
std::string ShiftForCopy(std::string_view formula, int rowOffset, int columnOffset);

// A shared formula is stored once, in its master cell, for a block of cells; each cell's own
// formula is the master's copied to it.
std::string ExpandSharedFormula(std::string_view masterFormula, int masterRow, int masterColumn,
                                int row, int column);

// The same changes for range attributes (merges, `ref`, blank-separated `sqref` lists): the new
// text, without the parts wholly deleted; empty when nothing is left. Text that is not a list of
// cell ranges comes back as it was.
std::string ShiftRangeForInsertedRows(std::string_view range, int atRow, int count);
std::string ShiftRangeForInsertedColumns(std::string_view range, int atColumn, int count);
std::string ShiftRangeForDeletedRows(std::string_view range, int firstRow, int count);
std::string ShiftRangeForDeletedColumns(std::string_view range, int firstColumn, int count);

} // namespace brendok
