// One sheet of a workbook, as its XML part: cells read and written in place, and rows and
// columns moved, removed and copied with their cells, heights, widths, formats and merges.
// Everything the engine does not know (page setup, drawings, extensions) is kept as it was.
//
// Formulas and ranges that point at moved cells are rewritten by the workbook, which knows the
// other sheets; the sheet offers the means (transformFormulas, transformRanges).
#pragma once

#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brendok {

// What a cell holds for the engine: nothing, a number or a text.
using CellValue = std::variant<std::monostate, double, std::string>;

// The texts that cells of type "s" point at, each as one plain text (the runs of a rich text
// joined). Read only: the engine writes new texts into the cells themselves.
class SharedStrings {
public:
    SharedStrings() = default;
    explicit SharedStrings(const pugi::xml_document& sst);
    const std::string* at(std::size_t index) const;

private:
    std::vector<std::string> m_texts;
};

using TextTransform = std::function<std::string(std::string_view)>;

class Worksheet {
public:
    Worksheet(std::string name, std::string partName, pugi::xml_document doc,
              const SharedStrings& strings);
    Worksheet(Worksheet&&) noexcept = default;
    Worksheet& operator=(Worksheet&&) noexcept = default;

    const std::string& name() const { return m_name; }
    const std::string& partName() const { return m_partName; }

    // The last row and column holding a cell element (0 on an empty sheet).
    int lastRow() const;
    int lastColumn() const;

    // The cell's text when it holds a text (shared or inline) and no formula; nothing for
    // numbers, formulas, errors and missing cells.
    std::optional<std::string> text(int row, int column) const;
    std::optional<std::string> formula(int row, int column) const;
    // The number a cell holds without a formula.
    std::optional<double> number(int row, int column) const;
    // Writes a value, dropping any formula; the cell keeps its format. An empty text or
    // nothing leaves the cell empty.
    void setValue(int row, int column, const CellValue& value);

    // Calls `visit(row, column, text)` for every text cell without a formula, row by row.
    void forEachText(const std::function<void(int, int, const std::string&)>& visit) const;
    // The (column, text) pairs of one row's text cells.
    std::vector<std::pair<int, std::string>> rowTexts(int row) const;

    // Rewrites every formula: the cells', conditional formats' and data validations'.
    void transformFormulas(const TextTransform& change);
    // Rewrites every cell-range attribute (merges, conditional formats, validations, links,
    // array formula ranges, the selection). A range that comes back empty is removed.
    void transformRanges(const TextTransform& change);

    // Moves rows at or below `atRow` by `count` (negative: up); the rows in between must have
    // been removed first when moving up. Cells, row attributes and row breaks move along.
    void moveRows(int atRow, int count);
    void removeRows(int firstRow, int count);
    // Copies rows first..last onto the empty rows starting at `toRow`: attributes, cells with
    // their formats, formulas adjusted as a copy, and the merges wholly inside the rows.
    void copyRows(int firstRow, int lastRow, int toRow);

    void moveColumns(int atColumn, int count);
    void removeColumns(int firstColumn, int count);
    void copyColumns(int firstColumn, int lastColumn, int toColumn);

    // A manual page break after row `afterRow`: the next row starts a printed page. Adding one
    // that is there already changes nothing.
    void addRowBreak(int afterRow);
    // The rows that manual page breaks follow, ascending.
    std::vector<int> rowBreaks() const;

    // Rows whose cells wrap text over several lines get the height it prints at (see
    // wrapped_text.h); `wrappingStyles[s]` tells whether cell style s wraps. A row the template
    // gave a height of its own keeps it.
    void fitWrappedRows(const std::vector<bool>& wrappingStyles);
    // The row's height in points: its own, or the sheet's default.
    double rowHeight(int row) const;

    // Makes the part ready to save: the used range recomputed, cached formula results dropped
    // (moved rows make them stale; the reader recomputes them), row spans dropped.
    std::string save();

private:
    pugi::xml_node rowNode(int row) const;
    pugi::xml_node cellNode(int row, int column) const;
    pugi::xml_node makeCell(int row, int column);
    pugi::xml_node insertRowNode(int row);
    void reindexRows();
    void expandSharedFormulas();
    void copyMerges(int firstRow, int lastRow, int rowOffset, int firstColumn, int lastColumn,
                    int columnOffset);
    void updateDimension();

    std::string m_name;
    std::string m_partName;
    pugi::xml_document m_doc;
    const SharedStrings* m_strings;
    pugi::xml_node m_sheetData;
    std::vector<std::pair<int, pugi::xml_node>> m_rows; // by row number, ascending
};

// The cell's column and row from its "r" attribute.
int CellColumn(pugi::xml_node cell);
int RowNumber(pugi::xml_node row);

} // namespace brendok
