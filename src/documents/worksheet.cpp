// Cells of a sheet part: reading texts and numbers, writing values, and the whole-sheet passes
// over formulas and ranges. Row and column moves are in sheet_moves.cpp.
#include "documents/worksheet.h"

#include "documents/cell_ref.h"
#include "documents/formula_shift.h"
#include "documents/xlsx_package.h"
#include "engine/store_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace brendok {

namespace {

// Serves both a shared <si> and a cell's own <is>. Runs are joined without a separator: <r><t>Net
// </t></r><r><t>total</t></r> gives "Net total". A missing holder gives an empty text.
std::string JoinedText(pugi::xml_node holder) {
    // A plain text is <t>; a rich one is runs <r><t>. Phonetic hints (<rPh>) are not shown.
    std::string text;
    for (pugi::xml_node child : holder.children()) {
        if (std::string_view(child.name()) == "t")
            text += child.text().get();
        else if (std::string_view(child.name()) == "r")
            text += child.child("t").text().get();
    }
    return text;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 0.1 stays "0.1". It ignores the locale, so the decimal sign is a point as the file requires. The
// longest such text has 24 characters, which fits the buffer.
std::string NumberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// For "AB12" the loop stops after two letters and ColumnNumber gets "AB", which is column 28. The
// cast is needed because isalpha is undefined for negative char values.
int LeadingColumn(std::string_view ref) {
    std::size_t letters = 0;
    while (letters < ref.size() && std::isalpha(static_cast<unsigned char>(ref[letters])))
        ++letters;
    return ColumnNumber(ref.substr(0, letters));
}

void RemoveChildren(pugi::xml_node node, const char* name) {
    // The child is looked up afresh on each turn, since a removed node cannot be used to step to
    // the next one. Repeated elements of the same name all go.
    while (pugi::xml_node child = node.child(name))
        node.remove_child(child);
}

} // namespace

SharedStrings::SharedStrings(const pugi::xml_document& sst) {
    // An item without text still adds an empty entry, because cells refer to the texts by position
    // and skipping one would shift those after it.
    for (pugi::xml_node si : sst.child("sst").children("si"))
        m_texts.push_back(JoinedText(si));
}

const std::string* SharedStrings::at(std::size_t index) const {
    // The pointer leads into the table itself and holds as long as the table does; an index past
    // the end gives null.
    return index < m_texts.size() ? &m_texts[index] : nullptr;
}

int CellColumn(pugi::xml_node cell) {
    return LeadingColumn(cell.attribute("r").value());
}

int RowNumber(pugi::xml_node row) {
    // A missing or unreadable number gives 0, which is not a valid row.
    return row.attribute("r").as_int();
}

Worksheet::Worksheet(std::string name, std::string partName, pugi::xml_document doc,
                     const SharedStrings& strings)
    : m_name(std::move(name)), m_partName(std::move(partName)), m_doc(std::move(doc)),
      m_strings(&strings) {
    pugi::xml_node sheet = m_doc.child("worksheet");
    if (!sheet)
        throw StoreError(m_partName + ": not a worksheet", StoreErrorKind::Damaged);
    m_sheetData = sheet.child("sheetData");
    if (!m_sheetData)
        m_sheetData = sheet.insert_child_after("sheetData", sheet.child("sheetFormatPr"));
    // Rows and cells may leave their address to their place; the engine needs it written.
    int previousRow = 0;
    for (pugi::xml_node row : m_sheetData.children("row")) {
        // A row without a number follows the one before it: after row 3 it becomes 4, and as the
        // first row it becomes 1.
        if (!row.attribute("r"))
            row.append_attribute("r") = previousRow + 1;
        previousRow = RowNumber(row);
        int previousColumn = 0;
        for (pugi::xml_node cell : row.children("c")) {
            // A cell without a usable column is placed right after its left neighbour: following
            // C4 it becomes D4. The old attribute is removed first so that the cell does not end
            // up with two.
            if (!cell.attribute("r") || CellColumn(cell) == 0) {
                cell.remove_attribute("r");
                cell.append_attribute("r") =
                    FormatCellRef({previousRow, previousColumn + 1}).c_str();
            }
            previousColumn = CellColumn(cell);
        }
    }
    // The addresses must be complete before this point: the index takes the row numbers from them,
    // and the expansion of shared formulas walks that index and measures distances between cells.
    reindexRows();
    expandSharedFormulas();
}

void Worksheet::reindexRows() {
    // The entries follow the order of the part and are not sorted here. The binary searches in
    // rowNode and insertRowNode rely on that order being ascending.
    m_rows.clear();
    for (pugi::xml_node row : m_sheetData.children("row"))
        m_rows.emplace_back(RowNumber(row), row);
}

void Worksheet::expandSharedFormulas() {
    // Spreadsheet programs store a formula once for a block of cells; each cell's own formula
    // is the master's copied to it. Every cell gets its own, so rows can be moved and copied.
    struct Master {
        std::string formula;
        int row;
        int column;
    };
    std::map<std::string, Master> masters;
    for (auto& [rowNumber, row] : m_rows) {
        for (pugi::xml_node cell : row.children("c")) {
            pugi::xml_node f = cell.child("f");
            if (!f || std::string_view(f.attribute("t").value()) != "shared")
                continue;
            const std::string si = f.attribute("si").value();
            // A formula with text is a master and is remembered under its `si`; one without text
            // takes the formula of the latest master with that `si`. If C2 holds A2*2 as master,
            // an empty one in C3 becomes A3*2.
            if (f.text().get()[0] != '\0') {
                masters[si] = {f.text().get(), rowNumber, CellColumn(cell)};
            } else if (auto m = masters.find(si); m != masters.end()) {
                f.text().set(ExpandSharedFormula(m->second.formula, m->second.row, m->second.column,
                                                 rowNumber, CellColumn(cell))
                                 .c_str());
            }
            // Without these attributes the formula counts as an ordinary one. A `ref` left behind
            // would also be treated as a range by transformRanges.
            f.remove_attribute("t");
            f.remove_attribute("si");
            f.remove_attribute("ref");
        }
    }
}

pugi::xml_node Worksheet::rowNode(int row) const {
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                               [](const auto& entry, int r) { return entry.first < r; });
    // A missing row gives a null node. pugixml answers calls on a null node with null nodes and
    // empty lists, so callers chain onto the result without testing it.
    return it != m_rows.end() && it->first == row ? it->second : pugi::xml_node();
}

pugi::xml_node Worksheet::cellNode(int row, int column) const {
    for (pugi::xml_node cell : rowNode(row).children("c")) {
        const int c = CellColumn(cell);
        if (c == column)
            return cell;
        // Cells stand in ascending column order, so the first one further right proves that the
        // wanted cell is missing.
        if (c > column)
            break;
    }
    return {};
}

pugi::xml_node Worksheet::insertRowNode(int row) {
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                               [](const auto& entry, int r) { return entry.first < r; });
    if (it != m_rows.end() && it->first == row)
        return it->second;
    // The new row goes before the first one with a higher number, in the tree and in m_rows alike,
    // so both stay sorted. With rows 1 and 5 present, row 3 lands between them. Inserting
    // invalidates iterators into m_rows, so this must not run while they are being walked.
    pugi::xml_node node = it == m_rows.end() ? m_sheetData.append_child("row")
                                             : m_sheetData.insert_child_before("row", it->second);
    node.append_attribute("r") = row;
    m_rows.insert(it, {row, node});
    return node;
}

pugi::xml_node Worksheet::makeCell(int row, int column) {
    pugi::xml_node rowNode = insertRowNode(row);
    pugi::xml_node before;
    for (pugi::xml_node cell : rowNode.children("c")) {
        const int c = CellColumn(cell);
        if (c == column)
            return cell;
        // The first cell further right marks the place: with B and D present, C is inserted before
        // D. Appending it instead would break the column order that cellNode depends on.
        if (c > column) {
            before = cell;
            break;
        }
    }
    pugi::xml_node cell =
        before ? rowNode.insert_child_before("c", before) : rowNode.append_child("c");
    cell.append_attribute("r") = FormatCellRef({row, column}).c_str();
    // A new cell takes the row's format, as one typed into a formatted row would.
    if (rowNode.attribute("customFormat").as_bool() && rowNode.attribute("s"))
        cell.append_attribute("s") = rowNode.attribute("s").value();
    return cell;
}

int Worksheet::lastRow() const {
    return m_rows.empty() ? 0 : m_rows.back().first;
}

int Worksheet::lastColumn() const {
    int last = 0;
    // Because cells ascend by column, looking at the end of each row is enough to find the
    // rightmost one.
    for (const auto& [number, row] : m_rows)
        if (pugi::xml_node cell = row.last_child(); cell && std::string_view(cell.name()) == "c")
            last = std::max(last, CellColumn(cell));
    return last;
}

static std::optional<std::string> TextOfCell(pugi::xml_node cell, const SharedStrings& strings) {
    // A formula cell counts as holding no text even when a text result is stored in it, so callers
    // do not mistake a computed text for a written one.
    if (!cell || cell.child("f"))
        return std::nullopt;
    const std::string_view type = cell.attribute("t").value();
    if (type == "s") {
        const char* index = cell.child("v").text().get();
        char* end = nullptr;
        const unsigned long n = std::strtoul(index, &end, 10);
        // If strtoul read no digit, `end` still equals `index`. Without this test an empty <v>
        // would pass for index 0 and show the first shared text.
        const std::string* text = end != index ? strings.at(n) : nullptr;
        return text ? std::optional<std::string>(*text) : std::nullopt;
    }
    if (type == "inlineStr")
        return JoinedText(cell.child("is"));
    if (type == "str")
        return std::string(cell.child("v").text().get());
    return std::nullopt;
}

std::optional<std::string> Worksheet::text(int row, int column) const {
    return TextOfCell(cellNode(row, column), *m_strings);
}

std::optional<std::string> Worksheet::formula(int row, int column) const {
    pugi::xml_node f = cellNode(row, column).child("f");
    // A formula element without text gives an empty string, which differs from the nothing
    // returned for a cell without a formula.
    return f ? std::optional<std::string>(f.text().get()) : std::nullopt;
}

std::optional<double> Worksheet::number(int row, int column) const {
    pugi::xml_node cell = cellNode(row, column);
    const std::string_view type = cell.attribute("t").value();
    // A cell without a type is a number by the rules of the format, so a missing `t` is accepted
    // just like "n". Dates come out as plain numbers too, since only the cell's style marks them
    // as dates.
    if (!cell || cell.child("f") || !cell.child("v") || !(type.empty() || type == "n"))
        return std::nullopt;
    const std::string_view v = cell.child("v").text().get();
    double value = 0;
    const auto result = std::from_chars(v.data(), v.data() + v.size(), value);
    // The whole text must be used up: "12abc" reads as 12 but leaves letters over and gives
    // nothing, as does a value too large for a double.
    if (result.ec != std::errc() || result.ptr != v.data() + v.size())
        return std::nullopt;
    return value;
}

void Worksheet::setValue(int row, int column, const CellValue& value) {
    // Infinities and NaN count as empty, because the file has no way to write them as numbers.
    const bool empty =
        std::holds_alternative<std::monostate>(value) ||
        (std::holds_alternative<std::string>(value) && std::get<std::string>(value).empty()) ||
        (std::holds_alternative<double>(value) && !std::isfinite(std::get<double>(value)));
    // Emptying looks for an existing cell and creates none, so clearing an unused address adds
    // neither a row nor a cell to the part.
    pugi::xml_node cell = empty ? cellNode(row, column) : makeCell(row, column);
    if (!cell)
        return;
    // All old content goes before the new is written. A leftover t="s" would turn a new number 7
    // into a reference to shared text 7.
    RemoveChildren(cell, "f");
    RemoveChildren(cell, "v");
    RemoveChildren(cell, "is");
    cell.remove_attribute("t");
    if (empty)
        return;
    if (const double* number = std::get_if<double>(&value)) {
        cell.append_child("v").text().set(NumberText(*number).c_str());
        return;
    }
    cell.append_attribute("t") = "inlineStr";
    pugi::xml_node t = cell.append_child("is").append_child("t");
    // Without this attribute a reader may trim spaces at the ends of the text, turning "  total"
    // into "total".
    t.append_attribute("xml:space") = "preserve";
    t.text().set(std::get<std::string>(value).c_str());
}

// The text handed to `visit` is a temporary copy, valid just for the call. The visitor must not
// add rows to this sheet, since that would insert into m_rows while it is being walked.
void Worksheet::forEachText(const std::function<void(int, int, const std::string&)>& visit) const {
    for (const auto& [number, row] : m_rows)
        for (pugi::xml_node cell : row.children("c"))
            if (auto text = TextOfCell(cell, *m_strings))
                visit(number, CellColumn(cell), *text);
}

std::vector<std::pair<int, std::string>> Worksheet::rowTexts(int row) const {
    std::vector<std::pair<int, std::string>> texts;
    // A row that does not exist gives an empty list.
    for (pugi::xml_node cell : rowNode(row).children("c"))
        if (auto text = TextOfCell(cell, *m_strings))
            texts.emplace_back(CellColumn(cell), std::move(*text));
    return texts;
}

void Worksheet::transformFormulas(const TextTransform& change) {
    // Missing nodes and empty formulas are passed over, so `change` receives only texts with
    // content. Shared formulas were expanded on loading, which lets each cell be rewritten on its
    // own here.
    auto rewrite = [&](pugi::xml_node node) {
        if (node && node.text().get()[0] != '\0')
            node.text().set(change(node.text().get()).c_str());
    };
    for (auto& [number, row] : m_rows)
        for (pugi::xml_node cell : row.children("c"))
            rewrite(cell.child("f"));
    pugi::xml_node sheet = m_doc.child("worksheet");
    for (pugi::xml_node cf : sheet.children("conditionalFormatting"))
        for (pugi::xml_node rule : cf.children("cfRule"))
            for (pugi::xml_node f : rule.children("formula"))
                rewrite(f);
    for (pugi::xml_node dv : sheet.child("dataValidations").children("dataValidation")) {
        // The second formula is present only for conditions with two bounds, such as "between";
        // rewrite ignores it when missing.
        rewrite(dv.child("formula1"));
        rewrite(dv.child("formula2"));
    }
}

namespace {

// Rewrites the attribute; false when nothing of the range is left.
bool RewriteRange(pugi::xml_attribute attribute, const TextTransform& change) {
    // A missing attribute has lost nothing, so its owner is kept. This also covers a sheet without
    // an autoFilter, where the node itself is null.
    if (!attribute)
        return true;
    const std::string changed = change(attribute.value());
    attribute.set_value(changed.c_str());
    return !changed.empty();
}

// Rewrites `attribute` of each `item` child of `list`, dropping the items left without cells,
// and the list when it is left empty (an empty list is not valid in the file).
void RewriteList(pugi::xml_node sheet, const char* list, const char* item, const char* attribute,
                 const TextTransform& change) {
    pugi::xml_node listNode = sheet.child(list);
    if (!listNode)
        return;
    // Items are collected first and removed afterwards, because removing a node during the walk
    // would break the iterator standing on it.
    std::vector<pugi::xml_node> gone;
    for (pugi::xml_node node : listNode.children(item))
        if (!RewriteRange(node.attribute(attribute), change))
            gone.push_back(node);
    for (pugi::xml_node node : gone)
        listNode.remove_child(node);
    // The list states its own length, which must match what is left: of three merges with one
    // dropped, the count becomes 2.
    const auto left = std::distance(listNode.children(item).begin(), listNode.children(item).end());
    if (left == 0)
        sheet.remove_child(listNode);
    else if (pugi::xml_attribute count = listNode.attribute("count"))
        count.set_value(static_cast<long long>(left));
}

} // namespace

void Worksheet::transformRanges(const TextTransform& change) {
    pugi::xml_node sheet = m_doc.child("worksheet");
    RewriteList(sheet, "mergeCells", "mergeCell", "ref", change);
    RewriteList(sheet, "dataValidations", "dataValidation", "sqref", change);
    RewriteList(sheet, "hyperlinks", "hyperlink", "ref", change);
    std::vector<pugi::xml_node> goneFormats;
    for (pugi::xml_node cf : sheet.children("conditionalFormatting"))
        if (!RewriteRange(cf.attribute("sqref"), change))
            goneFormats.push_back(cf);
    for (pugi::xml_node cf : goneFormats)
        sheet.remove_child(cf);
    if (pugi::xml_node filter = sheet.child("autoFilter");
        !RewriteRange(filter.attribute("ref"), change))
        sheet.remove_child(filter);
    // Here only the attribute is dropped when its range is gone; the cell keeps its formula.
    for (auto& [number, row] : m_rows)
        for (pugi::xml_node cell : row.children("c"))
            if (pugi::xml_attribute ref = cell.child("f").attribute("ref");
                !RewriteRange(ref, change))
                cell.child("f").remove_attribute(ref);
    // Where the cursor stands matters little; a selection left pointing nowhere is dropped so
    // the file stays valid.
    for (pugi::xml_node view : sheet.child("sheetViews").children("sheetView")) {
        for (pugi::xml_node selection : view.children("selection")) {
            if (!RewriteRange(selection.attribute("sqref"), change))
                selection.remove_attribute("sqref");
            if (!RewriteRange(selection.attribute("activeCell"), change))
                selection.remove_attribute("activeCell");
        }
    }
}

void Worksheet::updateDimension() {
    int firstRow = 0, lastRowSeen = 0, firstColumn = 0, lastColumnSeen = 0;
    for (const auto& [number, row] : m_rows) {
        pugi::xml_node first = row.child("c");
        if (!first)
            continue;
        // Zero stands for "no cell seen yet", as rows and columns count from 1. Rows ascend, so
        // the first and last with cells bound the range, while columns must be compared in every
        // row. Cells at B2 and D7 give B2:D7, and a sheet without cells gives A1.
        if (firstRow == 0)
            firstRow = number;
        lastRowSeen = number;
        const int a = CellColumn(first);
        const int b = CellColumn(row.last_child());
        firstColumn = firstColumn == 0 ? a : std::min(firstColumn, a);
        lastColumnSeen = std::max(lastColumnSeen, b);
    }
    pugi::xml_node sheet = m_doc.child("worksheet");
    pugi::xml_node dimension = sheet.child("dimension");
    if (!dimension) {
        pugi::xml_node sheetPr = sheet.child("sheetPr");
        // The format fixes the order of a worksheet's children: the dimension comes directly after
        // sheetPr, or first when there is none.
        dimension = sheetPr ? sheet.insert_child_after("dimension", sheetPr)
                            : sheet.prepend_child("dimension");
    }
    dimension.remove_attribute("ref");
    const std::string ref =
        firstRow == 0 ? std::string("A1")
                      : FormatCellRange({{firstRow, firstColumn}, {lastRowSeen, lastColumnSeen}});
    dimension.append_attribute("ref") = ref.c_str();
}

std::string Worksheet::save() {
    for (auto& [number, row] : m_rows) {
        // Spans are an optional hint about the columns a row uses; they no longer hold once
        // columns have moved, and readers do without them.
        row.remove_attribute("spans");
        for (pugi::xml_node cell : row.children("c")) {
            if (!cell.child("f"))
                continue;
            RemoveChildren(cell, "v");
            // On a formula cell the type describes the stored result, such as "str" for a text, so
            // it goes together with the result.
            cell.remove_attribute("t");
        }
    }
    updateDimension();
    return SaveXml(m_doc);
}

} // namespace brendok
