// Collection campaigns on the scale data (10,000 subscribers, a million debits): the preview of
// the debtors set against one plain read of the open debits, and issuing 2,000 notices through
// to their letters in one RTF document and the dispatch register; the letters' PDF by
// LibreOffice is timed once, apart.
#include "cases.h"
#include "documents/libreoffice.h"
#include "documents/spreadsheet_export.h"
#include "enforcement/campaign_letters.h"
#include "enforcement/campaigns.h"
#include "engine_ops.h"
#include "reports/campaign_papers.h"
#include "store/admin_settings.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "workspaces.h"

#include <chrono>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// An upper bound: if the preview finds fewer debtors, all of them get a notice.
constexpr std::size_t kIssued = 2'000;

// Shared by both cases, so the notices are issued from the same selection that the preview case
// times. The date is the fixed bench day, which keeps the result independent of the day of the
// run.
NoticeCriteria Debtors() {
    NoticeCriteria criteria;
    criteria.asOf = kBenchToday;
    criteria.minDebt = Money::FromLei(50);
    return criteria;
}

// A copy of the scale data made into a whole data folder: the other tables and the letters.
struct CampaignFolder {
    // The scale tables are copied while ws is being initialised, so CreateTables runs on a folder
    // that already holds them. The temp folder must exist before the letters are written into it.
    CampaignFolder(const ScaleData& data, const std::string& name)
        : work(data, name), clock(LocalTime{kBenchToday, 9 * 3600}),
          ws(PathsIn(work.path(), CopyDbfData(data, work)), clock, "BENCH") {
        CreateTables(ws);
        WriteMissingTemplates(ws.paths().dataFolder);
        fs::create_directories(ws.paths().tempFolder);
    }
    // The order of these members matters: ws is built from the path of work and from clock, so
    // both must come before it. Destruction runs the other way, and ws goes while its folder and
    // clock are still there.
    WorkFolder work;
    FixedClock clock;
    Workspace ws;
};

// Times the plain scan and the preview one after the other in each round, so that both meet the
// same conditions. The scan is the floor: the cost of merely reading the open debits.
void CampaignPreviewCase(benchmark::State& state, const ScaleData& data) {
    CampaignFolder folder(data, "campaign-preview");
    Workspace& ws = folder.ws;
    std::vector<double> previews;
    std::vector<double> scans;
    std::size_t debtors = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Prepared anew in each round and inside the timed part, so preparing counts towards the
        // scan.
        Statement scan = ws.db().prepare(
            "SELECT IDAB, DATADEB, IDDEB, SOLD, PENAL, PENALPE, PENALDATA, MAXSOLD FROM Debite "
            "WHERE SOLD <> 0");
        std::int64_t rows = 0;
        while (scan.step())
            ++rows;
        benchmark::DoNotOptimize(rows);
        scans.push_back(MillisecondsSince(start));
        start = Clock::now();
        // Only the count is kept. The preview is a temporary that dies at the end of this
        // statement, so freeing it is timed as well.
        debtors = PreviewNotices(ws, Debtors()).candidates.size();
        previews.push_back(MillisecondsSince(start));
    }
    state.counters["preview_ms"] = Median(previews);
    state.counters["scan_ms"] = Median(scans);
    state.counters["debtors"] = static_cast<double>(debtors);
}

// Takes one campaign through its stages, each with its own stopwatch: issuing, letters, register.
// The later stages use the acts that issuing returned, so they cannot be reordered.
void CampaignIssueCase(benchmark::State& state, const ScaleData& data) {
    CampaignFolder folder(data, "campaign-issue");
    Workspace& ws = folder.ws;
    AdminSettings admin;
    admin.unitName = "PRIMARIA COMUNEI AGAPIA";
    admin.locality = "Agapia";
    SpreadsheetExport engine(ws.paths().tempFolder);
    std::vector<double> issues, letters, registers, pdfs;
    for (auto _ : state) {
        state.PauseTiming();
        // Taken again in each round, because the round before has already issued notices in this
        // same folder. The clock is paused, since the other case times the preview.
        const CampaignPreview preview = PreviewNotices(ws, Debtors());
        std::vector<RecordId> chosen;
        for (std::size_t i = 0; i < preview.candidates.size() && i < kIssued; ++i)
            chosen.push_back(preview.candidates[i].subscriber);
        state.ResumeTiming();
        auto start = Clock::now();
        const CampaignOutcome outcome = IssueCampaign(ws, preview, chosen);
        issues.push_back(MillisecondsSince(start));
        start = Clock::now();
        // The same file name in each round; the PDF conversion below reads this file, so the
        // letters must be written first.
        const fs::path rtf = ws.paths().tempFolder / "letters.rtf";
        WriteCampaignLetters(ws, admin, outcome.acts, rtf);
        letters.push_back(MillisecondsSince(start));
        start = Clock::now();
        PrintDispatchRegister(ws, engine, admin.unitName, outcome.acts);
        registers.push_back(MillisecondsSince(start));
        // 2,000 pages take LibreOffice a while: once shows its order of size.
        if (pdfs.empty() && FindLibreOffice()) {
            // A failed conversion adds no figure, so pdfs stays empty and the next round tries
            // again. The benchmark's own time includes this step, but the other counters do not.
            start = Clock::now();
            const OfficeConversion pdf =
                ConvertWithLibreOffice(rtf, "pdf", ws.paths().tempFolder, ws.paths().officeProfile,
                                       std::chrono::seconds(600));
            if (pdf.failure.empty())
                pdfs.push_back(MillisecondsSince(start));
        }
    }
    state.counters["issue_ms"] = Median(issues);
    state.counters["letters_ms"] = Median(letters);
    state.counters["register_ms"] = Median(registers);
    std::vector<double> whole;
    // Summed round by round before the median is taken, because a median of sums is not the sum of
    // the medians. With issues of 1, 2, 9 and letters of 9, 2, 1 the sums are 10, 4, 10 and their
    // median is 10, while the two medians add up to 4.
    for (std::size_t i = 0; i < issues.size(); ++i)
        whole.push_back(issues[i] + letters[i]);
    state.counters["issue_to_rtf_ms"] = Median(whole);
    // Without LibreOffice, or when each conversion failed, the counter is left out rather than
    // reported as zero.
    if (!pdfs.empty())
        state.counters["pdf_ms"] = pdfs.front();
}

} // namespace

// The names come from the rows of Pairs(), so an id missing there throws here, before anything is
// timed. Few iterations are set because each one runs over the whole scale data.
void RegisterCampaignCases(Fixture& fixture) {
    benchmark::RegisterBenchmark(PairById("x_campaign_preview").id.c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { CampaignPreviewCase(s, fixture.data()); });
                                 })
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(PairById("y_campaign_issue").id.c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { CampaignIssueCase(s, fixture.data()); });
                                 })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace brendok::bench
