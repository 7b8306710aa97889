// The connection, statements and transaction guards over the dbf module.
#include "engine/database.h"

#include "engine/dbf_table.h"
#include "engine/shared_folder.h"
#include "engine/sql_identifier.h"
#include "engine/store_error.h"
#include "text/ascii_case.h"
#include "text/romanian_collation.h"
#include "text/romanian_letters.h"

#include <algorithm>
#include <cctype>
#include <sqlite3.h>
#include <utility>

namespace brendok {

namespace {

// Runs SQL over dBASE files through an in-memory SQLite connection, in which each file is a
// virtual table. Opening a folder attaches its .dbf files and remembers, by name, those it had to
// refuse. A Statement from prepare tells the database when a run begins and ends, and the database
// passes this to the shared folder; a Transaction holds that folder from before BEGIN until after
// COMMIT or ROLLBACK. Errors from SQLite go through engineError, which brings back the table's own
// error where there was one.
std::string QuoteSqlString(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        out.push_back(c);
        if (c == '\'')
            out.push_back('\'');
    }
    return out + "'";
}

// Binds text in the form the tables store ș ț in (ş ţ), so that text typed on a Romanian
// keyboard finds and writes the same rows as text in the stored form.
int BindStoredText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (!HoldsCommaBelowLetters(text))
        return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
    const std::string stored = StoredLetters(text);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which it must, as stored is gone when this
    // function returns.
    return sqlite3_bind_text(stmt, index, stored.data(), static_cast<int>(stored.size()),
                             SQLITE_TRANSIENT);
}

// The name a table has in SQL. Statements reach SQLite with the stored letters (see prepare), so
// a table from a file named with ș ț is named with ş ţ, and both spellings reach it.
std::string SqlTableName(const std::string& name) {
    return StoredLetters(name);
}

// The collation RO: Romanian alphabetical order, for ORDER BY clauses of lists that people read.
int CompareRo(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return CompareRomanian(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

// Writes a column as the dbf module's argument: type N, width 10 and 2 decimals give
// DECIMAL(10,2). Any type other than C and N comes out as DATE, so createTable validates the
// columns first.
std::string ColumnDeclaration(const ColumnSpec& c) {
    if (c.type == 'C')
        return c.name + " CHAR(" + std::to_string(c.width) + ")";
    if (c.type == 'N')
        return c.name + " DECIMAL(" + std::to_string(c.width) + "," + std::to_string(c.decimals) +
               ")";
    return c.name + " DATE";
}

} // namespace

// ---- Statement ----

Statement::Statement(Statement&& o) noexcept
    : m_db(o.m_db), m_stmt(std::exchange(o.m_stmt, nullptr)),
      m_running(std::exchange(o.m_running, false)) {}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        // The run being replaced must end on its own database, before m_db is overwritten.
        finish();
        sqlite3_finalize(m_stmt);
        m_db = o.m_db;
        m_stmt = std::exchange(o.m_stmt, nullptr);
        m_running = std::exchange(o.m_running, false);
    }
    return *this;
}

Statement::~Statement() {
    finish();
    sqlite3_finalize(m_stmt);
}

// Clearing the flag as it is read gives each beginStatement one endStatement, however many of
// step, fail, reset and the destructor come by here.
void Statement::finish() noexcept {
    if (std::exchange(m_running, false))
        m_db->endStatement();
}

// Never returns, which is why step() may end with a call to it. The whole open transaction is
// rolled back, not just this statement, so an enclosing Transaction finds out at commit().
void Statement::fail() {
    // Taken first: the reset and the rollback below may replace the connection's message.
    const std::exception_ptr error = m_db->engineError(sqlite3_errmsg(m_db->handle()));
    sqlite3_reset(m_stmt);
    finish();
    m_db->rollbackAfterFailure();
    std::rethrow_exception(error);
}

// Parameters count from 1. SQLite refuses to bind while a run is under way, so finish stepping or
// call reset() first.
Statement& Statement::bind(int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                rc = sqlite3_bind_null(m_stmt, index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                rc = sqlite3_bind_int64(m_stmt, index, v);
            else if constexpr (std::is_same_v<T, double>)
                rc = sqlite3_bind_double(m_stmt, index, v);
            else
                rc = BindStoredText(m_stmt, index, v);
        },
        value.value());
    if (rc != SQLITE_OK)
        throw StoreError("parameter " + std::to_string(index) + ": " + sqlite3_errstr(rc));
    return *this;
}

Statement& Statement::bindInteger(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throw StoreError("parameter " + std::to_string(index) + ": " + sqlite3_errstr(rc));
    return *this;
}

Statement& Statement::bindText(int index, std::string_view value) {
    const int rc = BindStoredText(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throw StoreError("parameter " + std::to_string(index) + ": " + sqlite3_errstr(rc));
    return *this;
}

Statement& Statement::bindAll(const std::vector<SqlValue>& values) {
    // SQLite reads an unbound parameter as NULL, so a missing value would otherwise go unnoticed.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (static_cast<int>(values.size()) != expected)
        throw StoreError("the statement takes " + std::to_string(expected) + " parameters, " +
                         std::to_string(values.size()) + " were given");
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i) + 1, values[i]);
    return *this;
}

bool Statement::step() {
    if (!m_running) {
        // If this throws, m_running is still false and finish() will not end a statement that
        // never began.
        m_db->beginStatement();
        m_running = true;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // The bindings survive this reset, so another step() after false starts a new run with the
        // same values.
        sqlite3_reset(m_stmt);
        finish();
        return false;
    }
    fail();
}

std::int64_t Statement::run() {
    while (step()) {
    }
    // SQLite counts the rows of the last INSERT, UPDATE or DELETE that completed; after a SELECT
    // this is still the number from an earlier statement.
    return sqlite3_changes64(m_db->handle());
}

// Ends a run that was left partway, so that the folder is not kept waiting for it, and sets every
// parameter back to NULL.
void Statement::reset() {
    sqlite3_reset(m_stmt);
    finish();
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

std::string Statement::columnName(int i) const {
    const char* name = sqlite3_column_name(m_stmt, i);
    return name ? name : "";
}

std::string Statement::declaredType(int i) const {
    // SQLite knows a declared type only for a result that is a plain table column; an expression
    // such as COUNT(*) gives an empty string.
    const char* type = sqlite3_column_decltype(m_stmt, i);
    return type ? type : "";
}

bool Statement::isNull(int i) const {
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

std::int64_t Statement::integer(int i) const {
    return sqlite3_column_int64(m_stmt, i);
}

double Statement::real(int i) const {
    return sqlite3_column_double(m_stmt, i);
}

std::string Statement::text(int i) const {
    // The text is fetched before its length, because the fetch may convert the value and change
    // the byte count. NULL comes back as an empty string; isNull() tells them apart.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, i))) : "";
}

SqlValue Statement::value(int i) const {
    // The type is asked for before the value is read, since reading can convert it in place. A
    // blob comes back as text through the default case.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return integer(i);
    case SQLITE_FLOAT:
        return real(i);
    case SQLITE_NULL:
        return nullptr;
    default:
        return text(i);
    }
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : m_db(db) {
    // Inside an open transaction the guard is a savepoint with a number of its own, guard1, guard2
    // and so on, and leaves the folder to the outermost guard.
    if (db.inTransaction()) {
        m_savepoint = "guard" + std::to_string(++db.m_savepoints);
        db.execPlain("SAVEPOINT " + m_savepoint);
        return;
    }
    if (db.m_shared) {
        db.m_shared->beginTransaction();
        m_holdsFolder = true;
    }
    try {
        db.execPlain("BEGIN");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the folder is
        // given back here.
        endFolderTransaction();
        throw;
    }
}

// Both commit() and the destructor come here; the flag lets only the first call reach the folder.
void Transaction::endFolderTransaction() {
    if (m_holdsFolder) {
        m_holdsFolder = false;
        m_db.m_shared->endTransaction();
    }
}

Transaction::~Transaction() {
    // After a failed statement the transaction may be gone already, and then there is nothing left
    // to roll back.
    if (!m_done && m_db.inTransaction()) {
        try {
            if (m_savepoint.empty()) {
                m_db.execPlain("ROLLBACK");
            } else {
                m_db.execPlain("ROLLBACK TO " + m_savepoint);
                // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE takes it
                // away.
                m_db.execPlain("RELEASE " + m_savepoint);
            }
        } catch (const StoreError&) {
            // Nothing more can be done from a destructor; the files keep what the rollback left.
        }
    }
    // The folder is released after the rollback, so that the transaction is over by the time
    // others may go on.
    endFolderTransaction();
}

void Transaction::commit() {
    if (m_done)
        return;
    // Set before the attempt: whatever happens below, the destructor leaves the transaction alone
    // and a second commit() does nothing.
    m_done = true;
    // Statement::fail rolls back everything, even from within a nested guard. Without this check
    // the caller would believe that the changes were kept.
    if (!m_db.inTransaction()) {
        endFolderTransaction();
        throw StoreError("the transaction was rolled back after an error");
    }
    try {
        // Releasing a savepoint only merges its changes into the enclosing transaction; they are
        // still lost if that one rolls back.
        m_db.execPlain(m_savepoint.empty() ? "COMMIT" : "RELEASE " + m_savepoint);
    } catch (...) {
        // A commit that failed leaves nothing behind: the files are as before the transaction.
        if (m_savepoint.empty())
            m_db.rollbackAfterFailure();
        endFolderTransaction();
        throw;
    }
    endFolderTransaction();
}

// ---- Database ----

Database::Database() {
    // A connection serves one thread: SQLite's own locking would only cost time.
    if (sqlite3_open_v2(":memory:", &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails; it holds the message,
        // which is copied before the close.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StoreError("cannot open the SQL engine: " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    if (sqlite3_create_collation_v2(m_db, "RO", SQLITE_UTF8, nullptr, CompareRo, nullptr) !=
        SQLITE_OK) {
        // The destructor does not run if this constructor throws, so the connection is closed by
        // hand.
        sqlite3_close(m_db);
        throw StoreError("cannot open the SQL engine: no memory for the collation RO");
    }
    RegisterDbfModule(m_db, m_registry);
}

Database::Database(const std::filesystem::path& folder) : Database() {
    m_folder = folder;
    std::error_code ec;
    // The constructor delegated to has finished, so a throw from here on does run the destructor
    // and close the connection.
    if (!std::filesystem::is_directory(folder, ec))
        throw StoreError(folder.string() + ": not a folder");
    m_shared = std::make_unique<SharedFolder>(folder);
    m_registry.shared = m_shared.get();
    std::map<std::string, std::vector<std::filesystem::path>, TableRegistry::Less> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string ext = entry.path().extension().string();
        if (EqualsNoCase(ext, ".dbf") && entry.is_regular_file(ec))
            files[entry.path().stem().string()].push_back(entry.path());
    }
    for (auto& [name, paths] : files) {
        // Debite.dbf and DEBITE.DBF would claim the same SQL name, so neither is attached. Sorting
        // the paths keeps the message the same whatever order the directory lists them in.
        if (paths.size() > 1) {
            std::sort(paths.begin(), paths.end());
            std::string names;
            for (const auto& p : paths)
                names += (names.empty() ? "" : " and ") + p.filename().string();
            m_refused.insert_or_assign(
                SqlTableName(name),
                StoreError(folder.string() + ": " + names +
                           " differ only in letter case; keep one of them and move the "
                           "other out of the folder"));
            continue;
        }
        try {
            attach(name, paths.front());
        } catch (const StoreError& e) {
            // One bad file does not keep the folder from opening; its error is kept and thrown
            // when the table is asked for.
            m_refused.insert_or_assign(SqlTableName(name), e);
        }
    }
}

Database::~Database() {
    // With sqlite3_close_v2 the connection outlives this call if statements are still unfinalized,
    // and goes with the last of them.
    sqlite3_close_v2(m_db);
}

// Runs the text as it stands: unlike prepare() it does not convert letters, and it does not
// announce a statement to the shared folder. Callers put names through SqlTableName themselves.
void Database::execPlain(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        std::rethrow_exception(engineError(message));
    }
}

void Database::rollbackAfterFailure() {
    // SQLite rolls back by itself on some errors, so the transaction is checked first. The result
    // is ignored because the caller already has an error to report.
    if (inTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Database::inTransaction() const {
    // SQLite leaves autocommit mode at BEGIN or an outermost SAVEPOINT and returns to it when that
    // transaction ends.
    return sqlite3_get_autocommit(m_db) == 0;
}

void Database::createVirtualTable(const std::string& sql) {
    // A failed CREATE VIRTUAL TABLE can make SQLite drop its loaded schema and disconnect tables
    // that were working. The names are noted beforehand to tell which ones went missing.
    const std::vector<std::string> before = tableNames();
    try {
        execPlain(sql);
    } catch (const StoreError&) {
        for (const std::string& name : before) {
            if (hasTable(name))
                continue;
            try {
                // Naming the table makes SQLite connect it again; LIMIT 0 means that no row is
                // read.
                execPlain("SELECT 0 FROM " + QuoteSqlIdentifier(name) + " LIMIT 0");
            } catch (const StoreError&) {
                // A file that fails now is refused by the statements that name it.
            }
        }
        throw;
    }
}

void Database::attach(const std::string& name, const std::filesystem::path& file,
                      const AttachOptions& options) {
    if (hasTable(name))
        throw StoreError("a table named " + name + " is attached already");
    // A file that is not a dBASE table is refused before SQLite sees it (see
    // createVirtualTable): opening its header is all the table does at attach.
    const DbfTable header(file, TableOptions{options.codePage, options.readOnly, true});
    // The module's arguments are SQL strings, so a file such as l'an.dbf is passed as 'l''an.dbf'.
    std::string sql = "CREATE VIRTUAL TABLE " + QuoteSqlIdentifier(SqlTableName(name)) +
                      " USING dbf(" + QuoteSqlString(file.string()) + ", " +
                      QuoteSqlString("codepage=" + options.codePage);
    if (options.readOnly)
        sql += ", 'readonly'";
    createVirtualTable(sql + ")");
}

void Database::detach(const std::string& name) {
    // Detaching drops the table's pending writes: it waits for the transaction to end.
    if (inTransaction())
        throw StoreError("a table cannot be detached inside a transaction");
    if (!hasTable(name))
        throw StoreError("no table named " + name);
    // The file itself must survive this: addColumns rebuilds it right after detaching.
    execPlain("DROP TABLE " + QuoteSqlIdentifier(SqlTableName(name)));
}

bool Database::hasTable(const std::string& name) const {
    return m_registry.tables.count(SqlTableName(name)) != 0;
}

std::optional<StoreError> Database::refusal(const std::string& name) const {
    auto it = m_refused.find(SqlTableName(name));
    // A file refused when the folder was opened may have been attached since; the old error no
    // longer counts then.
    if (it == m_refused.end() || hasTable(name))
        return std::nullopt;
    return it->second;
}

// The reference is good only while the table stays attached; addColumns copies what it needs
// before it detaches.
DbfTable& Database::table(const std::string& name) const {
    auto it = m_registry.tables.find(SqlTableName(name));
    if (it != m_registry.tables.end())
        return *it->second;
    if (std::optional<StoreError> why = refusal(name))
        throw *why;
    throw StoreError("no table named " + name);
}

std::filesystem::path Database::tablePath(const std::string& name) const {
    return table(name).path();
}

std::vector<std::string> Database::tableNames() const {
    std::vector<std::string> names;
    for (const auto& [name, table] : m_registry.tables)
        names.push_back(name);
    return names;
}

std::vector<std::string> Database::columnNames(const std::string& name) const {
    std::vector<std::string> names;
    for (const DbfField& f : table(name).fields())
        names.push_back(f.name);
    return names;
}

void Database::createTable(const std::string& name, const std::vector<ColumnSpec>& columns,
                           std::optional<std::filesystem::path> file) {
    if (hasTable(name))
        throw StoreError("a table named " + name + " is attached already");
    // The file keeps the name as given, while the SQL name takes the stored letters. Without a
    // folder the path is relative to the current directory.
    const std::filesystem::path path = file ? *file : m_folder / (name + ".dbf");
    if (std::filesystem::exists(path))
        throw StoreError(path.string() + ": the file exists already");
    ValidateColumns(columns);
    std::string sql = "CREATE VIRTUAL TABLE " + QuoteSqlIdentifier(SqlTableName(name)) +
                      " USING dbf(" + QuoteSqlString(path.string());
    for (const ColumnSpec& c : columns)
        sql += ", " + ColumnDeclaration(c);
    createVirtualTable(sql + ")");
}

void Database::addColumns(const std::string& name, const std::vector<ColumnSpec>& columns) {
    if (inTransaction())
        throw StoreError("columns cannot be added inside a transaction");
    DbfTable& t = table(name);
    // Path and code page are copied now, because t is gone after detach().
    const std::filesystem::path path = t.path();
    const AttachOptions options{t.codePage().name(), false};
    // The file is rebuilt and renamed over the old one: no other writer may commit meanwhile.
    std::optional<WriterLock> writer;
    if (m_shared)
        writer.emplace(*m_shared->lock());
    detach(name);
    try {
        DbfTable::AddColumns(path, columns);
    } catch (...) {
        // The table goes back under its name before the error is passed on, so a failed change
        // does not leave it detached.
        attach(name, path, options);
        throw;
    }
    if (m_shared)
        m_shared->lock()->countCommit(); // no journal kept from before may touch the new file
    attach(name, path, options);
}

void Database::pack(const std::string& name) {
    if (inTransaction())
        throw StoreError("a table cannot be packed inside a transaction");
    DbfTable& t = table(name);
    if (!m_shared) {
        t.pack();
        return;
    }
    // The new file replaces the old one: no other writer may commit into the old one meanwhile.
    m_shared->beginTransaction();
    try {
        // Rows other workstations have committed must be seen before packing, or the new file
        // would be built from an old view of the table.
        m_shared->refresh(t);
        t.pack();
        m_shared->lock()->countCommit(); // no journal kept from before may touch the new file
    } catch (...) {
        // No guard object holds the folder here, so the failing path has to end the folder's
        // transaction itself.
        m_shared->endTransaction();
        throw;
    }
    m_shared->endTransaction();
}

void Database::beginStatement() {
    if (!m_shared)
        return;
    std::vector<DbfTable*> tables;
    // Every attached table is handed over, whichever ones the statement names.
    for (const auto& [name, table] : m_registry.tables)
        tables.push_back(table);
    m_shared->beginStatement(tables);
}

void Database::endStatement() noexcept {
    if (m_shared)
        m_shared->endStatement();
}

std::shared_ptr<FolderLock> Database::folderLock() const {
    return m_shared ? m_shared->lock() : nullptr;
}

bool Database::takeFolderAlone() {
    // With no shared folder there is nobody to share with, so the answer is yes.
    return !m_shared || m_shared->lock()->tryAlone();
}

void Database::shareFolder() {
    if (m_shared)
        m_shared->lock()->notAlone();
}

void Database::setFolderSafety(bool on) {
    if (m_shared)
        m_shared->setSafety(on);
}

std::exception_ptr Database::engineError(const std::string& message) {
    // Taking the failure out of the registry keeps it from being attached to a later, unrelated
    // error.
    const std::optional<TableRegistry::Failure> failure =
        std::exchange(m_registry.lastFailure, std::nullopt);
    if (const std::string refused = refusedTableIn(message); !refused.empty())
        return std::make_exception_ptr(m_refused.at(refused));
    // A table's error comes back with its text as it was; another text is SQLite's own fault.
    if (failure && failure->original && message == failure->message)
        return failure->original;
    // SQLite has put its own words around the table's message: the longer text is kept, and the
    // kind still comes from the table.
    if (failure && message.find(failure->message) != std::string::npos)
        return std::make_exception_ptr(StoreError(message, failure->kind));
    return std::make_exception_ptr(StoreError(message));
}

// Returns the name when SQLite's message is about a table refused at opening, else an empty
// string. The caller can then give the real reason in place of "no such table".
std::string Database::refusedTableIn(const std::string& message) const {
    static const std::string kNoTable = "no such table: ";
    if (message.rfind(kNoTable, 0) != 0)
        return {};
    std::string name = message.substr(kNoTable.size());
    if (auto dot = name.find('.'); dot != std::string::npos)
        name = name.substr(dot + 1); // "main.Debite"
    return m_refused.count(name) != 0 ? name : std::string();
}

bool Database::fillInLanguageDriver(const std::string& name, std::uint8_t driver) {
    if (inTransaction())
        throw StoreError("the language driver cannot be changed inside a transaction");
    DbfTable& t = table(name);
    // A byte of the header: no other writer may be writing or putting back the header meanwhile.
    std::optional<WriterLock> writer;
    if (m_shared) {
        writer.emplace(*m_shared->lock());
        // Another workstation may have filled the byte in already, so the header is read afresh
        // under the lock before it is judged.
        m_shared->refresh(t);
    } else {
        t.refresh();
    }
    const std::uint8_t current = t.header().languageDriver;
    // Only an unstated driver is replaced; false tells the caller that nothing was written.
    if (!LanguageDriverIsUnstated(current) || current == driver)
        return false;
    t.setLanguageDriver(driver);
    if (m_shared)
        m_shared->lock()->countCommit();
    return true;
}

Statement Database::prepare(std::string_view given) {
    // Stored text never holds the comma-below letters (no code page has them), so a literal
    // with them could never match: the whole statement takes the stored forms.
    std::string stored;
    if (HoldsCommaBelowLetters(given))
        stored = StoredLetters(given);
    // The view points into stored or into the caller's text, so stored has to live until the
    // function ends.
    const std::string_view sql = stored.empty() ? given : stored;
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) !=
        SQLITE_OK)
        std::rethrow_exception(engineError(sqlite3_errmsg(m_db)));
    // SQLite reports success with no statement when the text is empty or only a comment.
    if (stmt == nullptr)
        throw StoreError("no statement in '" + std::string(sql) + "'");
    // From here the Statement owns stmt, so the throw below finalizes it.
    Statement statement(*this, stmt);
    if (tail && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos)
        throw StoreError("only one statement can be run at a time");
    return statement;
}

std::int64_t Database::exec(std::string_view sql, const std::vector<SqlValue>& params) {
    // Rows the statement returns are stepped over and dropped; use prepare() to read them.
    Statement statement = prepare(sql);
    statement.bindAll(params);
    return statement.run();
}

} // namespace brendok
