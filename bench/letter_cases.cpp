// Enforcement letters: the payment notice of one act, from the recorded act to the saved RTF,
// and 500 notices appended into one document (a run of notices printed for a whole street).
#include "cases.h"
#include "documents/rtf_replace.h"
#include "enforcement/act_letter.h"
#include "enforcement/acts.h"
#include "engine_ops.h"
#include "store/admin_settings.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "subscribers/subscriber_records.h"
#include "workspaces.h"

#include <chrono>
#include <stdexcept>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNotices = 500;

// Stores a notice and reads it back, so the letters are made from an act as the tables hold it.
// The amounts agree with each other: 345.50 + 12.00 = 357.50.
Act RecordedNotice(Workspace& ws) {
    Subscriber s;
    s.idab = RecordId(1);
    s.nume = "POPESCU ŞTEFAN";
    s.loc = "AGAPIA";
    s.strada = "Ştefan cel Mare";
    s.nr = "12";
    s.cnp = "1800101270011";
    s.nrcon = "C-123";
    s.datacon = DayNumber(2021, 4, 1);
    const RecordId idurm = AddAct(ws, s,
                                  {kNoticeAct, "17", kBenchToday, s.nume, Money::FromCents(34550),
                                   Money::FromCents(1200), Money::FromCents(35750)});
    return *ReadAct(ws, idurm);
}

// Takes the act by value because the loop overwrites its number and street number; the caller's
// act stays as it was for the next round.
void NoticesIntoOneDocument(const Workspace& ws, const AdminSettings& admin, Act act,
                            const fs::path& dest) {
    RtfDocument rtf;
    rtf.setRTFSursa(ActTemplatePath(ws, act));
    rtf.setRTFDest(dest);
    // The exception reaches Guarded, which marks the case as failed and lets the other cases run.
    if (!rtf.BeginDocument(false))
        throw std::runtime_error("no notice template");
    for (int i = 1; i <= kNotices; ++i) {
        act.number = std::to_string(i);
        // Street numbers stay within 1 to 90: i = 1 gives 2, 89 gives 90, and 90 starts again at
        // 1.
        act.streetNumber = std::to_string(i % 90 + 1);
        // The fields are given again before each body is appended, since two of them differ from
        // notice to notice.
        AddActFields(rtf, admin, act);
        rtf.AppendBody(1);
    }
    rtf.EndDocument();
}

// Each round writes one single letter and one document of 500, so the case's own time is the sum
// of both. The counters one_ms and five_hundred_ms hold the median of each part.
void ActLetters(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "letters");
    const WorkspacePaths paths = PathsIn(work.path(), work.path() / "Program" / "Data");
    const FixedClock clock(LocalTime{kBenchToday, 9 * 3600});
    Workspace ws(paths, clock, "BENCH");
    CreateTables(ws);
    WriteMissingTemplates(ws.paths().dataFolder);
    fs::create_directories(ws.paths().tempFolder);
    AdminSettings admin;
    admin.unitName = "Primăria Comunei Agapia";
    admin.locality = "Agapia";
    const Act act = RecordedNotice(ws);
    std::vector<double> one;
    std::vector<double> many;
    for (auto _ : state) {
        auto start = Clock::now();
        WriteActLetter(ws, admin, act, ws.paths().tempFolder / "one.rtf");
        one.push_back(MillisecondsSince(start));
        start = Clock::now();
        NoticesIntoOneDocument(ws, admin, act, ws.paths().tempFolder / "many.rtf");
        many.push_back(MillisecondsSince(start));
    }
    state.counters["one_ms"] = Median(one);
    state.counters["five_hundred_ms"] = Median(many);
    // Read after the loop, so measuring the file is not timed; the size is that of the last
    // round's document.
    state.counters["bytes_500"] =
        static_cast<double>(fs::file_size(ws.paths().tempFolder / "many.rtf"));
}

} // namespace

void RegisterLetterCases(Fixture& fixture) {
    benchmark::RegisterBenchmark(
        PairById("t_act_letters").id.c_str(),
        [&fixture](benchmark::State& s) { Guarded(s, [&] { ActLetters(s, fixture.data()); }); })
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace brendok::bench
