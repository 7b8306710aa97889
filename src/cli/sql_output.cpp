// Tab-separated query output.
#include "cli/sql_output.h"

#include "engine/field_codec.h"

#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

namespace brendok::cli {

namespace {

// Escaping the backslash too keeps the output reversible: a real tab becomes \t, while a backslash
// followed by the letter t becomes \\t, so a reader can tell them apart.
void WriteEscaped(std::ostream& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '\t':
            out << "\\t";
            break;
        case '\n':
            out << "\\n";
            break;
        case '\r':
            out << "\\r";
            break;
        case '\\':
            out << "\\\\";
            break;
        default:
            out << c;
        }
    }
}

void WriteValue(std::ostream& out, const Statement& row, int i) {
    const SqlValue value = row.value(i);
    // Chooses the format by the type held. A value that is none of the three types below writes
    // nothing, so its field stays empty between the tabs and looks the same as an empty string.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>)
                out << v;
            else if constexpr (std::is_same_v<T, double>)
                out << FormatReadableNumber(v);
            else if constexpr (std::is_same_v<T, std::string>)
                WriteEscaped(out, v);
        },
        value.value());
}

} // namespace

// Row lengths are not compared with the header, so the caller must give each row as many fields as
// there are columns, in the same order.
void WriteTextRows(std::ostream& out, const std::vector<std::string>& columns,
                   const std::vector<std::vector<std::string>>& rows) {
    const auto line = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out << '\t';
            WriteEscaped(out, fields[i]);
        }
        out << '\n';
    };
    line(columns);
    for (const auto& row : rows)
        line(row);
}

void WriteRows(std::ostream& out, Statement& statement) {
    const int columns = statement.columnCount();
    // A statement without result columns gets no header line. The stepping stays outside this
    // block, because it is what runs the statement.
    if (columns > 0) {
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                out << '\t';
            WriteEscaped(out, statement.columnName(i));
        }
        out << '\n';
    }
    while (statement.step()) {
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                out << '\t';
            WriteValue(out, statement, i);
        }
        out << '\n';
    }
}

} // namespace brendok::cli
