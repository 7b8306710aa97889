/*
 * Fills a template workbook and saves it under a new name, with every change made to its first
 * sheet. OpenTemplate sets m_book, the state the other methods share; they work on it until
 * FinishDocument saves and drops it, after which a new template must be opened. Query results come
 * in through ReadRecords, and FillRows matches their column names with the markers of the data
 * row. Work that needs an open document throws a UserMessage when there is none. Long steps call
 * the breather, if one is set.
 */
#include "documents/spreadsheet_export.h"

#include "engine/database.h"
#include "engine/store_error.h"
#include "platform/work_files.h"
#include "store/user_message.h"
#include "text/ascii_case.h"
#include "text/trim.h"

#include <charconv>
#include <cmath>
#include <span>

namespace brendok {

namespace {

constexpr int kActiveSheet = 0;

std::string MarkerOf(std::string_view text) {
    return UpperAscii(TrimBlanks(text));
}

// An empty value gives empty text. A number gives the shortest text that reads back as the same
// double, so 0.1 prints as "0.1", whatever the locale.
std::string ValueText(const CellValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
        return std::string(buffer, result.ptr);
    }
    return {};
}

// The text with every placeholder replaced by its value's text, in one pass over the template's
// text: an inserted value is never searched again, so a name holding "[ROL]" prints as typed.
// Where two placeholders start at one place, the longer wins. `upperPlaceholders` are the
// placeholders in capitals, made once for all the cells.
std::string ReplaceAllNoCase(const std::string& text, std::span<const PlaceholderValue> values,
                             const std::vector<std::string>& upperPlaceholders) {
    // Capitals are made for ASCII letters only, one byte for one, so a position found in upperText
    // is also right in `text`.
    const std::string upperText = UpperAscii(text);
    std::string result;
    std::size_t from = 0;
    while (true) {
        std::size_t at = std::string::npos;
        std::size_t chosen = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t found = upperText.find(upperPlaceholders[i], from);
            // npos is the largest size_t, so any real find beats it. With "[A" and "[A]" both
            // found at 4, the second is chosen for its length.
            if (found < at || (found == at && found != std::string::npos &&
                               upperPlaceholders[i].size() > upperPlaceholders[chosen].size())) {
                at = found;
                chosen = i;
            }
        }
        if (at == std::string::npos)
            break;
        result.append(text, from, at - from);
        result += ValueText(values[chosen].second);
        // The search resumes behind the placeholder in the template's text. This moves forward
        // only because placeholders are never empty, which ReplacePlaceholders makes sure of.
        from = at + upperPlaceholders[chosen].size();
    }
    // Still 0 means that nothing was replaced, since any replacement moves `from` past a
    // placeholder of at least one byte.
    if (from == 0)
        return text;
    result.append(text, from, std::string::npos);
    return result;
}

// Looks for the word anywhere in the declared type, so "VARCHAR(40)" is text, while "INTEGER" or
// "DATE" counts as a number.
bool IsTextType(const std::string& declared) {
    const std::string upper = UpperAscii(declared);
    return upper.find("CHAR") != std::string::npos || upper.find("TEXT") != std::string::npos ||
           upper.find("CLOB") != std::string::npos;
}

CellValue NumberOf(const Statement& st, int i) {
    if (st.isNull(i))
        return {};
    const SqlValue v = st.value(i);
    if (const auto* n = std::get_if<std::int64_t>(&v.value()))
        return static_cast<double>(*n);
    if (const auto* d = std::get_if<double>(&v.value()))
        return *d;
    if (const auto* s = std::get_if<std::string>(&v.value())) {
        const std::string_view t = TrimBlanks(*s);
        double d = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
        // The whole trimmed text must be a number: " 12.5 " gives 12.5, but "12,5" stops at the
        // comma and leaves the cell empty.
        if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size())
            return d;
    }
    return {};
}

} // namespace

RecordSet ReadRecords(Statement& statement) {
    RecordSet set;
    const int n = statement.columnCount();
    std::vector<int> kinds(static_cast<std::size_t>(n), -1); // 1 text, 0 number, -1 by value
    for (int i = 0; i < n; ++i) {
        set.columns.push_back(statement.columnName(i));
        const std::string declared = statement.declaredType(i);
        if (!declared.empty())
            kinds[static_cast<std::size_t>(i)] = IsTextType(declared) ? 1 : 0;
    }
    while (statement.step()) {
        std::vector<CellValue>& row = set.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // An expression has no declared type: its value's own type decides.
            int kind = kinds[static_cast<std::size_t>(i)];
            if (kind < 0)
                kind = std::holds_alternative<std::string>(statement.value(i).value()) ? 1 : 0;
            if (kind == 1)
                row.push_back(statement.isNull(i) ? CellValue{} : CellValue{statement.text(i)});
            else
                row.push_back(NumberOf(statement, i));
        }
    }
    return set;
}

SpreadsheetExport::SpreadsheetExport(std::filesystem::path tempFolder)
    : m_tempFolder(std::move(tempFolder)) {}

bool SpreadsheetExport::OpenTemplate(const std::filesystem::path& templatePath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(templatePath, ec))
        return false;
    // The old document is dropped before the new one is read, so if Open throws, no document is
    // left open.
    m_book.reset();
    m_book.emplace(Workbook::Open(templatePath));
    return true;
}

Workbook& SpreadsheetExport::book() {
    if (!m_book)
        throw UserMessage("Nu este deschis niciun document.");
    return *m_book;
}

const Worksheet& SpreadsheetExport::sheet() const {
    if (!m_book)
        throw UserMessage("Nu este deschis niciun document.");
    return m_book->sheet(kActiveSheet);
}

void SpreadsheetExport::breathe() const {
    if (m_breathe)
        m_breathe();
}

void SpreadsheetExport::ReplacePlaceholder(std::string_view placeholder, const CellValue& value) {
    const PlaceholderValue one[] = {{placeholder, value}};
    ReplacePlaceholders(one);
}

void SpreadsheetExport::ReplacePlaceholders(std::span<const PlaceholderValue> values) {
    std::vector<PlaceholderValue> asked;
    // An empty placeholder would match at every position and keep the replacing loop from moving
    // on.
    for (const auto& pair : values)
        if (!pair.first.empty())
            asked.push_back(pair);
    if (asked.empty())
        return;
    std::vector<std::string> upperPlaceholders;
    for (const auto& [placeholder, value] : asked)
        upperPlaceholders.push_back(UpperAscii(placeholder));
    Worksheet& s = book().sheet(kActiveSheet);
    // Changes are collected during the walk and written after it, so the sheet is not altered
    // while its texts are being visited.
    std::vector<std::tuple<int, int, CellValue>> changes;
    s.forEachText([&](int row, int column, const std::string& text) {
        for (const auto& [placeholder, value] : asked)
            if (EqualsNoCase(text, placeholder)) {
                changes.emplace_back(row, column, value);
                return;
            }
        std::string replaced = ReplaceAllNoCase(text, asked, upperPlaceholders);
        if (replaced != text)
            changes.emplace_back(row, column, std::move(replaced));
    });
    for (auto& [row, column, newValue] : changes)
        s.setValue(row, column, newValue);
}

// Reads m_book without a check, so callers run book() first. When several rows are marked, the
// first one met is returned; the others wait for later calls.
std::optional<std::pair<int, int>> SpreadsheetExport::findDataRow() const {
    std::optional<std::pair<int, int>> found;
    m_book->sheet(kActiveSheet).forEachText([&](int row, int column, const std::string& text) {
        if (!found && MarkerOf(text) == "#DBF")
            found = {row, column};
    });
    return found;
}

bool SpreadsheetExport::FillRows(const RecordSet& records) {
    // Called only for its check that a document is open; findDataRow relies on it.
    book();
    const auto marker = findDataRow();
    if (!marker)
        return false;
    Worksheet& s = m_book->sheet(kActiveSheet);
    const int dataRow = marker->first;
    // The marker goes before the row is copied, so that no copy carries "#DBF" and the next call
    // finds the next marked row.
    s.setValue(dataRow, marker->second, CellValue{});

    // What each marked cell of the row receives: -1 the running number, else a column.
    std::vector<std::pair<int, int>> targets;
    // The markers are read once, while they still stand in the row; the columns noted here then
    // serve all the copies. Text that names no record column is not a target and repeats as it is.
    for (const auto& [column, text] : s.rowTexts(dataRow)) {
        const std::string mark = MarkerOf(text);
        if (mark == "%NRCRT") {
            targets.emplace_back(column, -1);
            continue;
        }
        for (std::size_t i = 0; i < records.columns.size(); ++i) {
            if (mark == "#" + UpperAscii(records.columns[i])) {
                targets.emplace_back(column, static_cast<int>(i));
                break;
            }
        }
    }
    const int count = static_cast<int>(records.rows.size());
    // The marked row itself takes the first record, so three records at row 10 need two copies and
    // fill rows 10 to 12.
    if (count > 1)
        InsertRowCopies(dataRow, count - 1);
    for (int k = 0; k < count; ++k) {
        const std::vector<CellValue>& record = records.rows[static_cast<std::size_t>(k)];
        for (const auto& [column, field] : targets) {
            if (field < 0) {
                s.setValue(dataRow + k, column, static_cast<double>(k + 1));
                continue;
            }
            const CellValue& v = record.at(static_cast<std::size_t>(field));
            const auto* number = std::get_if<double>(&v);
            // A zero is written as an empty cell, so the paper shows a blank instead of 0. The
            // running number above always starts at 1 and is not affected.
            s.setValue(dataRow + k, column, number && *number == 0 ? CellValue{} : v);
        }
        if (k % 256 == 255)
            breathe();
    }
    return true;
}

bool SpreadsheetExport::FillRowsOrEmptyLine(const RecordSet& records) {
    if (!records.rows.empty())
        return FillRows(records);
    book();
    const auto marker = findDataRow();
    if (!marker)
        return false;
    Worksheet& s = m_book->sheet(kActiveSheet);
    for (const auto& [column, text] : s.rowTexts(marker->first)) {
        const std::string mark = MarkerOf(text);
        // Clears every text of two or more characters that starts with "#", whether or not a
        // column has that name; a lone "#" stays.
        if (mark == "%NRCRT" || (mark.size() > 1 && mark.front() == '#'))
            s.setValue(marker->first, column, CellValue{});
    }
    return true;
}

void SpreadsheetExport::InsertRowCopies(int row, int count) {
    if (count <= 0)
        return;
    book().ExpandRow(kActiveSheet, row, count);
    breathe();
}

void SpreadsheetExport::CopyRowBlock(int firstRow, int lastRow, int destination, int copies) {
    const int height = lastRow - firstRow + 1;
    if (copies <= 0 || height <= 0)
        return;
    Workbook& b = book();
    b.InsertRows(kActiveSheet, destination, copies * height);
    // The insertion pushes the source down when it lies at or below the destination. For rows 5 to
    // 6 copied twice to row 3, four rows are inserted, the source is then read at 9 to 10, and the
    // copies land at 3 and 5.
    const int moved = firstRow >= destination ? copies * height : 0;
    for (int k = 0; k < copies; ++k) {
        b.CopyRows(kActiveSheet, firstRow + moved, lastRow + moved, destination + k * height);
        breathe();
    }
}

void SpreadsheetExport::DeleteRows(int firstRow, int count) {
    book().DeleteRows(kActiveSheet, firstRow, count);
    breathe();
}

void SpreadsheetExport::SetCell(int row, int column, const CellValue& value) {
    book().sheet(kActiveSheet).setValue(row, column, value);
}

void SpreadsheetExport::FitWrappedRows() {
    book().FitWrappedRows(kActiveSheet);
}

void SpreadsheetExport::AddRowBreak(int afterRow) {
    book().sheet(kActiveSheet).addRowBreak(afterRow);
}

void SpreadsheetExport::CopyColumnBlock(int firstColumn, int lastColumn, int destination,
                                        int copies) {
    const int width = lastColumn - firstColumn + 1;
    if (copies <= 0 || width <= 0)
        return;
    Workbook& b = book();
    b.InsertColumns(kActiveSheet, destination, copies * width);
    // The same correction as in CopyRowBlock. Columns 2 to 4 copied twice to column 5 lie before
    // the insertion, so they are read in place and the copies start at 5 and 8.
    const int moved = firstColumn >= destination ? copies * width : 0;
    for (int k = 0; k < copies; ++k) {
        b.CopyColumns(kActiveSheet, firstColumn + moved, lastColumn + moved,
                      destination + k * width);
        breathe();
    }
}

void SpreadsheetExport::DeleteColumns(int firstColumn, int count) {
    book().DeleteColumns(kActiveSheet, firstColumn, count);
    breathe();
}

std::filesystem::path SpreadsheetExport::FinishDocument() {
    Workbook& b = book();
    const std::filesystem::path output = TempFileName(m_tempFolder, "XLSTmp", ".xlsx");
    // No free name comes back as an empty path. The document is still open when this throws.
    if (output.empty())
        throw UserMessage("Nu pot crea un fisier nou in " + m_tempFolder.string() + ".",
                          StoreErrorKind::NoAccess);
    // LibreOffice prints a wrapped text at the height its row was saved with.
    b.FitWrappedRows(kActiveSheet);
    b.SaveAs(output);
    // Reached only after a successful save: if SaveAs throws, the filled document stays open.
    m_book.reset();
    return output;
}

} // namespace brendok
