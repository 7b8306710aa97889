// A SQL connection over the dBASE tables of a folder. Each .dbf file of the folder is a table
// named by the file's base name (letter case does not matter in SQL: LOG.DBF answers to Log);
// files elsewhere can be attached under any name. Statements are SQLite SQL; every value that
// comes from a user travels as a bound parameter.
//
// Writes reach the files when their transaction commits: at the end of the statement outside
// BEGIN ... COMMIT, at COMMIT inside. A statement that fails inside a transaction rolls the
// whole transaction back, so every file is as it was before BEGIN; the error is then thrown.
//
// ș ț typed on a Romanian keyboard and ş ţ stored by the tables are one letter: every text that
// enters SQL, the statement itself and each bound text, takes the stored forms ş ţ Ş Ţ first, so
// it finds and writes the rows the other spelling would. Each connection also has the collation
// RO, the Romanian alphabetical order, for lists that people read: ORDER BY NUME COLLATE RO.
#pragma once

#include "engine/dbf_header.h"
#include "engine/dbf_vtab.h"
// Users of a folder's tables find its files and build SQL around table names with these.
#include "engine/file_names.h"
#include "engine/sql_identifier.h"
#include "engine/store_error.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brendok {

class Database;
class DbfTable;
class FolderLock;
class SharedFolder;

// A value bound to a parameter: NULL, integer, real or UTF-8 text.
class SqlValue {
public:
    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : m_value(std::int64_t{v}) {}
    SqlValue(std::int64_t v) : m_value(v) {}
    SqlValue(double v) : m_value(v) {}
    SqlValue(const char* v) : m_value(std::string(v)) {}
    SqlValue(std::string_view v) : m_value(std::string(v)) {}
    SqlValue(std::string v) : m_value(std::move(v)) {}

    const auto& value() const { return m_value; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string> m_value;
};

class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    // Binds `value` to parameter `index` (1-based) / all parameters in order. Text is bound
    // with ș ț Ș Ț in their stored forms ş ţ Ş Ţ.
    Statement& bind(int index, const SqlValue& value);
    Statement& bindAll(const std::vector<SqlValue>& values);
    // The same for one value of a known kind, without building a SqlValue (hot loops).
    Statement& bindInteger(int index, std::int64_t value);
    Statement& bindText(int index, std::string_view value);

    // Runs to the next row; false when the statement is done. Throws StoreError on failure.
    bool step();
    // Runs to completion; returns the number of rows changed.
    std::int64_t run();
    void reset();

    int columnCount() const;
    std::string columnName(int i) const;
    // The column's declared type ("TEXT", "INTEGER", "REAL") when the result column is a table
    // column; empty for an expression.
    std::string declaredType(int i) const;
    bool isNull(int i) const;
    std::int64_t integer(int i) const;
    double real(int i) const;
    std::string text(int i) const;
    SqlValue value(int i) const;

private:
    friend class Database;
    Statement(Database& db, sqlite3_stmt* stmt) : m_db(&db), m_stmt(stmt) {}
    [[noreturn]] void fail();
    // Ends the statement's view of the folder (when it ran): at its end, reset or failure.
    void finish() noexcept;

    Database* m_db;
    sqlite3_stmt* m_stmt;
    bool m_running = false; // stepped, not yet done or reset
};

// Rolls back unless commit() was called. Nested guards use savepoints.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    void endFolderTransaction();

    Database& m_db;
    std::string m_savepoint; // empty for the outermost guard
    bool m_done = false;
    bool m_holdsFolder = false; // the outermost guard holds the data folder's writer lock
};

struct AttachOptions {
    std::string codePage; // of CHAR fields; empty: the one the file's language driver byte names
    bool readOnly = false;
};

class Database {
public:
    // A connection with no tables; attach them one by one.
    Database();
    // A connection over every .dbf file of `folder`, shared with the other workstations that
    // use the folder: its transactions hold the folder's writer lock from start to end and
    // commit under the folder's journal; a journal left by a writer that died is rolled back
    // before anything is read.
    explicit Database(const std::filesystem::path& folder);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }

    // Attaches the file as table `name`. Throws when the name is taken or the file is not a
    // dBASE table; the tables attached before stay attached.
    void attach(const std::string& name, const std::filesystem::path& file,
                const AttachOptions& options = {});
    void detach(const std::string& name);
    bool hasTable(const std::string& name) const;
    // Why the folder's file for table `name` could not be attached when the folder was opened
    // (not a dBASE table, or two files whose names differ only in letter case); nothing when it
    // was attached or has no file. What needs the table by name (its path, columns, a pack)
    // throws this error.
    std::optional<StoreError> refusal(const std::string& name) const;
    std::filesystem::path tablePath(const std::string& name) const;
    std::vector<std::string> tableNames() const;
    // The column names of an attached table, in order.
    std::vector<std::string> columnNames(const std::string& name) const;

    // Creates `name`.dbf in the folder (or the file `file` when given) with these columns and
    // attaches it. Throws when the file exists.
    void createTable(const std::string& name, const std::vector<ColumnSpec>& columns,
                     std::optional<std::filesystem::path> file = std::nullopt);
    // Adds columns at the end of a table's records, keeping its rows.
    void addColumns(const std::string& name, const std::vector<ColumnSpec>& columns);
    // Removes the deleted records of a table for good.
    void pack(const std::string& name);
    // For this program's own tables: writes `driver` as the language driver byte of table
    // `name` when the byte leaves the code page unsaid (0x00, or 0x57 as older versions of the
    // program wrote), so that other programs read the text right. A byte that names a code page
    // is kept. Returns true when the byte was written. Not inside a transaction.
    bool fillInLanguageDriver(const std::string& name, std::uint8_t driver = kLanguageDriver1250);

    // The statement with ș ț Ș Ț in their stored forms ş ţ Ş Ţ: a literal meets the stored
    // text, and so does a table name (tables from files named with ș ț answer to ş ţ).
    Statement prepare(std::string_view sql);
    // Runs one statement with its parameters; returns the number of rows changed.
    std::int64_t exec(std::string_view sql, const std::vector<SqlValue>& params = {});

    bool inTransaction() const;
    sqlite3* handle() const { return m_db; }

    // The data folder's lock (null for a connection without a folder), for the settings file
    // that the folder's workstations share.
    std::shared_ptr<FolderLock> folderLock() const;
    // Whether no other connection uses the folder now; while true, others wait to open it
    // until shareFolder() is called.
    bool takeFolderAlone();
    void shareFolder();
    // Switches the folder's lock and journal off (benchmarks measure their cost).
    void setFolderSafety(bool on);

private:
    friend class Statement;
    friend class Transaction;
    DbfTable& table(const std::string& name) const;
    // The error for a message SQLite gave: a statement naming a refused table fails with why
    // it was refused, and a table's own fault keeps its kind (and its own type when SQLite
    // passed its text on unchanged).
    std::exception_ptr engineError(const std::string& message);
    // The refused table that a "no such table" message names; empty for any other message.
    std::string refusedTableIn(const std::string& message) const;
    void execPlain(const std::string& sql);
    // Runs a CREATE VIRTUAL TABLE. SQLite answers one that fails by letting go of every table
    // of the connection, to be opened again only when a statement names one: they are opened
    // again at once, so that the connection still knows its tables.
    void createVirtualTable(const std::string& sql);
    void rollbackAfterFailure();
    // A statement's first step and its end: every table it reads shows one committed state.
    void beginStatement();
    void endStatement() noexcept;

    std::filesystem::path m_folder;
    std::unique_ptr<SharedFolder> m_shared;
    TableRegistry m_registry;
    // Tables of the folder that could not be attached (a file that is not a dBASE table, two
    // files whose names differ only in letter case), with the error that statements naming
    // them fail with; the other tables keep working.
    std::map<std::string, StoreError, TableRegistry::Less> m_refused;
    sqlite3* m_db = nullptr;
    int m_savepoints = 0;
};

} // namespace brendok
