/*
 * Runs SQL on a plain SQLite file through its C API, with handles owned by unique_ptr and errors
 * turned into exceptions. NativeDb::prepare makes a NativeStatement, which is bound, stepped and
 * read column by column. A statement also keeps the raw connection pointer for error texts and
 * change counts, so its NativeDb should outlive it.
 */
#include "native_db.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace brendok::bench {

void NativeStatement::Finalize::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

// Unlike sqlite3_close, the v2 call accepts a connection with unfinalized statements and puts off
// the real close until the last one is finalized.
void NativeDb::Close::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

// The message is copied before the reset, because later calls on the connection may overwrite it.
// The reset leaves the statement ready to be bound again.
void NativeStatement::fail() const {
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt.get());
    throw std::runtime_error("native sqlite: " + message);
}

NativeStatement& NativeStatement::bind(int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    // One branch per type a SqlValue can hold, with text as the last. SQLITE_TRANSIENT makes
    // SQLite copy the text, so the value may go away before the statement is stepped.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                rc = sqlite3_bind_null(m_stmt.get(), index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                rc = sqlite3_bind_int64(m_stmt.get(), index, v);
            else if constexpr (std::is_same_v<T, double>)
                rc = sqlite3_bind_double(m_stmt.get(), index, v);
            else
                rc = sqlite3_bind_text(m_stmt.get(), index, v.data(), static_cast<int>(v.size()),
                                       SQLITE_TRANSIENT);
        },
        value.value());
    if (rc != SQLITE_OK)
        fail();
    return *this;
}

bool NativeStatement::step() {
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // The reset keeps the bindings, so the same statement can be stepped again at once or
        // after binding just the parameters that change.
        sqlite3_reset(m_stmt.get());
        return false;
    }
    fail();
}

std::int64_t NativeStatement::run() {
    while (step()) {
    }
    // SQLite sets this count only for INSERT, UPDATE and DELETE; after other statements it is
    // still that of an earlier change.
    return sqlite3_changes64(m_db);
}

void NativeStatement::reset() {
    sqlite3_reset(m_stmt.get());
    sqlite3_clear_bindings(m_stmt.get());
}

int NativeStatement::columnCount() const {
    return sqlite3_column_count(m_stmt.get());
}

SqlValue NativeStatement::value(int i) const {
    sqlite3_stmt* s = m_stmt.get();
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, i);
    case SQLITE_NULL:
        return nullptr;
    default: {
        // The text is fetched before its length, since fetching may convert the value and change
        // its size in bytes. A null pointer, as for an empty blob, becomes an empty string.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    }
    }
}

NativeDb::NativeDb(const std::filesystem::path& file, bool create) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails, and it must be closed too.
    // Owning it before the check does that, and keeps it open while the message is read.
    m_db.reset(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(file.string() + ": " +
                                 (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

NativeStatement NativeDb::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed because a string_view need not end in a zero. Just the first statement
    // in the text is compiled.
    if (sqlite3_prepare_v2(m_db.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("native sqlite: " + std::string(sqlite3_errmsg(m_db.get())));
    return NativeStatement(m_db.get(), stmt);
}

std::int64_t NativeDb::exec(std::string_view sql) {
    return prepare(sql).run();
}

} // namespace brendok::bench
