// The plans SQLite chose for the timed statements, on our engine and on the native file, so a
// slow case can be told apart from a bad plan.
#include "cases.h"
#include "queries.h"

#include <map>
#include <ostream>

namespace brendok::bench {

namespace {

template <class Db> void PrintPlan(Db& db, const char* sql, std::ostream& out) {
    auto stmt = db.prepare(std::string("EXPLAIN QUERY PLAN ") + sql);
    std::map<std::int64_t, int> depth; // node id -> nesting
    while (stmt.step()) {
        const auto id = std::get<std::int64_t>(stmt.value(0).value());
        const auto parent = std::get<std::int64_t>(stmt.value(1).value());
        const int level = depth.count(parent) ? depth[parent] + 1 : 0;
        depth[id] = level;
        out << "      " << std::string(2 * static_cast<std::size_t>(level), ' ')
            << std::get<std::string>(stmt.value(3).value()) << "\n";
    }
}

} // namespace

void PrintQueryPlans(Fixture& fixture, std::ostream& out) {
    const std::pair<const char*, const char*> statements[] = {{"(a)", kOpenSumByIdab},
                                                              {"(b)", kOpenJoinByNume},
                                                              {"(c)", kDebitById},
                                                              {"(d)", kOpenBySubscriber},
                                                              {"(f)", kUpdateSold}};
    out << "\nQuery plans (EXPLAIN QUERY PLAN)\n";
    for (const auto& [label, sql] : statements) {
        out << label << " " << sql << "\n";
        out << "    dbf:\n";
        PrintPlan(fixture.dbf(), sql, out);
        out << "    native:\n";
        PrintPlan(fixture.native(), sql, out);
    }
}

} // namespace brendok::bench
