// Billing cases: the monthly debit run against plain inserts of the same number of debits, and
// the totals of one subscriber in a million debits.
#include "billing/debit_run.h"
#include "billing/penalties.h"
#include "cases.h"
#include "engine_ops.h"
#include "store/clock.h"
#include "store/workspace.h"
#include "workspaces.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kTotalsSubscriber = 1;
constexpr int kExtraDebits = 100; // the subscriber has kMonths of them already

void DebitRunDbf(benchmark::State& state, const ScaleData& data) {
    int debits = 0;
    // Made and dropped with the clock stopped: only the run is timed.
    // A pointer rather than std::optional: GCC 12 at -O3 takes the optional's payload for
    // uninitialised when it is reset inside the loop (-Wmaybe-uninitialized).
    std::unique_ptr<DebitRunFolder> folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.reset();
        folder = std::make_unique<DebitRunFolder>(data, "debit-run-dbf");
        state.ResumeTiming();
        debits = RunMonthlyDebits(folder->ws()).debits;
    }
    folder.reset(); // the clock stops with the loop
    if (debits != kRunDebits)
        throw std::runtime_error("the run wrote " + std::to_string(debits) + " debits");
    state.counters["rows"] = debits;
}

void DebitRunNative(benchmark::State& state, const ScaleData& data) {
    std::vector<std::vector<SqlValue>> rows;
    for (int i = 0; i < kRunDebits; ++i)
        rows.push_back(DebitRow(i + 1));
    std::string create = "CREATE TABLE Debite (";
    for (const ColumnSpec& c : DebiteColumns())
        create += (create.back() == '(' ? "" : ", ") + c.name;
    std::optional<WorkFolder> work;
    std::optional<NativeDb> db;
    std::optional<NativeStatement> stmt;
    for (auto _ : state) {
        state.PauseTiming();
        stmt.reset();
        db.reset();
        work.reset();
        work.emplace(data, "debit-run-native");
        db.emplace(work->path() / "debite.sqlite", true);
        db->exec(create + ")");
        stmt.emplace(db->prepare(InsertDebitSql()));
        state.ResumeTiming();
        db->exec("BEGIN");
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i)
                stmt->bind(static_cast<int>(i) + 1, row[i]);
            stmt->run();
        }
        db->exec("COMMIT");
    }
    stmt.reset(); // the clock stops with the loop
    db.reset();
    work.reset();
    state.counters["rows"] = kRunDebits;
}

// kExtraDebits more debits of the subscriber, so that it has kMonths + kExtraDebits.
template <class Db> void AddDebitsOfOneSubscriber(Db& db) {
    auto insert = db.prepare(InsertDebitSql());
    db.exec("BEGIN");
    for (int i = 0; i < kExtraDebits; ++i) {
        const std::vector<SqlValue> row = DebitRow(kDebits + 1 + i);
        for (std::size_t c = 0; c < row.size(); ++c)
            insert.bind(static_cast<int>(c) + 1, row[c]);
        insert.bind(3, kTotalsSubscriber);
        insert.run();
    }
    db.exec("COMMIT");
}

void TotalsDbf(benchmark::State& state, const ScaleData& data) {
    const FixedClock clock(LocalTime{kBenchToday, 9 * 3600});
    WorkFolder work(data, "totals-dbf");
    Workspace ws(PathsIn(work.path(), CopyDbfData(data, work)), clock, "BENCH");
    AddDebitsOfOneSubscriber(ws.db());
    ComputeTotals(ws, RecordId(kTotalsSubscriber),
                  kBenchToday); // the first query reads and indexes Debite
    Money total;
    for (auto _ : state)
        total = ComputeTotals(ws, RecordId(kTotalsSubscriber), kBenchToday).total;
    benchmark::DoNotOptimize(total);
}

// The same rows read from SQLite, without the sums.
void TotalsNative(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "totals-native");
    NativeDb db(CopyNativeData(data, work));
    AddDebitsOfOneSubscriber(db);
    auto stmt = db.prepare("SELECT SOLD, PENALPE, MAXSOLD, PENALDATA, PENAL FROM Debite WHERE "
                           "IDAB = ? AND SOLD <> 0 ORDER BY DATADEB, IDDEB");
    stmt.bind(1, kTotalsSubscriber);
    ReadAll(stmt);
    for (auto _ : state) {
        stmt.bind(1, kTotalsSubscriber);
        ReadAll(stmt);
    }
}

} // namespace

void RegisterBillingCases(Fixture& fixture) {
    const CaseSpec& run = CaseById("h_debit_run_60000");
    RegisterDataCase(fixture, run.dbfName(), 5, DebitRunDbf);
    RegisterDataCase(fixture, run.baselineName(), 5, DebitRunNative);
    const CaseSpec& totals = CaseById("i_totals_200_of_1m");
    RegisterDataCase(fixture, totals.dbfName(), 0, TotalsDbf, benchmark::kMicrosecond);
    RegisterDataCase(fixture, totals.baselineName(), 0, TotalsNative, benchmark::kMicrosecond);
}

} // namespace brendok::bench
