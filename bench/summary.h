// Collects the runs while the console reporter prints them, then prints the side-by-side table
// of the cases against their targets.
#pragma once

#include <benchmark/benchmark.h>
#include <iosfwd>
#include <map>
#include <string>

namespace brendok::bench {

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& reports) override;

    // Runs by benchmark name; the mean when a case was repeated.
    const std::map<std::string, Run>& runs() const { return m_runs; }

private:
    std::map<std::string, Run> m_runs;
};

void PrintSummary(const std::map<std::string, benchmark::BenchmarkReporter::Run>& runs,
                  std::ostream& out);

} // namespace brendok::bench
