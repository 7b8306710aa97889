// Reading and writing cell addresses ("$B$7", "A1:D9") for the template engine.
#include "documents/cell_ref.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>

namespace brendok {
namespace {

// The cast matters: std::isalpha and std::isdigit are undefined for negative values, which a plain
// char can hold for bytes above 127.
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Row numbers past the sheet are refused before they can overflow.
int RowNumber(std::string_view digits) {
    // Seven digits are enough for 1048576, and 9999999 still fits an int. A leading zero is
    // refused, so "A07" is not a cell.
    if (digits.empty() || digits.size() > 7 || digits.front() == '0')
        return 0;
    int row = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return 0;
        row = row * 10 + (c - '0');
    }
    return row <= kMaxSheetRow ? row : 0;
}

// Runs of blanks give no empty parts. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> SplitOnBlanks(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string_view::npos)
            break;
        // After the last part find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        parts.push_back(text.substr(start, end - start));
        pos = end;
    }
    return parts;
}

} // namespace

std::string ColumnName(int column) {
    if (column < 1 || column > kMaxSheetColumn)
        throw std::out_of_range("column " + std::to_string(column) + " is not on the sheet");
    std::string name;
    while (column > 0) {
        // Column letters have no zero digit, hence the column - 1 in both steps. For 28: 27 % 26 =
        // 1 gives "B", 27 / 26 = 1 is left and gives "A", so the name is "AB".
        const int digit = (column - 1) % 26;
        name.insert(name.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

int ColumnNumber(std::string_view letters) {
    // Three letters are enough for XFD, and the limit keeps the sum small: "ZZZ" is 18278, refused
    // below as past the sheet.
    if (letters.empty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (char c : letters) {
        if (!IsLetter(c))
            return 0;
        column = column * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    }
    return column <= kMaxSheetColumn ? column : 0;
}

std::optional<CellRef> ParseCellRef(std::string_view text) {
    CellRef cell;
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '$') {
        cell.absoluteColumn = true;
        ++pos;
    }
    const std::size_t lettersStart = pos;
    while (pos < text.size() && IsLetter(text[pos]))
        ++pos;
    cell.column = ColumnNumber(text.substr(lettersStart, pos - lettersStart));
    if (pos < text.size() && text[pos] == '$') {
        cell.absoluteRow = true;
        ++pos;
    }
    // The whole rest of the text goes to RowNumber, which refuses anything but digits, so "B7x" or
    // "B7:C8" is not taken for B7.
    cell.row = RowNumber(text.substr(pos));
    if (cell.column == 0 || cell.row == 0)
        return std::nullopt;
    return cell;
}

std::string FormatCellRef(const CellRef& cell) {
    std::string text;
    if (cell.absoluteColumn)
        text += '$';
    text += ColumnName(cell.column);
    if (cell.absoluteRow)
        text += '$';
    text += std::to_string(cell.row);
    return text;
}

std::optional<CellRange> ParseCellRange(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Without a colon substr(0, npos) is the whole text, and that one cell serves as both corners.
    const auto first = ParseCellRef(text.substr(0, colon));
    const auto last =
        colon == std::string_view::npos ? first : ParseCellRef(text.substr(colon + 1));
    if (!first || !last)
        return std::nullopt;
    CellRange range{*first, *last};
    // Rows and columns are ordered separately, since the corners may be the other two: "B1:A7"
    // becomes A1:B7. Each "$" travels with its own number, so "$B1:A7" becomes A1:$B7.
    if (range.first.row > range.last.row) {
        std::swap(range.first.row, range.last.row);
        std::swap(range.first.absoluteRow, range.last.absoluteRow);
    }
    if (range.first.column > range.last.column) {
        std::swap(range.first.column, range.last.column);
        std::swap(range.first.absoluteColumn, range.last.absoluteColumn);
    }
    return range;
}

std::string FormatCellRange(const CellRange& range) {
    // The comparison includes the "$" markers, so "A1:$A$1" keeps both ends.
    if (range.first == range.last)
        return FormatCellRef(range.first);
    return FormatCellRef(range.first) + ":" + FormatCellRef(range.last);
}

std::optional<std::vector<CellRange>> ParseCellRangeList(std::string_view text) {
    std::vector<CellRange> ranges;
    // Blank text gives an empty list, which is not the same as the nothing returned for a part
    // that cannot be read.
    for (std::string_view part : SplitOnBlanks(text)) {
        const auto range = ParseCellRange(part);
        if (!range)
            return std::nullopt;
        ranges.push_back(*range);
    }
    return ranges;
}

} // namespace brendok
