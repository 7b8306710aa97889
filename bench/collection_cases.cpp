// Collections with a million debits: recording one collection that settles 24 debits of one
// subscriber, end to end, and cancelling it again.
#include "cases.h"
#include "cash/cash_register.h"
#include "collections/collection_documents.h"
#include "engine_ops.h"
#include "store/clock.h"
#include "store/schema.h"
#include "store/workspace.h"
#include "workspaces.h"

#include <chrono>
#include <stdexcept>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Each round cancels the collection it has just recorded, so that the next one can collect for the
// same subscriber again. The benchmark's own time covers both halves; the counters split them.
void CollectAndCancel(benchmark::State& state, const ScaleData& data) {
    CollectionFolder folder(data, "collect");
    Workspace& ws = folder.ws();
    std::vector<double> collects;
    std::vector<double> cancels;
    std::size_t lines = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // folder.input() is evaluated inside the timed part, so putting the input together counts
        // towards the collection.
        const RecordedCollection recorded =
            RecordCollection(ws, RecordId(folder.subscriber()), folder.input());
        collects.push_back(MillisecondsSince(start));
        lines = recorded.lines.size();
        start = Clock::now();
        // A collection left standing would change what the following rounds measure, so the case
        // stops instead of reporting figures.
        if (CancelCollection(ws, recorded.idchit) != Cancellation::Cancelled)
            throw std::runtime_error("the collection was not cancelled");
        cancels.push_back(MillisecondsSince(start));
    }
    // The line count comes from the last round and shows whether the expected 24 debits were
    // really settled.
    state.counters["collect_median_ms"] = Median(collects);
    state.counters["cancel_median_ms"] = Median(cancels);
    state.counters["lines"] = static_cast<double>(lines);
}

// A data folder whose Chitante holds `count` documents spread over about three years: mostly
// receipts, some bank transfers, a few cancelled, and cash-desk entries.
void FillDocuments(Workspace& ws, int count) {
    Database& db = ws.db();
    auto insert = db.prepare("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, "
                             "DOCNR, DOCDATA, NUME, INCASAT, PLATIT, REPREZ) "
                             "VALUES (?, ?, ?, ?, 'AB', ?, ?, 'POPESCU ION', ?, ?, 'INCASARE')");
    // One transaction around all the rows, so the cost of a commit is paid once and not per
    // document.
    Transaction tx(db);
    // The dates run evenly from here to the bench day: the last document gets first + 1100, which
    // is kBenchToday. With 100,000 documents that makes about 91 a day. The product i * 1100 is an
    // int, so count must stay below about 1.95 million.
    const int first = kBenchToday - 1100;
    for (int i = 1; i <= count; ++i) {
        // Each 50th document is a cash-desk entry without a subscriber, marked by IDAB -1, and
        // each 100th of them all is a payment. Number 50 takes in 22.5 and pays nothing; number
        // 100 takes in nothing and pays 502.
        const bool entry = i % 50 == 0;
        const bool payment = entry && i % 100 == 0;
        insert.bindAll({i, entry ? std::int64_t{-1} : std::int64_t{1 + i % 10000},
                        i % 97 == 0 ? "X" : "", i % 7 == 0 ? "VIRAMENT BANCAR" : "CHITANTA", i,
                        first + i * 1100 / count, payment ? 0.0 : 12.5 + i % 40,
                        payment ? 500.0 + i % 7 : 0.0});
        insert.run();
    }
    tx.commit();
}

// Builds its own data folder with fresh tables and fills only the documents, so the million debits
// play no part in this figure.
void CashDayComputation(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "cash-day");
    WorkspacePaths paths =
        WorkspacePaths::Standard(work.path() / "Program", work.path() / "Config");
    fs::create_directories(paths.machineFolder);
    fs::create_directories(paths.dataFolder);
    const FixedClock clock(LocalTime{kBenchToday, 9 * 3600});
    Workspace ws(paths, clock, "BENCH");
    CreateTables(ws);
    FillDocuments(ws, 100'000);
    ReadCashDay(ws, kBenchToday - 500); // the table is read once before timing
    // A different day in each round, so that no round repeats the question of the one before.
    // Steps of 7 from 550 days back bring the 50th round to 207 days back, well inside the filled
    // 1,100 days; the jump to 900 days back matters only with more iterations.
    int day = kBenchToday - 550;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = ReadCashDay(ws, day).rows.size();
        day = day < kBenchToday ? day + 7 : kBenchToday - 900;
    }
    state.counters["rows_of_day"] = static_cast<double>(rows);
}

} // namespace

// Both cases have the baseline "none", so only their "/dbf" benchmark is registered and the time
// is held against a fixed limit.
void RegisterCollectionCases(Fixture& fixture) {
    benchmark::RegisterBenchmark(CaseById("m_collect_and_cancel").dbfName().c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { CollectAndCancel(s, fixture.data()); });
                                 })
        ->Iterations(40)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(CaseById("n_cash_day_100k").dbfName().c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { CashDayComputation(s, fixture.data()); });
                                 })
        ->Iterations(50)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace brendok::bench
