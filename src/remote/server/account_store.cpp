/*
 * Keeps accounts, temporary passwords and backup records through one SQLite connection, opened and
 * given its schema by the constructor. Queries with parameters go through Query, which prepares,
 * binds and steps a statement and finalizes it at the end of its scope; exec runs the fixed
 * statements, including those that begin and end transactions. Changes that touch several rows or
 * tables run between begin and commit and are rolled back if a statement throws. SQLite errors
 * surface as std::runtime_error, while a row that is not there is an ordinary result.
 */
#include "remote/server/account_store.h"

#include <sqlite3.h>
#include <stdexcept>
#include <variant>

namespace brendok::server {
namespace {

using Value = std::variant<std::int64_t, double, std::string>;

// Runs at every opening. IF NOT EXISTS leaves existing tables as they are, so a column added here
// does not reach a database already made. NOCASE on email governs both the UNIQUE rule and
// comparisons, for ASCII letters only. AUTOINCREMENT keeps the number of a deleted backup from
// being given out again.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  locality TEXT NOT NULL DEFAULT '',
  code TEXT NOT NULL,
  confirmed INTEGER NOT NULL DEFAULT 0,
  reset_hash TEXT NOT NULL DEFAULT '',
  reset_expires INTEGER NOT NULL DEFAULT 0,
  created TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS backups (
  idstoc INTEGER PRIMARY KEY AUTOINCREMENT,
  account INTEGER NOT NULL REFERENCES accounts(id),
  day_number REAL NOT NULL,
  note TEXT NOT NULL,
  size INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS backups_account ON backups(account, idstoc);
CREATE TABLE IF NOT EXISTS temporary_passwords (
  id INTEGER PRIMARY KEY,
  account INTEGER NOT NULL REFERENCES accounts(id),
  hash TEXT NOT NULL,
  expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS temporary_account ON temporary_passwords(account, id);
)";

// One prepared statement, finalized when it goes out of scope.
class Query {
public:
    // Binds params by position, the first to ?1. When preparing fails, the destructor does not
    // run, but SQLite has left m_stmt null, so there is nothing to finalize.
    Query(sqlite3* db, const char* sql, const std::vector<Value>& params = {}) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
        // Parameters are counted from 1, while the columns read by integer, real and text are
        // counted from 0.
        int index = 1;
        for (const Value& value : params) {
            if (const auto* i = std::get_if<std::int64_t>(&value))
                sqlite3_bind_int64(m_stmt, index, *i);
            else if (const auto* d = std::get_if<double>(&value))
                sqlite3_bind_double(m_stmt, index, *d);
            else {
                const std::string& text = std::get<std::string>(value);
                // SQLITE_TRANSIENT makes SQLite take its own copy. Callers pass temporary lists,
                // which are gone before a later step() runs.
                sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
            ++index;
        }
    }
    ~Query() { sqlite3_finalize(m_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // True while there is a row to read, false at the end. An INSERT, UPDATE or DELETE does its
    // work in a single call and returns false; a broken constraint or a lock that outlasts the
    // busy timeout throws.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        return rc == SQLITE_ROW;
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    // The bytes belong to the statement and last only until it moves on, so they are copied; a
    // NULL column reads as empty.
    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(m_stmt, column);
        return bytes == nullptr ? std::string() : reinterpret_cast<const char*>(bytes);
    }

private:
    [[noreturn]] void fail() const {
        throw std::runtime_error(std::string("accounts database: ") + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// An account's row; its temporary passwords are read apart. reset_hash and reset_expires hold
// the one temporary password of databases written before there could be several.
Account AccountFrom(const Query& q) {
    // The column numbers follow the order of kAccountColumns, and the values the order of
    // Account's members; a change to one needs the same change in the others.
    Account account{q.integer(0), q.text(1), q.text(2), q.text(3), q.integer(4) != 0, {}};
    // The old-style password goes in first, and find appends the table's rows after it, which
    // keeps the list newest last.
    if (!q.text(5).empty())
        account.temporary.push_back({q.text(5), q.integer(6)});
    return account;
}

// Column numbers follow kBackupColumns.
StoredBackup BackupFrom(const Query& q) {
    return StoredBackup{q.integer(0), q.real(1), q.text(2), q.integer(3)};
}

const char* const kAccountColumns =
    "SELECT id, email, password_hash, code, confirmed, reset_hash, reset_expires FROM accounts ";
const char* const kBackupColumns = "SELECT idstoc, day_number, note, size FROM backups ";

} // namespace

AccountStore::AccountStore(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed. The text is copied first because closing frees it.
        const std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    // SQLite leaves foreign keys unchecked unless each connection asks, so without this the
    // REFERENCES clauses in the schema would have no effect.
    exec("PRAGMA foreign_keys=ON");
    exec(kSchema);
}

AccountStore::~AccountStore() {
    sqlite3_close(m_db);
}

void AccountStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and then freed before the throw.
        const std::string text = message != nullptr ? message : "failed";
        sqlite3_free(message);
        throw std::runtime_error("accounts database: " + text);
    }
}

std::optional<Account> AccountStore::find(const std::string& email) {
    Query q(m_db, (std::string(kAccountColumns) + "WHERE email = ?1").c_str(), {email});
    if (!q.step())
        return std::nullopt;
    Account account = AccountFrom(q);
    // Rows are read in id order, oldest first, and expired ones are not filtered out, so whoever
    // uses the list has to compare expires with the time.
    Query t(m_db, "SELECT hash, expires FROM temporary_passwords WHERE account = ?1 ORDER BY id",
            {account.id});
    while (t.step())
        account.temporary.push_back({t.text(0), t.integer(1)});
    return account;
}

// An address already present, in whatever ASCII case, breaks the UNIQUE rule and throws from
// step(), so find below runs only after a successful insert. Reading the row back supplies the new
// id and the defaults.
Account AccountStore::create(const std::string& email, const std::string& passwordHash,
                             const std::string& locality, const std::string& code) {
    Query(m_db,
          "INSERT INTO accounts (email, password_hash, locality, code) VALUES (?1, ?2, ?3, ?4)",
          {email, passwordHash, locality, code})
        .step();
    return *find(email);
}

void AccountStore::confirm(std::int64_t account) {
    Query(m_db, "UPDATE accounts SET confirmed = 1 WHERE id = ?1", {account}).step();
}

// The new hash and the end of all temporary passwords, old columns and table alike, take effect
// together: if either statement throws, the old password and the temporary ones remain.
void AccountStore::setPassword(std::int64_t account, const std::string& hash) {
    begin();
    try {
        Query(m_db,
              "UPDATE accounts SET password_hash = ?2, reset_hash = '', reset_expires = 0 "
              "WHERE id = ?1",
              {account, hash})
            .step();
        Query(m_db, "DELETE FROM temporary_passwords WHERE account = ?1", {account}).step();
    } catch (...) {
        rollback();
        throw;
    }
    commit();
}

void AccountStore::addTemporary(std::int64_t account, const TemporaryPassword& temporary,
                                std::int64_t now, int keep) {
    begin();
    try {
        Query(m_db, "UPDATE accounts SET reset_hash = '', reset_expires = 0 WHERE id = ?1",
              {account})
            .step();
        Query(m_db, "INSERT INTO temporary_passwords (account, hash, expires) VALUES (?1, ?2, ?3)",
              {account, temporary.hash, temporary.expires})
            .step();
        // Runs after the insert, so the new row counts among the newest. With keep 3 and unexpired
        // rows 1, 2 and 3, adding row 4 leaves 2, 3 and 4. A row whose expires equals now is
        // already removed.
        Query(m_db,
              "DELETE FROM temporary_passwords WHERE account = ?1 AND (expires <= ?2 OR id NOT IN "
              "(SELECT id FROM temporary_passwords WHERE account = ?1 ORDER BY id DESC LIMIT ?3))",
              {account, now, std::int64_t{keep}})
            .step();
    } catch (...) {
        rollback();
        throw;
    }
    commit();
}

std::vector<StoredBackup> AccountStore::backups(std::int64_t account) {
    Query q(m_db, (std::string(kBackupColumns) + "WHERE account = ?1 ORDER BY idstoc").c_str(),
            {account});
    std::vector<StoredBackup> rows;
    while (q.step())
        rows.push_back(BackupFrom(q));
    return rows;
}

// Matches on the account as well as the number, so a backup belonging to another account reads as
// absent.
std::optional<StoredBackup> AccountStore::backup(std::int64_t account, std::int64_t id) {
    Query q(m_db, (std::string(kBackupColumns) + "WHERE account = ?1 AND idstoc = ?2").c_str(),
            {account, id});
    if (!q.step())
        return std::nullopt;
    return BackupFrom(q);
}

// backup.id is ignored, as the database assigns the number. The last row id belongs to the
// connection, so it must be read before another insert on it.
std::int64_t AccountStore::insertBackup(std::int64_t account, const StoredBackup& backup) {
    Query(m_db, "INSERT INTO backups (account, day_number, note, size) VALUES (?1, ?2, ?3, ?4)",
          {account, backup.dayNumber, backup.note, backup.size})
        .step();
    return sqlite3_last_insert_rowid(m_db);
}

bool AccountStore::removeBackup(std::int64_t account, std::int64_t id) {
    Query(m_db, "DELETE FROM backups WHERE account = ?1 AND idstoc = ?2", {account, id}).step();
    // Counts the rows of the DELETE just run: 1 if the account had this backup, else 0. Only the
    // record goes; no file is touched here.
    return sqlite3_changes(m_db) > 0;
}

} // namespace brendok::server
