// Rows that hold wrapped text get the height it prints at (see wrapped_text.h).
#include "documents/cell_ref.h"
#include "documents/worksheet.h"
#include "documents/wrapped_text.h"

#include <algorithm>
#include <map>

namespace brendok {
namespace {

// The sheet's default column width when <sheetFormatPr> gives none, in characters.
constexpr double kDefaultColumnWidth = 8.43;

// Column numbers count from 1 and both ends of a <col> span are included: min 3, max 5 covers
// column 4. The first matching span wins; without one, the sheet's default width applies.
double ColumnWidth(pugi::xml_node sheet, int column) {
    for (pugi::xml_node col : sheet.child("cols").children("col"))
        if (col.attribute("min").as_int() <= column && column <= col.attribute("max").as_int())
            return col.attribute("width").as_double(kDefaultColumnWidth);
    return sheet.child("sheetFormatPr").attribute("defaultColWidth").as_double(kDefaultColumnWidth);
}

// The cells that merges of one row widen (top-left corner to the last column); cells inside a
// merge of several rows are left out, their text has the rows of the merge.
struct Merges {
    // Keyed by row and first column: D5:F5 is stored as {5, 4} with the value 6.
    std::map<std::pair<int, int>, int> lastColumn;
    std::vector<CellRange> tall;
};

Merges ReadMerges(pugi::xml_node sheet) {
    Merges merges;
    for (pugi::xml_node m : sheet.child("mergeCells").children("mergeCell")) {
        const auto range = ParseCellRange(m.attribute("ref").value());
        if (!range)
            continue;
        // A merge within one row only adds width, so its text can still set that row's height.
        if (range->first.row == range->last.row)
            merges.lastColumn[{range->first.row, range->first.column}] = range->last.column;
        else
            merges.tall.push_back(*range);
    }
    return merges;
}

bool InTallMerge(const Merges& merges, int row, int column) {
    return std::any_of(merges.tall.begin(), merges.tall.end(), [&](const CellRange& r) {
        return r.first.row <= row && row <= r.last.row && r.first.column <= column &&
               column <= r.last.column;
    });
}

} // namespace

// wrappingStyles is indexed by a cell's "s" attribute. A cell without one counts as style 0, and
// an index past the end counts as not wrapping.
void Worksheet::fitWrappedRows(const std::vector<bool>& wrappingStyles) {
    const pugi::xml_node sheet = m_doc.child("worksheet");
    const Merges merges = ReadMerges(sheet);
    // Each width is looked up once per call, since ColumnWidth walks the <cols> list every time.
    std::map<int, double> widths;
    const auto width = [&](int column) {
        auto [it, added] = widths.try_emplace(column, 0.0);
        if (added)
            it->second = ColumnWidth(sheet, column);
        return it->second;
    };
    for (auto& [number, row] : m_rows) {
        // Rows fitted below are marked the same way, so a second call skips them: the texts must
        // be in place before the first.
        if (row.attribute("customHeight").as_bool())
            continue; // the template's own height
        int lines = 1;
        for (pugi::xml_node cell : row.children("c")) {
            const std::size_t style = cell.attribute("s").as_uint();
            if (style >= wrappingStyles.size() || !wrappingStyles[style])
                continue;
            const int column = CellColumn(cell);
            const std::optional<std::string> value = text(number, column);
            if (!value || InTallMerge(merges, number, column))
                continue;
            // A merged cell has the width of all its columns: widths 10, 12 and 8 give 30 before
            // LineWidth is applied.
            double across = width(column);
            const auto merge = merges.lastColumn.find({number, column});
            if (merge != merges.lastColumn.end())
                for (int c = column + 1; c <= merge->second; ++c)
                    across += width(c);
            // The cell needing the most lines decides: cells of 2 and 4 lines make the row 4 lines
            // high.
            lines = std::max(lines, WrappedLines(*value, LineWidth(across)));
        }
        if (lines < 2)
            continue;
        // append_attribute does not look for an existing attribute of that name, so the old ones
        // go first; otherwise the row could carry "ht" twice, which is not valid XML.
        row.remove_attribute("ht");
        row.remove_attribute("customHeight");
        row.append_attribute("ht").set_value(lines * kSheetLineHeight);
        row.append_attribute("customHeight").set_value(1);
    }
}

// Sees the heights fitWrappedRows has written only once that has run; a row without its own height
// takes the sheet's default, then one line's height.
double Worksheet::rowHeight(int row) const {
    if (const pugi::xml_attribute ht = rowNode(row).attribute("ht"))
        return ht.as_double(kSheetLineHeight);
    return m_doc.child("worksheet")
        .child("sheetFormatPr")
        .attribute("defaultRowHeight")
        .as_double(kSheetLineHeight);
}

} // namespace brendok
