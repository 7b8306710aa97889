// Rewrites the references in formula text for inserted, deleted and copied rows and columns. A
// small scanner walks the formula token by token, so text that only looks like a reference (in a
// string, a quoted sheet name, a function name such as LOG10) is never taken for one.
#include "documents/formula_shift.h"

#include "documents/cell_ref.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <stdexcept>

namespace brendok {
namespace {

// One end of a reference. A row of 0 stands for whole columns ("A:A"), a column of 0 for whole
// rows ("3:5").
using RefEnd = CellRef;

// Both ends have the same parts present (SameKind), so testing `first` for an absent row or column
// is enough for both.
struct Ref {
    RefEnd first;
    RefEnd last; // the same as first for a single cell
    // Kept apart from comparing the ends, so that "A1:A1" is written back as a range and not as
    // one cell.
    bool isRange = false;

    bool operator==(const Ref&) const = default;
};

enum class Axis { Row, Column };

// The new place of a reference, or nothing when its cells are gone.
using RefChange = std::function<std::optional<Ref>(Ref)>;

// Returns a reference, so one piece of code can change either the rows or the columns of a Ref in
// place.
int& Part(RefEnd& end, Axis axis) {
    return axis == Axis::Row ? end.row : end.column;
}
int MaxOf(Axis axis) {
    return axis == Axis::Row ? kMaxSheetRow : kMaxSheetColumn;
}

// With 2 rows inserted at 5, A5 becomes A7, A3:A5 becomes A3:A7 and A1:A4 stays. A range grows
// when the new lines fall inside it or push only its end.
std::optional<Ref> Insert(Ref ref, Axis axis, int at, int count) {
    int& first = Part(ref.first, axis);
    int& last = Part(ref.last, axis);
    // The axis is absent: new rows do not touch "A:A".
    if (first == 0)
        return ref;
    if (first >= at)
        first += count;
    if (last >= at)
        last += count;
    // A start pushed off the sheet leaves no cells to refer to; a range that loses only its end is
    // cut at the edge below.
    if (first > MaxOf(axis))
        return std::nullopt;
    last = std::min(last, MaxOf(axis));
    return ref;
}

// Line `at` becomes count + 1 lines. With row 5 and 2 more rows, A5 and A5:C5 stay, A6 becomes A8,
// and A3:A5 becomes A3:A7, so a total over the line takes in the new ones.
std::optional<Ref> Expand(Ref ref, Axis axis, int at, int count) {
    int& first = Part(ref.first, axis);
    int& last = Part(ref.last, axis);
    if (first == 0)
        return ref;
    // A reference within the line itself (a cell, or a range along the line) stays on it.
    const bool spansLines = first < last;
    if (first > at)
        first += count;
    if (last > at || (spansLines && last >= at))
        last += count;
    if (first > MaxOf(axis))
        return std::nullopt;
    last = std::min(last, MaxOf(axis));
    return ref;
}

// With rows 3 to 5 deleted, A4 is gone, A7 becomes A4, A4:A8 becomes A3:A5 and A1:A4 becomes
// A1:A2.
std::optional<Ref> Delete(Ref ref, Axis axis, int firstGone, int count) {
    int& first = Part(ref.first, axis);
    int& last = Part(ref.last, axis);
    const int lastGone = firstGone + count - 1;
    if (first == 0 || count == 0)
        return ref;
    if (first >= firstGone && last <= lastGone)
        return std::nullopt;
    // A start inside the deleted block moves to the line that slides into its place, an end inside
    // it to the last line before the block. Since a range wholly inside has already returned, the
    // start cannot pass the end.
    first = first < firstGone ? first : (first > lastGone ? first - count : firstGone);
    last = last < firstGone ? last : (last > lastGone ? last - count : firstGone - 1);
    return ref;
}

// A part that was absent (0) stays absent; a part that was there must stay on the sheet.
bool MovePart(int& part, bool absolute, int offset, int max) {
    if (part == 0 || absolute)
        return true;
    // The part is changed even when the result is off the sheet; Move works on its own copy and
    // then returns nothing.
    part += offset;
    return part >= 1 && part <= max;
}

bool MoveEnd(RefEnd& end, int rowOffset, int columnOffset) {
    return MovePart(end.row, end.absoluteRow, rowOffset, kMaxSheetRow) &&
           MovePart(end.column, end.absoluteColumn, columnOffset, kMaxSheetColumn);
}

// Each end moves by its own markers: "$A$1:A1" copied one row down becomes $A$1:A2.
std::optional<Ref> Move(Ref ref, int rowOffset, int columnOffset) {
    if (!MoveEnd(ref.first, rowOffset, columnOffset) || !MoveEnd(ref.last, rowOffset, columnOffset))
        return std::nullopt;
    return ref;
}

// "$" is included so that "$B$7" is one word. Bytes from 0x80 up keep UTF-8 letters attached to
// their name, so its tail is not read as a cell.
bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || u >= 0x80 || c == '_' || c == '.' || c == '\\' || c == '$' ||
           c == '?';
}

int RowOf(std::string_view digits) {
    // Borrows the row limits of ParseCellRef by putting a column in front.
    const auto cell = ParseCellRef("A" + std::string(digits));
    return cell ? cell->row : 0;
}

// "$B$7", "B", "$7": a cell, a whole column or a whole row; nothing for any other word.
std::optional<RefEnd> ParseEnd(std::string_view word) {
    RefEnd end;
    std::size_t pos = 0;
    const auto takeDollar = [&] {
        const bool found = pos < word.size() && word[pos] == '$';
        pos += found ? 1 : 0;
        return found;
    };
    // Which part the first "$" belongs to is known only after the letters: the column in "$B7",
    // the row in "$7".
    const bool dollarFirst = takeDollar();
    const std::size_t lettersStart = pos;
    while (pos < word.size() && std::isalpha(static_cast<unsigned char>(word[pos])))
        ++pos;
    const std::string_view letters = word.substr(lettersStart, pos - lettersStart);
    const bool dollarSecond = takeDollar();
    const std::string_view digits = word.substr(pos);
    // Refuses an empty word, a lone "$" and "$$7"; the next test refuses "B$".
    if (letters.empty() && (dollarSecond || digits.empty()))
        return std::nullopt;
    if (digits.empty() && dollarSecond)
        return std::nullopt;
    end.column = letters.empty() ? 0 : ColumnNumber(letters);
    end.row = digits.empty() ? 0 : RowOf(digits);
    end.absoluteColumn = !letters.empty() && dollarFirst;
    end.absoluteRow = letters.empty() ? dollarFirst : dollarSecond;
    // A part that was written but is not on the sheet makes the word a name: "ABCD1" has too many
    // letters for a column. The 0 must not be mistaken for an absent part.
    if ((!letters.empty() && end.column == 0) || (!digits.empty() && end.row == 0))
        return std::nullopt;
    return end;
}

// "A1:B5", "A:C" and "3:5" are ranges; "A1:C" is not, as one end has a row and the other has none.
bool SameKind(const RefEnd& a, const RefEnd& b) {
    return (a.row == 0) == (b.row == 0) && (a.column == 0) == (b.column == 0);
}

// A range written backwards ("B7:A1") is put in order, so the changes can assume first <= last.
void Order(Ref& ref) {
    if (ref.first.row > ref.last.row) {
        std::swap(ref.first.row, ref.last.row);
        std::swap(ref.first.absoluteRow, ref.last.absoluteRow);
    }
    if (ref.first.column > ref.last.column) {
        std::swap(ref.first.column, ref.last.column);
        std::swap(ref.first.absoluteColumn, ref.last.absoluteColumn);
    }
}

std::string FormatEnd(const RefEnd& end) {
    std::string text;
    if (end.column != 0)
        text += (end.absoluteColumn ? "$" : "") + ColumnName(end.column);
    if (end.row != 0)
        text += (end.absoluteRow ? "$" : "") + std::to_string(end.row);
    return text;
}

std::string FormatRef(const Ref& ref) {
    return ref.isRange ? FormatEnd(ref.first) + ":" + FormatEnd(ref.last) : FormatEnd(ref.first);
}

// Which references a change applies to: all of them (a copy), or those on one sheet.
struct Scope {
    // When set, `sheets` is not looked at.
    bool everySheet = false;
    SheetNames sheets;
};

// How a reference is qualified: not at all, by one sheet of this workbook, or by another workbook
// or a span of sheets. Changes to a single sheet leave the last kind alone.
enum class QualifierKind { None, Sheet, Other };

// Walks the formula once from left to right. Text before m_pos has already been copied or
// rewritten into m_out, so the two must advance together. The formula and the change are only
// referred to, not owned, and must outlive the object; Rewrite builds and runs it in one
// expression. Run moves the result out, so an object serves for one run.
class FormulaRewriter {
public:
    FormulaRewriter(std::string_view formula, const RefChange& change, Scope scope)
        : m_text(formula), m_change(change), m_scope(scope) {}

    std::string Run() {
        // Ends because each step moves m_pos forward by at least one character.
        while (m_pos < m_text.size())
            Step();
        return std::move(m_out);
    }

private:
    void Step() {
        // Read and cleared at every step, so the mark reaches only the token right after the
        // bracket: Sheet1 in "[1]Sheet1!A1", but nothing later in the formula.
        const bool afterBracket = m_afterBracket;
        m_afterBracket = false;
        const char c = m_text[m_pos];
        if (c == '"')
            CopyQuoted('"');
        else if (c == '#')
            CopyErrorValue();
        else if (c == '[') {
            CopyBracket();
            m_afterBracket = true;
        } else if (c == '\'')
            QuotedSheet(afterBracket);
        else if (IsWordChar(c))
            Word(afterBracket);
        else
            m_out += m_text[m_pos++];
    }

    std::size_t WordEnd(std::size_t from) const {
        while (from < m_text.size() && IsWordChar(m_text[from]))
            ++from;
        return from;
    }
    // Gives '\0' past the end, so callers can look ahead without testing the length.
    char At(std::size_t pos) const { return pos < m_text.size() ? m_text[pos] : '\0'; }
    void CopyTo(std::size_t end) {
        m_out.append(m_text.substr(m_pos, end - m_pos));
        m_pos = end;
    }

    // A string literal or quoted sheet name; a doubled quote is one quote inside it.
    void CopyQuoted(char quote) {
        std::size_t end = m_pos + 1;
        while (end < m_text.size()) {
            // A quote followed by another is skipped as a pair, so "a""b" is one literal. If the
            // closing quote is missing, the rest of the formula is copied.
            if (m_text[end] == quote && At(end + 1) != quote)
                break;
            end += m_text[end] == quote ? 2 : 1;
        }
        CopyTo(std::min(end + 1, m_text.size()));
    }

    void CopyErrorValue() {
        // "#N/A", "#DIV/0!" and "#NAME?" are taken whole, so no part of them reaches Word.
        std::size_t end = m_pos + 1;
        while (end < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[end])) ||
                                       m_text[end] == '/' || m_text[end] == '_'))
            ++end;
        if (At(end) == '!' || At(end) == '?')
            ++end;
        CopyTo(end);
    }

    // Table columns ("Table1[Amount]") and workbook numbers ("[1]Sheet1!A1"), nested brackets
    // included.
    void CopyBracket() {
        std::size_t end = m_pos;
        int depth = 0;
        // m_pos is on the opening bracket, so the first round raises the depth to 1. A bracket
        // that is not closed runs to the end of the formula.
        do {
            depth += m_text[end] == '[' ? 1 : (m_text[end] == ']' ? -1 : 0);
            ++end;
        } while (end < m_text.size() && depth > 0);
        CopyTo(end);
    }

    void QuotedSheet(bool inOtherWorkbook) {
        const std::size_t start = m_pos;
        CopyQuoted('\'');
        if (At(m_pos) != '!')
            return;
        std::string name;
        // Collects the name without its outer quotes and with a doubled quote counted once, the
        // form in which Applies compares it. The bound leaves out the closing quote.
        for (std::size_t i = start + 1; i + 1 < m_pos; ++i) {
            name += m_text[i];
            if (m_text[i] == '\'')
                ++i;
        }
        CopyTo(m_pos + 1);
        // A colon in the quoted name means a span such as 'Jan:Mar', a square bracket another
        // workbook, as in '[1]Sheet1'.
        const bool other = inOtherWorkbook || name.find_first_of(":[") != std::string::npos;
        Reference(other ? QualifierKind::Other : QualifierKind::Sheet, name);
    }

    void Word(bool inOtherWorkbook) {
        const std::size_t end = WordEnd(m_pos);
        const char next = At(end);
        // What follows the word decides what it is, so this comes before any parsing: LOG10 is
        // also a valid cell address, and only the "(" shows it is a function.
        if (next == '(') {
            CopyTo(end);
        } else if (next == '[') {
            CopyTo(end);
            CopyBracket();
        } else if (next == '!') {
            // Copied out before CopyTo moves m_pos past the name.
            const std::string name(m_text.substr(m_pos, end - m_pos));
            CopyTo(end + 1);
            Reference(inOtherWorkbook ? QualifierKind::Other : QualifierKind::Sheet, name);
        } else if (next == ':' && WordEnd(end + 1) > end + 1 && At(WordEnd(end + 1)) == '!') {
            CopyTo(WordEnd(end + 1) + 1);
            Reference(QualifierKind::Other, {});
        } else {
            Reference(QualifierKind::None, {});
        }
    }

    bool Applies(QualifierKind kind, std::string_view sheet) const {
        if (m_scope.everySheet)
            return true;
        // A reference without a sheet name points at the formula's own sheet, so it changes only
        // if that is the sheet whose lines moved.
        if (kind == QualifierKind::None)
            return EqualsNoCase(m_scope.sheets.formula, m_scope.sheets.changed);
        return kind == QualifierKind::Sheet && EqualsNoCase(sheet, m_scope.sheets.changed);
    }

    // At a word that may be a reference or range; anything else is copied as it is.
    void Reference(QualifierKind kind, std::string_view sheet) {
        const std::size_t firstEnd = WordEnd(m_pos);
        const auto first = ParseEnd(m_text.substr(m_pos, firstEnd - m_pos));
        // Defined names, TRUE and decimal numbers such as 1.5 end here and are copied.
        if (!first) {
            CopyTo(firstEnd);
            return;
        }
        Ref ref{*first, *first, false};
        std::size_t end = firstEnd;
        // The second word joins the range only if it is an end of the same kind and not a function
        // name. In "A1:OFFSET(B1,1,0)" A1 is handled alone, and the steps that follow deal with
        // the rest, B1 included.
        if (At(firstEnd) == ':') {
            const std::size_t lastEnd = WordEnd(firstEnd + 1);
            const auto last = ParseEnd(m_text.substr(firstEnd + 1, lastEnd - firstEnd - 1));
            if (last && SameKind(*first, *last) && At(lastEnd) != '(') {
                ref = Ref{*first, *last, true};
                end = lastEnd;
            }
        }
        // ParseEnd also accepts "7" and "TAX" as a whole row and a whole column. Outside a range
        // they are a number and a name, so they are left alone.
        const bool isCell = ref.first.row != 0 && ref.first.column != 0;
        if ((!ref.isRange && !isCell) || !Applies(kind, sheet)) {
            CopyTo(end);
            return;
        }
        // Needed before the change, as Insert, Expand and Delete count on first <= last.
        Order(ref);
        const auto moved = m_change(ref);
        // An untouched reference keeps its own spelling, such as lower case or corners written
        // backwards, which FormatRef would lose.
        if (moved && *moved == ref) {
            CopyTo(end);
            return;
        }
        // A sheet name in front is already in m_out, so a lost reference reads "Sheet1!#REF!".
        m_out += moved ? FormatRef(*moved) : "#REF!";
        m_pos = end;
    }

    std::string_view m_text;
    const RefChange& m_change;
    Scope m_scope;
    std::size_t m_pos = 0;
    std::string m_out;
    bool m_afterBracket = false;
};

// Checked when the change is built, so a negative count is refused even if the formula holds no
// reference.
void CheckCount(int count) {
    if (count < 0)
        throw std::invalid_argument("a negative number of rows or columns to insert or delete");
}

std::string Rewrite(std::string_view formula, const RefChange& change, Scope scope) {
    return FormulaRewriter(formula, change, scope).Run();
}

std::string RewriteRanges(std::string_view text, const RefChange& change) {
    // One part that cannot be read leaves the whole text as it was.
    const auto ranges = ParseCellRangeList(text);
    if (!ranges)
        return std::string(text);
    std::string out;
    bool changed = false;
    for (const CellRange& range : *ranges) {
        const Ref ref{range.first, range.last, true};
        const auto moved = change(ref);
        // Set also for a range that is gone, so that its removal is not undone by returning the
        // original text.
        changed = changed || !moved || *moved != ref;
        // Lists have no "#REF!": a range that is gone drops out. With row 3 deleted, "A3 B7:C9"
        // becomes "B6:C8", and "A3" alone becomes an empty string.
        if (!moved)
            continue;
        if (!out.empty())
            out += ' ';
        out += FormatCellRange(CellRange{moved->first, moved->last});
    }
    return changed ? out : std::string(text);
}

RefChange Inserting(Axis axis, int at, int count) {
    CheckCount(count);
    // Captures by value, because the returned function is called after these parameters are gone.
    return [=](Ref ref) { return Insert(ref, axis, at, count); };
}

RefChange Deleting(Axis axis, int first, int count) {
    CheckCount(count);
    return [=](Ref ref) { return Delete(ref, axis, first, count); };
}

} // namespace

std::string ShiftForInsertedRows(std::string_view formula, int atRow, int count,
                                 SheetNames sheets) {
    return Rewrite(formula, Inserting(Axis::Row, atRow, count), Scope{false, sheets});
}

std::string ShiftForInsertedColumns(std::string_view formula, int atColumn, int count,
                                    SheetNames sheets) {
    return Rewrite(formula, Inserting(Axis::Column, atColumn, count), Scope{false, sheets});
}

// Differs from ShiftForInsertedRows at row + 1 in one case: a range over several rows that ends on
// `row` grows with it.
std::string ShiftForExpandedRow(std::string_view formula, int row, int count, SheetNames sheets) {
    CheckCount(count);
    const RefChange change = [=](Ref ref) { return Expand(ref, Axis::Row, row, count); };
    return Rewrite(formula, change, Scope{false, sheets});
}

std::string ShiftForDeletedRows(std::string_view formula, int firstRow, int count,
                                SheetNames sheets) {
    return Rewrite(formula, Deleting(Axis::Row, firstRow, count), Scope{false, sheets});
}

std::string ShiftForDeletedColumns(std::string_view formula, int firstColumn, int count,
                                   SheetNames sheets) {
    return Rewrite(formula, Deleting(Axis::Column, firstColumn, count), Scope{false, sheets});
}

std::string ShiftForCopy(std::string_view formula, int rowOffset, int columnOffset) {
    // The offsets may be negative, so there is no CheckCount; a relative reference moved above row
    // 1 or left of column A becomes "#REF!".
    const RefChange change = [=](Ref ref) { return Move(ref, rowOffset, columnOffset); };
    // A copy moves relative references whatever sheet they name, so Sheet2!A1 shifts as A1 does.
    return Rewrite(formula, change, Scope{true, {}});
}

std::string ExpandSharedFormula(std::string_view masterFormula, int masterRow, int masterColumn,
                                int row, int column) {
    // With the master in C2 and this cell in C5 the offset is 3 rows, so A2 reads A5 and $A$2
    // stays.
    return ShiftForCopy(masterFormula, row - masterRow, column - masterColumn);
}

// These take bare range lists without sheet names, so the caller passes only ranges that lie on
// the changed sheet.
std::string ShiftRangeForInsertedRows(std::string_view range, int atRow, int count) {
    return RewriteRanges(range, Inserting(Axis::Row, atRow, count));
}

std::string ShiftRangeForInsertedColumns(std::string_view range, int atColumn, int count) {
    return RewriteRanges(range, Inserting(Axis::Column, atColumn, count));
}

// An empty result means that every range in the list was deleted.
std::string ShiftRangeForDeletedRows(std::string_view range, int firstRow, int count) {
    return RewriteRanges(range, Deleting(Axis::Row, firstRow, count));
}

std::string ShiftRangeForDeletedColumns(std::string_view range, int firstColumn, int count) {
    return RewriteRanges(range, Deleting(Axis::Column, firstColumn, count));
}

} // namespace brendok
