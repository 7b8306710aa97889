// A lookup in the million debits by a workstation that holds Debite in memory, just after
// another workstation changed one debit, set against the same lookup when nothing changed and
// against a full re-read of Debite, which is what the reader falls back to when the folder's
// change record cannot tell what changed. The other workstation is a second Database over the
// same folder: the folder's locks belong to each open file, so it is kept out and seen exactly
// as another process would be.
#include "cases.h"
#include "engine/change_record.h"
#include "engine_ops.h"

#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIterations = 100;
// A full re-read (and the writer's own, at its next change) takes a thousand lookups' time: a
// few of them suffice.
constexpr int kRereadEvery = 20;

// Two workstations on one copy of the scale data, both with Debite read and indexed.
class TwoWorkstations {
public:
    explicit TwoWorkstations(const ScaleData& data)
        : m_work(data, "change-record"), m_folder(CopyDbfData(data, m_work)), m_reader(m_folder),
          m_writer(m_folder),
          m_sum(m_reader.prepare("SELECT SUM(SOLD) FROM Debite WHERE IDAB = ?")),
          m_sold(m_reader.prepare("SELECT SOLD FROM Debite WHERE IDDEB = ?")),
          m_update(m_writer.prepare("UPDATE Debite SET SOLD = ? WHERE IDDEB = ?")) {
        sumOf(1);
        soldOf(1);
        m_writer.exec("SELECT SOLD FROM Debite WHERE IDDEB = 1");
    }

    // The reader's lookup: the balance of subscriber `idab`.
    double sumOf(std::int64_t idab) { return ReadOne(m_sum, idab); }
    double soldOf(std::int64_t iddeb) { return ReadOne(m_sold, iddeb); }

    // The other workstation sets the balance of debit `iddeb`, in a transaction of its own.
    void change(std::int64_t iddeb, double sold) {
        Transaction tx(m_writer);
        m_update.bind(1, sold).bind(2, iddeb);
        if (m_update.run() != 1)
            throw std::runtime_error("no debit " + std::to_string(iddeb));
        tx.commit();
    }

    // After this the reader cannot tell what the last commit changed.
    void loseChangeRecord() { fs::remove(m_folder / kChangeRecordFile); }

private:
    static double ReadOne(Statement& stmt, std::int64_t key) {
        stmt.bind(1, key);
        if (!stmt.step())
            throw std::runtime_error("the lookup found nothing");
        const double value = stmt.real(0);
        stmt.reset();
        return value;
    }

    WorkFolder m_work;
    fs::path m_folder;
    Database m_reader;
    Database m_writer;
    Statement m_sum;
    Statement m_sold;
    Statement m_update;
};

std::int64_t SubscriberOf(std::int64_t iddeb) {
    return std::get<std::int64_t>(DebitRow(iddeb)[2].value());
}

// Whether two amounts in lei are the same to the ban.
bool SameAmount(double a, double b) {
    return std::fabs(a - b) < 0.005;
}

// Throws unless the reader sees a change of the other workstation in the rows and in the sum.
void CheckReaderSeesChange(TwoWorkstations& folder, std::int64_t iddeb) {
    const std::int64_t idab = SubscriberOf(iddeb);
    const double before = folder.sumOf(idab);
    const double sold = folder.soldOf(iddeb) + 1.25;
    folder.change(iddeb, sold);
    if (!SameAmount(folder.soldOf(iddeb), sold) || !SameAmount(folder.sumOf(idab), before + 1.25))
        throw std::runtime_error("the reader does not see the other workstation's change");
}

// Microseconds the reader's lookup takes now.
double TimedLookup(TwoWorkstations& folder, std::int64_t idab) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(folder.sumOf(idab));
    return MillisecondsSince(start) * 1e3;
}

// Whether the lookup after a change is timed first in iteration `i`; the other lookup finds
// nothing changed since the one before it.
std::array<bool, 2> Order(std::int64_t i) {
    return i % 2 == 0 ? std::array{true, false} : std::array{false, true};
}

void LookupAfterChange(benchmark::State& state, const ScaleData& data) {
    TwoWorkstations folder(data);
    IdSequence debits(kDebits, 0xC4A9);
    CheckReaderSeesChange(folder, debits.next());
    SettleDisk();
    std::vector<double> changed;
    std::vector<double> unchanged;
    std::vector<double> rereads;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const std::int64_t iddeb = debits.next();
        const std::int64_t idab = SubscriberOf(iddeb);
        const double sold = 1.0 + static_cast<double>(iteration % 500);
        for (bool afterChange : Order(iteration)) {
            if (afterChange) {
                folder.change(iddeb, sold);
                changed.push_back(TimedLookup(folder, idab));
            } else {
                unchanged.push_back(TimedLookup(folder, idab));
            }
        }
        if (iteration % kRereadEvery == kRereadEvery - 1) {
            folder.change(iddeb, sold + 0.5);
            folder.loseChangeRecord();
            rereads.push_back(TimedLookup(folder, idab) / 1e3);
        }
        state.SetIterationTime(changed.back() / 1e6); // the figure is the lookup after a change
        ++iteration;
    }
    state.counters["changed_us"] = Median(changed);
    state.counters["unchanged_us"] = Median(unchanged);
    state.counters["ratio"] = Median(changed) / Median(unchanged);
    state.counters["reread_ms"] = Median(rereads);
}

} // namespace

void RegisterChangeRecordCases(Fixture& fixture) {
    benchmark::RegisterBenchmark(PairById("q_lookup_after_change").id.c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { LookupAfterChange(s, fixture.data()); });
                                 })
        ->Iterations(kIterations)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
}

} // namespace brendok::bench
