// A plain SQLite file database, the yardstick the dbf engine is measured against. Its statement
// API mirrors brendok::Statement (values come back as SqlValue, DONE resets the statement), so a
// case runs the same code on both engines and pays the same per-value costs.
#pragma once

#include "engine/database.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace brendok::bench {

class NativeStatement {
public:
    NativeStatement& bind(int index, const SqlValue& value);
    bool step();
    std::int64_t run();
    void reset();
    int columnCount() const;
    SqlValue value(int i) const;

private:
    friend class NativeDb;
    struct Finalize {
        void operator()(sqlite3_stmt* s) const;
    };
    NativeStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    [[noreturn]] void fail() const;

    sqlite3* m_db;
    std::unique_ptr<sqlite3_stmt, Finalize> m_stmt;
};

class NativeDb {
public:
    // Opens the file, creating it when `create` is set.
    explicit NativeDb(const std::filesystem::path& file, bool create = false);

    NativeStatement prepare(std::string_view sql);
    std::int64_t exec(std::string_view sql);
    sqlite3* handle() const { return m_db.get(); }

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Close> m_db;
};

} // namespace brendok::bench
