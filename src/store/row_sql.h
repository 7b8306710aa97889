// The SQL that the row types of the tables share: a SELECT list and an INSERT statement made
// from one table's column list, so that the list is written once, beside the row's fields.
#pragma once

#include "store/money.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brendok {

class SqlValue;

// "A, B, C", each name after `table` ("d." in a query that names Debite d).
std::string ColumnList(std::span<const char* const> columns, std::string_view table = {});

// "INSERT INTO table (A, B, C) VALUES (?, ?, ?)": every value bound, never spliced.
std::string InsertSql(std::string_view table, std::span<const char* const> columns);

// An amount kept blank when it is blank: NULL, else its exact decimal text.
SqlValue OptionalMoneyValue(const std::optional<Money>& amount);

// The 1-based parameter of `column` in an InsertSql statement, for a column enum whose order
// is the list's.
template <typename Column> constexpr int ParameterOf(Column column) {
    return static_cast<int>(column) + 1;
}

// The 0-based result column of `column` in a SELECT that starts its list at `first`.
template <typename Column> constexpr int ResultOf(Column column, int first = 0) {
    return first + static_cast<int>(column);
}

} // namespace brendok
