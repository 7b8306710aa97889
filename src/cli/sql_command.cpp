// brendok-cli sql: one statement over the dBASE tables of a folder, rows printed as
// tab-separated text under a header line.
#include "cli/commands.h"
#include "store/database.h"
#include "store/field_codec.h"
#include "store/store_error.h"

#include <ostream>

namespace brendok::cli {

namespace {

// Tabs, line breaks and backslashes inside a value are written as \t, \n, \r and \\ so that
// every row stays one line of fields.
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
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>)
                out << v;
            else if constexpr (std::is_same_v<T, double>)
                out << FormatPlainNumber(v);
            else if constexpr (std::is_same_v<T, std::string>)
                WriteEscaped(out, v);
        },
        value.value());
}

} // namespace

int SqlCommand(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        err << "usage: brendok-cli sql FOLDER \"STATEMENT\" [PARAM ...]\n";
        return 2;
    }
    try {
        Database db(args[0]);
        Statement statement = db.prepare(args[1]);
        std::vector<SqlValue> params(args.begin() + 2, args.end());
        statement.bindAll(params);
        const int columns = statement.columnCount();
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
        out.flush();
        return 0;
    } catch (const std::exception& e) {
        err << "brendok-cli: " << e.what() << '\n';
        return 1;
    }
}

} // namespace brendok::cli
