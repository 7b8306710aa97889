// Data folders for the cases that run the program's own operations: one whose subscriptions
// wait for the monthly debit run, and a copy of the scale data ready for a collection. The
// operations run on one fixed day, so every run bills and settles the same debits.
#pragma once

#include "collections/collection_documents.h"
#include "fixture.h"
#include "store/calendar.h"
#include "store/clock.h"
#include "store/workspace.h"

#include <cstdint>
#include <string>

namespace brendok::bench {

inline const int kBenchToday = DayNumber(2026, 12, 15);

inline constexpr int kRunSubscribers = 10'000;
inline constexpr int kSubscriptionsEach = 2;
inline constexpr int kMonthsDue = 3;
inline constexpr int kRunDebits = kRunSubscribers * kSubscriptionsEach * kMonthsDue;

inline constexpr int kSettledDebits = 24;

// The usual layout under `root`, with the data folder at `dataFolder`; creates the folders.
WorkspacePaths PathsIn(const std::filesystem::path& root, const std::filesystem::path& dataFolder);

// A fresh, empty data folder holding kRunSubscribers subscribers with kSubscriptionsEach
// monthly subscriptions each, last billed kMonthsDue months ago: the run writes kRunDebits
// debits. The tables are read already, as the start-up's upkeep has read them when the program
// runs the debits.
class DebitRunFolder {
public:
    DebitRunFolder(const ScaleData& data, const std::string& name);
    Workspace& ws() { return m_ws; }

private:
    WorkFolder m_work;
    FixedClock m_clock;
    Workspace m_ws;
};

// A copy of the scale data whose subscriber() owes enough for input(), a bank transfer that
// settles exactly kSettledDebits of its debits.
class CollectionFolder {
public:
    CollectionFolder(const ScaleData& data, const std::string& name);
    Workspace& ws() { return m_ws; }
    std::int64_t subscriber() const { return kSubscriber; }
    const CollectionInput& input() const { return m_input; }

private:
    static constexpr std::int64_t kSubscriber = 4321;

    WorkFolder m_work;
    FixedClock m_clock;
    Workspace m_ws;
    CollectionInput m_input;
};

} // namespace brendok::bench
