// brendok_bench: the table engine against plain SQLite on a million debits. Prints Google
// Benchmark's report, then a side-by-side summary and the query plans.
#include "cases.h"
#include "fixture.h"
#include "scale_data.h"
#include "summary.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace brendok::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const WindowCasesScope windowCases;
    try {
        Fixture fixture(EnsureScaleData(DefaultScratchFolder(), std::cout));
        RegisterReadCases(fixture);
        RegisterWriteCases(fixture);
        RegisterBillingCases(fixture);
        RegisterRegisterCases(fixture);
        RegisterCollectionCases(fixture);
        RegisterSafetyCases(fixture);
        RegisterChangeRecordCases(fixture);
        RegisterDocumentCases(fixture);
        RegisterLetterCases(fixture);
        RegisterCampaignCases(fixture);
        RegisterStatementCases(fixture);
        RegisterReportCases(fixture);
        RegisterBackupCases(fixture);
        CollectingReporter reporter(::isatty(::fileno(stdout))
                                        ? benchmark::ConsoleReporter::OO_ColorTabular
                                        : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (!reporter.runs().empty())
            PrintSummary(reporter.runs(), std::cout);
        // The plans are those of the query cases; reading the million debits for them is
        // spared when none of those ran.
        for (const auto& [name, run] : reporter.runs()) {
            if (name.rfind("a_", 0) == 0 || name.rfind("b_", 0) == 0 || name.rfind("c_", 0) == 0 ||
                name.rfind("d_", 0) == 0) {
                PrintQueryPlans(fixture, std::cout);
                break;
            }
        }
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::cerr << "brendok_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
