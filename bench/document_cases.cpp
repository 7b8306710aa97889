// Printed papers: a receipt of a collection that settled 24 debits, from the recorded document
// to the saved workbook; the printed cash register of a month of 2,000 receipts; and what
// LibreOffice then takes to make a PDF of the receipt, for comparison.
#include "cases.h"
#include "cash/cash_register_print.h"
#include "collections/collection_documents.h"
#include "documents/libreoffice.h"
#include "documents/receipt.h"
#include "documents/spreadsheet_export.h"
#include "engine_ops.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "workspaces.h"

#include <chrono>
#include <stdexcept>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// FillMonth takes row numbers above this count as payments: 1 to 2,000 are receipts, 2,001 to
// 2,030 payments out.
constexpr int kMonthReceipts = 2'000;

// Records the collection once, then fills in its receipt in each round, so recording stays out of
// the timings. The first three rounds also make the PDF inside the timed loop, so the case's own
// time mixes both steps; workbook_ms and pdf_ms keep them apart.
void ReceiptAfterCollection(benchmark::State& state, const ScaleData& data) {
    CollectionFolder folder(data, "receipt");
    Workspace& ws = folder.ws();
    WriteMissingTemplates(ws.paths().dataFolder);
    const RecordedCollection recorded =
        RecordCollection(ws, RecordId(folder.subscriber()), folder.input());
    AdminSettings admin;
    admin.unitName = "PRIMARIA COMUNEI";
    SpreadsheetExport engine(ws.paths().tempFolder);
    std::vector<double> workbooks;
    std::vector<double> pdfs;
    int iteration = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const fs::path workbook = FillReceipt(ws, engine, admin, recorded.idchit.value());
        workbooks.push_back(MillisecondsSince(start));
        // LibreOffice takes seconds: a few runs show its order of size.
        if (iteration++ < 3) {
            start = Clock::now();
            const OfficeConversion pdf = ExportPdf(workbook, ws.paths().officeProfile);
            // A failed conversion leaves no sample. With three good runs Median takes index 3 / 2
            // = 1, the middle one; with none, pdf_ms is not reported.
            if (pdf.failure.empty())
                pdfs.push_back(MillisecondsSince(start));
        }
    }
    state.counters["workbook_ms"] = Median(workbooks);
    if (!pdfs.empty())
        state.counters["pdf_ms"] = Median(pdfs);
    state.counters["lines"] = static_cast<double>(recorded.lines.size());
}

// kMonthReceipts receipts over the 30 days of November, a payment out on each day.
void FillMonth(Workspace& ws) {
    Database& db = ws.db();
    auto insert = db.prepare("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, "
                             "DOCNR, DOCDATA, NUME, INCASAT, PLATIT, REPREZ) "
                             "VALUES (?, ?, '', ?, 'AB', ?, ?, 'POPESCU ION', ?, ?, 'INCASARE')");
    Transaction tx(db);
    const int first = DayNumber(2026, 11, 1);
    for (int i = 1; i <= kMonthReceipts + 30; ++i) {
        const bool payment = i > kMonthReceipts;
        // Receipts go round the month: i = 1 falls on 1 November, 30 on the 30th, 31 on the 1st
        // again. Payments start over from the 1st: i = 2,001 adds 0 days, 2,030 adds 29.
        const int day = payment ? first + (i - kMonthReceipts - 1) : first + (i - 1) % 30;
        // A payment has IDAB -1 and 300.0 in PLATIT; a receipt has an IDAB from 1 to 1,000 and
        // 12.5 to 51.5 in INCASAT, 13.5 for i = 1. The row number serves as both IDCHIT and DOCNR,
        // so neither repeats.
        insert.bindAll({i, payment ? std::int64_t{-1} : std::int64_t{1 + i % 1000},
                        payment ? "DEPUNERE NUMERAR" : "CHITANTA", i, day,
                        payment ? 0.0 : 12.5 + i % 40, payment ? 300.0 : 0.0});
        insert.run();
    }
    tx.commit();
}

void CashRegisterMonth(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "cash-print");
    const WorkspacePaths paths = PathsIn(work.path(), work.path() / "Program" / "Data");
    const FixedClock clock(LocalTime{kBenchToday, 9 * 3600});
    Workspace ws(paths, clock, "BENCH");
    CreateTables(ws);
    FillMonth(ws);
    SpreadsheetExport engine(ws.paths().tempFolder);
    const int from = DayNumber(2026, 11, 1);
    const int to = DayNumber(2026, 11, 30);
    PrintCashRegister(ws, engine, "PRIMARIA", from, to); // the table is read once before timing
    for (auto _ : state)
        PrintCashRegister(ws, engine, "PRIMARIA", from, to);
    // Worked out from the constants, not counted from the printout, so it has to change together
    // with the 30 in FillMonth.
    state.counters["documents"] = kMonthReceipts + 30;
}

} // namespace

// The lambdas hold a reference to the fixture and run later, in RunSpecifiedBenchmarks, so the
// fixture has to outlive that call.
void RegisterDocumentCases(Fixture& fixture) {
    benchmark::RegisterBenchmark(PairById("r_receipt").id.c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { ReceiptAfterCollection(s, fixture.data()); });
                                 })
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(CaseById("s_cash_register_month").dbfName().c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { CashRegisterMonth(s, fixture.data()); });
                                 })
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace brendok::bench
