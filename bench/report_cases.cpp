// Reports over the scale data: the yearly balance of 10,000 subscribers and a million debits
// (100 months from January 2017, nine calendar years) with a receipt per subscriber and year,
// end to end to the saved workbook; and the collections bordereau of a month of 2,000
// documents.
#include "cases.h"
#include "documents/spreadsheet_export.h"
#include "engine_ops.h"
#include "reports/balance_figures.h"
#include "reports/report_papers.h"
#include "store/schema.h"
#include "workspaces.h"

#include <chrono>

namespace brendok::bench {

namespace {

constexpr int kMonthDocuments = 2'000;

// One receipt per subscriber in each year the debits cover, paid mid-year.
void AddYearlyReceipts(Workspace& ws) {
    // The nine years of receipts share one prepared statement and one transaction, committed once
    // at the end. The five marks are, in order, IDCHIT, IDAB, DOCNR, DOCDATA and INCASAT.
    Database& db = ws.db();
    auto insert = db.prepare("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, "
                             "DOCDATA, NUME, INCASAT, PLATIT) VALUES (?, ?, '', 'CHITANTA', 'AB', "
                             "?, ?, 'POPESCU ION', ?, 0)");
    Transaction tx(db);
    // Runs on across the years without starting again: 90,000 receipts take the ids 1,000,000 to
    // 1,089,999, and the id also serves as DOCNR.
    std::int64_t id = 1'000'000;
    // The hundredth month from January 2017 is April 2025, so the last year is only partly billed
    // but still gets its receipts.
    for (int year = 2017; year <= 2025; ++year)
        for (std::int64_t idab = 1; idab <= kSubscribers; ++idab, ++id) {
            insert.reset();
            // Days stay within 1 to 28 and amounts within 100 to 149. Subscriber 77 pays 127 on 22
            // June: 77 % 28 is 21 and 77 % 50 is 27.
            insert.bindAll({id, idab, id, DayNumber(year, 6, 1 + static_cast<int>(idab % 28)),
                            100.0 + static_cast<double>(idab % 50)});
            insert.run();
        }
    tx.commit();
}

void BalanceOfTheScaleData(benchmark::State& state, const ScaleData& data) {
    // The folder and its receipts are made before the loop, so the report's time leaves them out.
    CollectionFolder folder(data, "balance");
    Workspace& ws = folder.ws();
    AddYearlyReceipts(ws);
    SpreadsheetExport engine(ws.paths().tempFolder);
    std::vector<double> figures;
    for (auto _ : state) {
        PrintBalance(ws, engine, "PRIMARIA");
        // The SQL part alone, outside the timing of the report, to show where the time goes.
        state.PauseTiming();
        // A clock of its own is needed here, because the benchmark's timer is paused for this
        // stretch.
        const auto start = std::chrono::steady_clock::now();
        BalanceFigures(ws);
        figures.push_back(MillisecondsSince(start));
        state.ResumeTiming();
    }
    state.counters["figures_ms"] = Median(figures);
    state.counters["subscribers"] = kSubscribers;
    state.counters["debits"] = static_cast<double>(kDebits);
}

void FillMonthOfDocuments(Workspace& ws) {
    Database& db = ws.db();
    auto insert = db.prepare("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, "
                             "DOCNR, DOCDATA, NUME, ROL, INCASAT, PLATIT) "
                             "VALUES (?, ?, '', ?, 'AB', ?, ?, 'POPESCU ION', 'R1', ?, 0)");
    static const char* const kinds[] = {"CHITANTA", "VIRAMENT BANCAR", "PLATA CU CARD"};
    Transaction tx(db);
    const int first = DayNumber(2026, 11, 1);
    for (int i = 1; i <= kMonthDocuments; ++i) {
        // The offset runs from 0 to 29, which keeps each date inside November. Document 2,000 goes
        // to subscriber 1, is a PLATA CU CARD dated 20 November, and amounts to 12.5.
        insert.bindAll({i, 1 + i % 1000, kinds[i % 3], i, first + (i - 1) % 30, 12.5 + i % 40});
        insert.run();
        insert.reset();
    }
    tx.commit();
}

void BordereauOfAMonth(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "bordereau");
    // CopyDbfData is not called for this case: CreateTables makes the tables and
    // FillMonthOfDocuments supplies the documents.
    const WorkspacePaths paths = PathsIn(work.path(), work.path() / "Program" / "Data");
    const FixedClock clock(LocalTime{kBenchToday, 9 * 3600});
    Workspace ws(paths, clock, "BENCH");
    CreateTables(ws);
    FillMonthOfDocuments(ws);
    SpreadsheetExport engine(ws.paths().tempFolder);
    // These bounds must stay on the month that FillMonthOfDocuments fills, or the report covers
    // fewer documents than the counter states.
    const int from = DayNumber(2026, 11, 1);
    const int to = DayNumber(2026, 11, 30);
    PrintCollectionsBordereau(ws, engine, "PRIMARIA", from, to); // the table read once first
    for (auto _ : state)
        PrintCollectionsBordereau(ws, engine, "PRIMARIA", from, to);
    state.counters["documents"] = kMonthDocuments;
}

} // namespace

void RegisterReportCases(Fixture& fixture) {
    // The lambda holds the fixture by reference and asks for its data when the case runs, so the
    // fixture must outlive the benchmark run. The iteration count is fixed, so figures_ms is a
    // median of three.
    benchmark::RegisterBenchmark(CaseById("u_balance_report").dbfName().c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { BalanceOfTheScaleData(s, fixture.data()); });
                                 })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(CaseById("v_bordereau_month").dbfName().c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { BordereauOfAMonth(s, fixture.data()); });
                                 })
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace brendok::bench
