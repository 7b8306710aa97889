// Query results as one comparable text, for assertions.
#pragma once

#include "engine/database.h"

#include <string>
#include <vector>

namespace brendok::test {

// All rows of a query: fields joined by '|', each row ended by ';', NULL written "NULL".
std::string Rows(Database& db, const std::string& sql, const std::vector<SqlValue>& params = {});

} // namespace brendok::test
