// The nine tables of a data folder, with every column in the order a new table is created.
#pragma once

#include "engine/dbf_header.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brendok {

class Database;
class Workspace;

struct TableSchema {
    const char* name;
    std::vector<ColumnSpec> columns;
};

// The table list, in its fixed order: DefCont, Abonat, AbOm, Debite, Chitante, DetChit,
// DebiteArh, Log, Urmarire.
const std::vector<std::string>& TableList();

// The schema of one table of the list; throws StoreError for another name.
const TableSchema& SchemaOf(const std::string& table);

// Creates, in the order Log, DefCont, Abonat, AbOm, Debite, Chitante, DetChit, DebiteArh,
// Urmarire, each table whose file the data folder lacks. Existing files are left as they are.
// Returns the names of the tables it created.
std::vector<std::string> CreateTables(Workspace& ws);

// A table with the columns of Debite at `file`, attached as `name` (working tables).
void CreateDebiteTable(Database& db, const std::string& name, const std::filesystem::path& file);

} // namespace brendok
