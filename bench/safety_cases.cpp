// What the data folder's lock and rollback journal cost a writer. Each case runs the same write
// with them and with them switched off (Database::setFolderSafety), alternately in one run and
// in the order with, without, without, with: a drift over the run (a table that grows, a disk
// that gets busy) then weighs on both alike. Apart from the switch both do the same work from
// the same state.
#include "billing/debit_run.h"
#include "cases.h"
#include "engine_ops.h"
#include "workspaces.h"

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace brendok::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds per run of each variant.
class PairedTimes {
public:
    void add(bool safe, double ms) { (safe ? m_with : m_without).push_back(ms); }

    // "<prefix>with_ms" and "<prefix>without_ms", the medians, and "<prefix>ratio" of them.
    void report(benchmark::State& state, const std::string& prefix) const {
        const double with = Median(m_with);
        const double without = Median(m_without);
        state.counters[prefix + "with_ms"] = with;
        state.counters[prefix + "without_ms"] = without;
        state.counters[prefix + "ratio"] = without > 0 ? with / without : 0;
    }

private:
    std::vector<double> m_with;
    std::vector<double> m_without;
};

// Whether the lock and journal are on for the first and the second run of iteration `i`.
std::array<bool, 2> Order(std::int64_t i) {
    return i % 2 == 0 ? std::array{true, false} : std::array{false, true};
}

// One collection and its cancellation; the cancellation puts the debits back, so the next
// collection settles the same ones.
void CollectAndCancelOnce(CollectionFolder& folder, bool safe, PairedTimes& collects,
                          PairedTimes& cancels) {
    Workspace& ws = folder.ws();
    ws.db().setFolderSafety(safe);
    auto start = Clock::now();
    const RecordedCollection recorded =
        RecordCollection(ws, RecordId(folder.subscriber()), folder.input());
    collects.add(safe, MillisecondsSince(start));
    if (recorded.lines.size() != kSettledDebits)
        throw std::runtime_error("the collection settled " + std::to_string(recorded.lines.size()) +
                                 " debits");
    start = Clock::now();
    if (CancelCollection(ws, recorded.idchit) != Cancellation::Cancelled)
        throw std::runtime_error("the collection was not cancelled");
    cancels.add(safe, MillisecondsSince(start));
}

void CollectWithAndWithoutSafety(benchmark::State& state, const ScaleData& data) {
    CollectionFolder folder(data, "collect-safety");
    SettleDisk();
    PairedTimes collects;
    PairedTimes cancels;
    std::int64_t iteration = 0;
    for (auto _ : state)
        for (bool safe : Order(iteration++))
            CollectAndCancelOnce(folder, safe, collects, cancels);
    folder.ws().db().setFolderSafety(true);
    collects.report(state, "");
    cancels.report(state, "cancel_");
}

// A debit run in a data folder made afresh, with the clock stopped while it is made.
void DebitRunOnce(benchmark::State& state, const ScaleData& data,
                  std::unique_ptr<DebitRunFolder>& folder, bool safe, PairedTimes& runs) {
    state.PauseTiming();
    folder.reset();
    folder = std::make_unique<DebitRunFolder>(data, "debit-run-safety");
    folder->ws().db().setFolderSafety(safe);
    SettleDisk();
    state.ResumeTiming();
    const auto start = Clock::now();
    const int debits = RunMonthlyDebits(folder->ws()).debits;
    runs.add(safe, MillisecondsSince(start));
    if (debits != kRunDebits)
        throw std::runtime_error("the run wrote " + std::to_string(debits) + " debits");
}

void DebitRunWithAndWithoutSafety(benchmark::State& state, const ScaleData& data) {
    // Not std::optional: GCC 12 at -O3 takes its payload for uninitialised once it is reset in
    // the loop (-Wmaybe-uninitialized).
    std::unique_ptr<DebitRunFolder> folder;
    PairedTimes runs;
    std::int64_t iteration = 0;
    for (auto _ : state)
        for (bool safe : Order(iteration++))
            DebitRunOnce(state, data, folder, safe, runs);
    folder.reset(); // the clock stops with the loop
    runs.report(state, "");
}

} // namespace

void RegisterSafetyCases(Fixture& fixture) {
    // An iteration runs both variants: its time is that of the pair.
    RegisterDataCase(fixture, PairById("o_collect_safety").id, 30, CollectWithAndWithoutSafety);
    RegisterDataCase(fixture, PairById("p_debit_run_safety").id, 6, DebitRunWithAndWithoutSafety);
}

} // namespace brendok::bench
