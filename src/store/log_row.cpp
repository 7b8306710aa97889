// Reading and writing rows of Log.
#include "store/log_row.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/row_sql.h"

namespace brendok {

// Maps Log rows to and from SQL, with LogColumn giving each field's position in the column list,
// the SELECT result and the INSERT parameters. This check catches a differing count, not a
// differing order.
static_assert(kLogColumns.size() == static_cast<std::size_t>(LogColumn::User) + 1);

std::string LogColumnList() {
    return ColumnList(kLogColumns);
}

LogRow ReadLogRow(const Statement& s) {
    LogRow r;
    r.id = IdAt(s, ResultOf(LogColumn::Id));
    const int day = ResultOf(LogColumn::Day);
    // A NULL date leaves day empty instead of being parsed.
    if (!s.isNull(day))
        r.day = DayNumberFromIso(s.text(day));
    r.time = s.text(ResultOf(LogColumn::Time));
    r.action = s.text(ResultOf(LogColumn::Action));
    r.user = s.text(ResultOf(LogColumn::User));
    return r;
}

std::string LogInsertSql() {
    return InsertSql("Log", kLogColumns);
}

// The order must follow LogColumn, because callers index the result by it.
std::vector<SqlValue> LogValues(const LogRow& r) {
    return {r.id, r.day ? SqlValue(IsoDate(*r.day)) : SqlValue(), r.time, r.action, r.user};
}

} // namespace brendok
