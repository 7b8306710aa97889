// Query results as brendok-cli prints them: a header line of column names, then one line per
// row, fields separated by tabs.
#pragma once

#include "engine/database.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace brendok::cli {

// Runs `statement` to its end and prints its rows. Tabs, line breaks and backslashes inside a
// value are written \t, \n, \r and \\ so that every row stays one line.
void WriteRows(std::ostream& out, Statement& statement);

// Rows an operation computed rather than a query, printed the same way: the column names, then
// one line per row.
void WriteTextRows(std::ostream& out, const std::vector<std::string>& columns,
                   const std::vector<std::vector<std::string>>& rows);

} // namespace brendok::cli
