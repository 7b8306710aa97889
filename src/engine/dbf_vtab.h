// The SQLite virtual-table module "dbf": each dBASE file is a table of the connection.
//
//   CREATE VIRTUAL TABLE Debite USING dbf('/data/Debite.dbf');
//   CREATE VIRTUAL TABLE Tmp USING dbf('/tmp/t.dbf', IDDEB DECIMAL(10,0), DENUM CHAR(60), D DATE);
//   CREATE VIRTUAL TABLE Lista USING dbf('/in/lista.dbf', 'codepage=LATIN1', 'readonly');
//
// The second form creates the file when it does not exist (an existing file is opened as it
// is). Types: N with 0 decimals INTEGER, N with decimals REAL, C TEXT ('' when blank), D TEXT
// 'YYYY-MM-DD' (NULL when blank), a blank or unreadable number NULL. DELETE marks records as
// deleted; DROP TABLE only forgets the table, it never removes the file.
#pragma once

#include "engine/store_error.h"

#include <exception>
#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace brendok {

class DbfTable;
class SharedFolder;

// The tables a connection has attached, by name without regard to letter case, and the data
// folder they are shared through (none for a connection without a folder).
struct TableRegistry {
    struct Less {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, DbfTable*, Less> tables;
    SharedFolder* shared = nullptr;
    // The last error a table handed to SQLite, which passes on only its text: the connection
    // takes the kind back from here when it throws for that text, and throws the table's own
    // error again when SQLite passed its text on unchanged, so its type reaches the caller.
    struct Failure {
        std::string message;
        StoreErrorKind kind = StoreErrorKind::Other;
        std::exception_ptr original; // set for a StoreError (of any kind of its own) only
    };
    std::optional<Failure> lastFailure;
};

// Registers the module on `db`. `registry` must outlive the connection.
void RegisterDbfModule(sqlite3* db, TableRegistry& registry);

} // namespace brendok
