// Query results as text.
#include "support/sql_rows.h"

namespace brendok::test {

// Binds the parameters, steps through the result and appends each field as text, so rows (1, NULL)
// and (2, a) give "1|NULL;2|a;" and no rows give an empty string.
std::string Rows(Database& db, const std::string& sql, const std::vector<SqlValue>& params) {
    Statement s = db.prepare(sql);
    s.bindAll(params);
    std::string out;
    while (s.step()) {
        for (int i = 0; i < s.columnCount(); ++i) {
            if (i > 0)
                out += '|';
            out += s.isNull(i) ? "NULL" : s.text(i);
        }
        out += ';';
    }
    return out;
}

} // namespace brendok::test
