// Cases (a) to (d): queries on the shared connections. Each statement is prepared and run once
// before timing, so both engines start with their indexes built and their data in memory.
#include "cases.h"
#include "engine_ops.h"
#include "queries.h"

namespace brendok::bench {

namespace {

template <class Db>
void Aggregate(benchmark::State& state, Db& db, const char* sql, int sumColumn) {
    auto stmt = db.prepare(sql);
    Tally tally = ReadAll(stmt, sumColumn);
    for (auto _ : state)
        tally = ReadAll(stmt, sumColumn);
    state.counters["rows"] = static_cast<double>(tally.rows);
    state.counters["total"] = tally.total;
}

template <class Db>
void Lookup(benchmark::State& state, Db& db, const char* sql, std::int64_t keys,
            std::uint64_t seed) {
    auto stmt = db.prepare(sql);
    IdSequence ids(keys, seed);
    stmt.bind(1, ids.next());
    ReadAll(stmt);
    std::int64_t rows = 0;
    for (auto _ : state) {
        stmt.bind(1, ids.next());
        rows += ReadAll(stmt).rows;
    }
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

// Registers `body` once per engine; `configure` sets iterations and units for both.
template <class Body, class Configure>
void RegisterPair(Fixture& fixture, const std::string& id, Body body, Configure configure) {
    const CaseSpec& spec = CaseById(id);
    configure(benchmark::RegisterBenchmark(spec.dbfName().c_str(),
                                           [&fixture, body](benchmark::State& state) {
                                               Guarded(state, [&] { body(state, fixture.dbf()); });
                                           }));
    configure(benchmark::RegisterBenchmark(
        spec.baselineName().c_str(), [&fixture, body](benchmark::State& state) {
            Guarded(state, [&] { body(state, fixture.native()); });
        }));
}

} // namespace

void RegisterReadCases(Fixture& fixture) {
    // A full pass over a million rows takes tens of milliseconds or more: a few passes suffice.
    const auto scan = [](benchmark::internal::Benchmark* b) {
        b->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    const auto lookup = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    RegisterPair(
        fixture, "a_open_sum_by_idab",
        [](benchmark::State& s, auto& db) { Aggregate(s, db, kOpenSumByIdab, 1); }, scan);
    RegisterPair(
        fixture, "b_open_join_by_nume",
        [](benchmark::State& s, auto& db) { Aggregate(s, db, kOpenJoinByNume, 2); }, scan);
    RegisterPair(
        fixture, "c_debit_by_iddeb",
        [](benchmark::State& s, auto& db) { Lookup(s, db, kDebitById, kDebits, 0xC0FFEE); },
        lookup);
    RegisterPair(
        fixture, "d_open_by_idab",
        [](benchmark::State& s, auto& db) {
            Lookup(s, db, kOpenBySubscriber, kSubscribers, 0xD0D0);
        },
        lookup);
}

} // namespace brendok::bench
