// Collections with a million debits: recording one collection that settles 24 debits of one
// subscriber, end to end, and cancelling it again.
#include "cases.h"
#include "cash/cash_register.h"
#include "collections/collection_documents.h"
#include "collections/debt_breakdown.h"
#include "engine_ops.h"
#include "store/calendar.h"
#include "store/clock.h"
#include "store/schema.h"
#include "store/workspace.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

const int kToday = DayNumber(2026, 12, 15);
constexpr int kSettled = 24;

using Clock = std::chrono::steady_clock;

// Gives the subscriber `count` more unpaid debits (the scale data leaves few of them open).
void AddOpenDebits(Database& db, std::int64_t idab, int count) {
    auto insert = db.prepare(InsertDebitSql());
    Transaction tx(db);
    for (int i = 0; i < count; ++i) {
        std::vector<SqlValue> row = DebitRow(kDebits + 1 + i);
        row[2] = idab;
        row[8] = row[7]; // SOLD = RATA
        for (std::size_t c = 0; c < row.size(); ++c)
            insert.bind(static_cast<int>(c) + 1, row[c]);
        insert.run();
    }
    tx.commit();
}

// The amount that settles exactly the first `count` debits the breakdown reaches.
Money AmountSettling(Workspace& ws, std::int64_t idab, int count) {
    const auto rows = BuildDebtBreakdown(ws, idab, Money::FromLei(100'000'000), kToday);
    Money amount;
    int settled = 0;
    for (const BreakdownRow& row : rows) {
        if (row.credit || settled == count)
            continue;
        amount += row.resti + row.penali + row.curenti;
        ++settled;
    }
    if (settled < count)
        throw std::runtime_error("the subscriber has too few open debits");
    return amount;
}

void CollectAndCancel(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "collect");
    WorkspacePaths paths =
        WorkspacePaths::Standard(work.path() / "Program", work.path() / "Config");
    fs::create_directories(paths.machineFolder);
    fs::create_directories(paths.dataFolder.parent_path());
    fs::copy(data.dbfFolder, paths.dataFolder);
    const FixedClock clock(LocalTime{kToday, 9 * 3600});
    Workspace ws(paths, clock, "BENCH");
    CreateTables(ws);
    const std::int64_t idab = 4321;
    AddOpenDebits(ws.db(), idab, kSettled + 6);
    CollectionInput input;
    input.kind = DocumentKind::BankTransfer; // no counter of document numbers in the way
    input.number = "1";
    input.day = kToday;
    input.amount = AmountSettling(ws, idab, kSettled);
    input.amountText = input.amount.text();
    std::vector<double> collects;
    std::vector<double> cancels;
    std::size_t lines = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const RecordedCollection recorded = RecordCollection(ws, idab, input);
        collects.push_back(MillisecondsSince(start));
        lines = recorded.lines.size();
        start = Clock::now();
        if (CancelCollection(ws, recorded.idchit) != Cancellation::Cancelled)
            throw std::runtime_error("the collection was not cancelled");
        cancels.push_back(MillisecondsSince(start));
    }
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
    Transaction tx(db);
    const int first = kToday - 1100;
    for (int i = 1; i <= count; ++i) {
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

void CashDayComputation(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "cash-day");
    WorkspacePaths paths =
        WorkspacePaths::Standard(work.path() / "Program", work.path() / "Config");
    fs::create_directories(paths.machineFolder);
    fs::create_directories(paths.dataFolder);
    const FixedClock clock(LocalTime{kToday, 9 * 3600});
    Workspace ws(paths, clock, "BENCH");
    CreateTables(ws);
    FillDocuments(ws, 100'000);
    ReadCashDay(ws, kToday - 500); // the table is read once before timing
    int day = kToday - 550;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = ReadCashDay(ws, day).rows.size();
        day = day < kToday ? day + 7 : kToday - 900;
    }
    state.counters["rows_of_day"] = static_cast<double>(rows);
}

} // namespace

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
