// Rows and columns of a sheet moved, removed and copied with everything that belongs to them:
// cells with their formats, row heights, column widths, page breaks and the merges inside them.
#include "documents/cell_ref.h"
#include "documents/formula_shift.h"
#include "documents/worksheet.h"

#include <algorithm>
#include <vector>

namespace brendok {

namespace {

// Overwrites an "r" attribute the cell already has; pugixml ignores set_value on a missing
// attribute, so a cell without one would stay unaddressed.
void SetCellAddress(pugi::xml_node cell, int row, int column) {
    cell.attribute("r").set_value(FormatCellRef({row, column}).c_str());
}

// Adjusts a cell that has just been copied, by the distance between source and copy. A cell
// without a formula is left alone and keeps its value.
void CopyFormulaAsMoved(pugi::xml_node cell, int rowOffset, int columnOffset) {
    pugi::xml_node f = cell.child("f");
    if (!f)
        return;
    // An <f> element may hold no text of its own, as the followers of a shared formula do; there
    // is then nothing to shift.
    if (f.text().get()[0] != '\0')
        f.text().set(ShiftForCopy(f.text().get(), rowOffset, columnOffset).c_str());
    if (pugi::xml_attribute ref = f.attribute("ref"))
        ref.set_value(ShiftForCopy(ref.value(), rowOffset, columnOffset).c_str());
    // The stored result was computed for the source cell, so it is dropped from the copy rather
    // than shown as the copy's own.
    while (pugi::xml_node v = cell.child("v"))
        cell.remove_child(v);
}

// Page breaks are stored by the row or column they follow. Moving up by -count means the
// -count rows above `at` were removed: their breaks go with them.
void MoveBreaks(pugi::xml_node sheet, const char* list, int at, int count) {
    pugi::xml_node breaks = sheet.child(list);
    std::vector<pugi::xml_node> gone;
    for (pugi::xml_node brk : breaks.children("brk")) {
        const int id = brk.attribute("id").as_int();
        // Removing rows 5 and 6 arrives here as at 7, count -2: a break at 7 becomes 5, those at 5
        // and 6 are dropped, and one at 4 stays.
        if (id >= at)
            brk.attribute("id").set_value(id + count);
        else if (count < 0 && id >= at + count)
            gone.push_back(brk);
    }
    // Removal waits until the walk is over, so that no node is taken out from under the iterator.
    for (pugi::xml_node brk : gone)
        breaks.remove_child(brk);
}

// Column widths and formats, one entry per run of columns (<col min max .../>).
struct ColumnRun {
    int min;
    int max;
    pugi::xml_node node;
};

// Returns a snapshot, so callers can insert or remove <col> nodes while going through it. The
// numbers in it do not follow later changes to the nodes.
std::vector<ColumnRun> ColumnRuns(pugi::xml_node cols) {
    std::vector<ColumnRun> runs;
    for (pugi::xml_node col : cols.children("col"))
        runs.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(), col});
    return runs;
}

void WriteRun(const ColumnRun& run) {
    run.node.attribute("min").set_value(run.min);
    run.node.attribute("max").set_value(run.max);
}

// Makes `column` start a run, splitting the run that covers it.
void SplitColumnsAt(pugi::xml_node cols, int column) {
    for (ColumnRun run : ColumnRuns(cols)) {
        // A run of 2 to 6 split at 4 becomes 2 to 3 and 4 to 6, both with the same width and
        // format. A column that already starts a run, or that no run covers, changes nothing.
        if (run.min < column && column <= run.max) {
            pugi::xml_node right = cols.insert_copy_after(run.node, run.node);
            WriteRun({run.min, column - 1, run.node});
            WriteRun({column, run.max, right});
            return;
        }
    }
}

// Readers expect the runs in column order.
void SortColumnRuns(pugi::xml_node cols) {
    std::vector<ColumnRun> runs = ColumnRuns(cols);
    std::stable_sort(runs.begin(), runs.end(),
                     [](const ColumnRun& a, const ColumnRun& b) { return a.min < b.min; });
    // Each node in turn is moved to the end of the list, so after the last one the nodes stand in
    // sorted order.
    for (const ColumnRun& run : runs)
        cols.append_move(run.node);
}

} // namespace

// Shifts every row from `atRow` on by `count`, down when positive and up when negative. A negative
// count needs the rows it moves onto to be gone already, as removeRows sees to. Formula text and
// merges are not touched here.
void Worksheet::moveRows(int atRow, int count) {
    if (count == 0)
        return;
    for (auto& [number, row] : m_rows) {
        if (number < atRow)
            continue;
        // `number` is a reference into m_rows, so the index and the XML change together. All later
        // rows shift by the same amount, which keeps m_rows in the ascending order that copyRows
        // searches by.
        number += count;
        row.attribute("r").set_value(number);
        for (pugi::xml_node cell : row.children("c"))
            SetCellAddress(cell, number, CellColumn(cell));
    }
    MoveBreaks(m_doc.child("worksheet"), "rowBreaks", atRow, count);
}

void Worksheet::removeRows(int firstRow, int count) {
    if (count <= 0)
        return;
    const int end = firstRow + count;
    for (auto& [number, row] : m_rows)
        if (number >= firstRow && number < end)
            m_sheetData.remove_child(row);
    // m_rows still lists the rows just taken out of the XML, so it is brought up to date before
    // moveRows goes through it.
    reindexRows();
    moveRows(end, -count);
}

void Worksheet::copyRows(int firstRow, int lastRow, int toRow) {
    const int offset = toRow - firstRow;
    // The rows are kept in order: the block is found without walking the whole sheet, which a
    // report that copies one row ten thousand times would otherwise do ten thousand times.
    const auto byRow = [](const auto& entry, int r) { return entry.first < r; };
    const auto from = std::lower_bound(m_rows.begin(), m_rows.end(), firstRow, byRow);
    const auto to = std::lower_bound(from, m_rows.end(), lastRow + 1, byRow);
    // The block is copied out of m_rows first, because adding target rows may change that vector
    // and invalidate the iterators.
    const std::vector<std::pair<int, pugi::xml_node>> sources(from, to);
    for (const auto& [number, source] : sources) {
        const int target = number + offset;
        pugi::xml_node row = insertRowNode(target);
        // The target row may already hold cells; they are cleared so that the result has the
        // source's cells only.
        while (pugi::xml_node old = row.first_child())
            row.remove_child(old);
        // Height and format come across, but an attribute the target already has wins. "r" must
        // stay the target's own number, and "spans" is left out.
        for (pugi::xml_attribute a : source.attributes())
            if (std::string_view name = a.name();
                name != "r" && name != "spans" && !row.attribute(a.name()))
                row.append_attribute(a.name()) = a.value();
        for (pugi::xml_node cell : source.children("c")) {
            pugi::xml_node copy = row.append_copy(cell);
            SetCellAddress(copy, target, CellColumn(cell));
            CopyFormulaAsMoved(copy, offset, 0);
        }
    }
    // Every column is allowed, so the merges copied are those lying wholly within the rows,
    // whatever their width.
    copyMerges(firstRow, lastRow, offset, 1, kMaxSheetColumn, 0);
}

void Worksheet::copyMerges(int firstRow, int lastRow, int rowOffset, int firstColumn,
                           int lastColumn, int columnOffset) {
    pugi::xml_node merges = m_doc.child("worksheet").child("mergeCells");
    std::vector<CellRange> copies;
    for (pugi::xml_node merge : merges.children("mergeCell")) {
        const auto range = ParseCellRange(merge.attribute("ref").value());
        // A merge that only partly lies in the block is not copied. With rows 3 to 4 and a row
        // offset of 5, A3:B4 gives A8:B9, while A4:A5 gives nothing.
        if (range && range->first.row >= firstRow && range->last.row <= lastRow &&
            range->first.column >= firstColumn && range->last.column <= lastColumn) {
            CellRange moved = *range;
            moved.first.row += rowOffset;
            moved.last.row += rowOffset;
            moved.first.column += columnOffset;
            moved.last.column += columnOffset;
            copies.push_back(moved);
        }
    }
    // The copies are added after the walk, otherwise the loop above would meet its own additions.
    for (const CellRange& range : copies)
        merges.append_child("mergeCell").append_attribute("ref") = FormatCellRange(range).c_str();
    if (pugi::xml_attribute total = merges.attribute("count"))
        total.set_value(static_cast<long long>(std::distance(merges.children("mergeCell").begin(),
                                                             merges.children("mergeCell").end())));
}

// The column counterpart of moveRows, working on cells, widths and breaks. For a negative count,
// removeColumns has already cleared the columns that are moved onto.
void Worksheet::moveColumns(int atColumn, int count) {
    if (count == 0)
        return;
    for (auto& [number, row] : m_rows)
        for (pugi::xml_node cell : row.children("c"))
            if (const int column = CellColumn(cell); column >= atColumn)
                SetCellAddress(cell, number, column + count);
    pugi::xml_node cols = m_doc.child("worksheet").child("cols");
    // After the split no run straddles `atColumn`, so each one either stays whole or moves whole.
    SplitColumnsAt(cols, atColumn);
    std::vector<pugi::xml_node> gone;
    for (ColumnRun run : ColumnRuns(cols)) {
        if (run.min < atColumn)
            continue;
        run.min += count;
        // A run pushed partly past the last column of a sheet is cut there; one pushed out
        // entirely is removed.
        run.max = std::min(run.max + count, kMaxSheetColumn);
        if (run.min > kMaxSheetColumn)
            gone.push_back(run.node);
        else
            WriteRun(run);
    }
    for (pugi::xml_node node : gone)
        cols.remove_child(node);
    MoveBreaks(m_doc.child("worksheet"), "colBreaks", atColumn, count);
}

void Worksheet::removeColumns(int firstColumn, int count) {
    if (count <= 0)
        return;
    const int end = firstColumn + count;
    for (auto& [number, row] : m_rows) {
        std::vector<pugi::xml_node> gone;
        for (pugi::xml_node cell : row.children("c"))
            if (const int column = CellColumn(cell); column >= firstColumn && column < end)
                gone.push_back(cell);
        for (pugi::xml_node cell : gone)
            row.remove_child(cell);
    }
    pugi::xml_node cols = m_doc.child("worksheet").child("cols");
    // Splitting at both edges leaves the removed columns in runs of their own. Removing 3 to 4
    // from a run of 1 to 8 makes 1 to 2, 3 to 4 and 5 to 8; the middle goes and the last becomes 3
    // to 6.
    SplitColumnsAt(cols, firstColumn);
    SplitColumnsAt(cols, end);
    for (ColumnRun run : ColumnRuns(cols))
        if (run.min >= firstColumn && run.max < end)
            cols.remove_child(run.node);
    moveColumns(end, -count);
}

void Worksheet::copyColumns(int firstColumn, int lastColumn, int toColumn) {
    const int offset = toColumn - firstColumn;
    const int toLast = lastColumn + offset;
    for (auto& [number, row] : m_rows) {
        // The sources are gathered first, since copies inserted into the same row would otherwise
        // be walked as well.
        std::vector<pugi::xml_node> sources;
        for (pugi::xml_node cell : row.children("c"))
            if (const int column = CellColumn(cell); column >= firstColumn && column <= lastColumn)
                sources.push_back(cell);
        for (pugi::xml_node cell : sources) {
            const int target = CellColumn(cell) + offset;
            // The copy must land in column order: before the cell it replaces, else before the
            // first cell further right, else at the row's end. The replaced cell serves as the
            // anchor, so it is removed only after the insertion.
            pugi::xml_node existing = cellNode(number, target);
            pugi::xml_node before = existing;
            if (!before)
                for (pugi::xml_node c : row.children("c"))
                    if (CellColumn(c) > target) {
                        before = c;
                        break;
                    }
            pugi::xml_node copy =
                before ? row.insert_copy_before(cell, before) : row.append_copy(cell);
            if (existing)
                row.remove_child(existing);
            SetCellAddress(copy, number, target);
            CopyFormulaAsMoved(copy, 0, offset);
        }
    }
    pugi::xml_node cols = m_doc.child("worksheet").child("cols");
    // Four splits put the edges of both source and target on run borders, so the loops below can
    // test for whole runs.
    SplitColumnsAt(cols, firstColumn);
    SplitColumnsAt(cols, lastColumn + 1);
    SplitColumnsAt(cols, toColumn);
    SplitColumnsAt(cols, toLast + 1);
    const std::vector<ColumnRun> runs = ColumnRuns(cols);
    for (const ColumnRun& run : runs)
        if (run.min >= toColumn && run.max <= toLast)
            cols.remove_child(run.node);
    // The runs are read again because some nodes were just removed. The appended copies are not in
    // this snapshot, and they stand at the end of the list until the sort below.
    for (const ColumnRun& run : ColumnRuns(cols))
        if (run.min >= firstColumn && run.max <= lastColumn)
            WriteRun({run.min + offset, run.max + offset, cols.append_copy(run.node)});
    SortColumnRuns(cols);
    copyMerges(1, kMaxSheetRow, 0, firstColumn, lastColumn, offset);
}

} // namespace brendok
