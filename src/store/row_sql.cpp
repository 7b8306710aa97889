// Column lists and INSERT statements of the row types.
#include "store/row_sql.h"

#include "engine/database.h"

namespace brendok {

// Builds the SQL text shared by the row types, from column lists whose order also fixes the
// parameter order. A table prefix "d." gives "d.A, d.B".
std::string ColumnList(std::span<const char* const> columns, std::string_view table) {
    std::string list;
    for (const char* column : columns) {
        if (!list.empty())
            list += ", ";
        list.append(table).append(column);
    }
    return list;
}

// Names and placeholders come from the same span, so their counts match.
std::string InsertSql(std::string_view table, std::span<const char* const> columns) {
    std::string sql = "INSERT INTO ";
    sql.append(table).append(" (").append(ColumnList(columns)).append(") VALUES (");
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql.append(i == 0 ? "?" : ", ?");
    return sql + ")";
}

// Bound as text, so the amount never passes through a double here.
SqlValue OptionalMoneyValue(const std::optional<Money>& amount) {
    return amount ? SqlValue(amount->text()) : SqlValue();
}

} // namespace brendok
