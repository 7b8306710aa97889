// A data folder that several processes work on at once, as workstations sharing a network
// folder do: subscribers who owe known amounts, each with a monthly subscription, and the
// counters set past every identifier. The program folder is the data folder's parent, as
// brendok-cli takes it; the processes get a configuration folder of their own.
#pragma once

#include "store/clock.h"
#include "store/workspace.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brendok::test {

class SharedDataFolder {
public:
    static constexpr int kSubscribers = 40; // IDAB 1 .. 40
    static constexpr int kDebitsEach = 3;   // manual debits, dated 5 January, February, March 2024
    static constexpr std::int64_t kDebitCents = 10000; // each, no penalties
    static constexpr std::int64_t kDebtCents = kDebitsEach * kDebitCents;
    static constexpr std::int64_t kMonthlyCents =
        2500; // the subscription, last billed February 2024
    static constexpr const char* kToday = "2024-03-15";

    // Builds the folder: the tables, the rows above, some deleted rows for a pack to remove and
    // the counters.
    SharedDataFolder();

    const std::filesystem::path& dataFolder() const { return m_data; }
    // The environment every process of the test runs with.
    std::vector<std::string> environment() const;

    // Command lines of brendok-cli over this folder, dated kToday unless `today` is given.
    std::vector<std::string> collect(int idab, int lei) const;
    std::vector<std::string> debitRun(const std::string& today = kToday) const;
    std::vector<std::string> init(const std::string& today) const;
    // brendok_sql_loop: `statement` run `count` times, "{i}" in params replaced by the run.
    std::vector<std::string> sqlLoop(int count, const std::string& statement,
                                     const std::vector<std::string>& params) const;

    // A workspace over the folder as it is now, for the checks.
    std::unique_ptr<Workspace> open() const;

private:
    TempFolder m_root;
    std::filesystem::path m_data;
    FixedClock m_clock;
};

} // namespace brendok::test
