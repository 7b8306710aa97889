/*
 * Turns collected benchmark runs into a printed comparison of two engines. ReportRuns fills a map
 * from benchmark name to run, and PrintSummary later walks the case and pair lists and looks each
 * name up in that map, so it has to be called after the benchmarks have finished. Times and ratios
 * travel as optionals: a case that did not run or failed gives an empty value, which ends as "-"
 * in its row instead of stopping the table. Limits are compared with unrounded values; rounding
 * happens in the text alone.
 */
#include "summary.h"

#include "cases.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

namespace brendok::bench {

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// Real time per iteration, in milliseconds; nothing when the case did not run or failed.
std::optional<double> Milliseconds(const std::map<std::string, Run>& runs,
                                   const std::string& name) {
    auto it = runs.find(name);
    if (it == runs.end() || it->second.error_occurred)
        return std::nullopt;
    const Run& r = it->second;
    // GetAdjustedRealTime is already per iteration but in the run's own unit, so dividing by that
    // unit's multiplier gives seconds, which are then brought to milliseconds: 2500 us / 1e6 * 1e3
    // = 2.5.
    return r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
}

// Empty when the run or the counter is missing. Unlike Milliseconds it does not look at
// error_occurred; CounterMs adds that check for the pairs.
std::optional<double> CounterOf(const std::map<std::string, Run>& runs, const std::string& name,
                                const std::string& counter) {
    auto it = runs.find(name);
    if (it == runs.end())
        return std::nullopt;
    auto c = it->second.counters.find(counter);
    if (c == it->second.counters.end())
        return std::nullopt;
    return c->second.value;
}

// The format must consume exactly one double; "%.3f" turns 1.23456 into "1.235".
std::string Number(std::optional<double> v, const char* format) {
    if (!v)
        return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, format, *v);
    return buf;
}

// Rounds the limit for display: 1.26 shows as 1.3 while Verdict still compares with 1.26.
std::string TargetText(const CaseSpec& c) {
    char buf[48];
    switch (c.target) {
    case CaseSpec::Target::RatioAtMost:
        std::snprintf(buf, sizeof buf, "ratio <= %.1f", c.limit);
        break;
    case CaseSpec::Target::DbfBelowMs:
        std::snprintf(buf, sizeof buf, "dbf < %.0f ms", c.limit);
        break;
    case CaseSpec::Target::NearBaseline:
        std::snprintf(buf, sizeof buf, "near copy (<= %.1fx)", c.limit);
        break;
    }
    return buf;
}

// A ratio may equal its limit, whereas a dbf time must stay below it: with a limit of 50, exactly
// 50 ms is MISSED. The time target needs no baseline, so it gets a verdict even when the native
// case did not run.
std::string Verdict(const CaseSpec& c, std::optional<double> dbf, std::optional<double> ratio) {
    switch (c.target) {
    case CaseSpec::Target::RatioAtMost:
    case CaseSpec::Target::NearBaseline:
        return ratio ? (*ratio <= c.limit ? "met" : "MISSED") : "-";
    case CaseSpec::Target::DbfBelowMs:
        return dbf ? (*dbf < c.limit ? "met" : "MISSED") : "-";
    }
    return "-";
}

// Whether both engines returned the same result, for the cases that report one ("rows" and
// "total"); the lookups draw different keys on each side, as their iteration counts differ.
void PrintAgreement(const std::map<std::string, Run>& runs, std::ostream& out) {
    for (const CaseSpec& c : Cases()) {
        // A "total" on the dbf side marks a case as comparable, so one that reports "rows" alone,
        // as Update does, is skipped.
        if (!CounterOf(runs, c.dbfName(), "total"))
            continue;
        for (const char* counter : {"rows", "total"}) {
            const auto a = CounterOf(runs, c.dbfName(), counter);
            const auto b = CounterOf(runs, c.baselineName(), counter);
            if (!a || !b)
                continue;
            // Sums of doubles added in a different order can differ in their last digits, so the
            // tolerance is relative with a floor: 1e-6 for a baseline up to 1, and 2 for a
            // baseline of 2,000,000.
            const bool same = std::fabs(*a - *b) <= 1e-6 * std::max(1.0, std::fabs(*b));
            char line[160];
            if (same)
                std::snprintf(line, sizeof line, "  %s: %s agree (%.2f)\n", c.title.c_str(),
                              counter, *b);
            else
                std::snprintf(line, sizeof line, "  %s: %s DIFFER (dbf %.2f, native %.2f)\n",
                              c.title.c_str(), counter, *a, *b);
            out << line;
        }
    }
}

// A counter in milliseconds, whether it was reported in milliseconds ("_ms") or microseconds.
std::optional<double> CounterMs(const std::map<std::string, Run>& runs, const PairSpec& pair,
                                const std::string& counter) {
    const auto it = runs.find(pair.id);
    if (it != runs.end() && it->second.error_occurred)
        return std::nullopt;
    const auto v = CounterOf(runs, pair.id, counter);
    // The suffix decides the unit: 850 in a counter ending in "_us" becomes 0.85. Other names pass
    // through unchanged, so their values have to be in milliseconds already.
    const bool micro = counter.size() > 3 && counter.compare(counter.size() - 3, 3, "_us") == 0;
    return v && micro ? std::optional(*v / 1e3) : v;
}

// Milliseconds from one millisecond up, microseconds below.
std::string Duration(std::optional<double> ms) {
    if (!ms)
        return "-";
    char buf[32];
    // 1.5 prints as "1.50 ms" and 0.85 as "850.0 us".
    if (*ms >= 1)
        std::snprintf(buf, sizeof buf, "%.2f ms", *ms);
    else
        std::snprintf(buf, sizeof buf, "%.1f us", *ms * 1e3);
    return buf;
}

// The target of a pair, and whether it was met.
std::pair<std::string, std::string> PairVerdict(const PairSpec& p, std::optional<double> measured,
                                                std::optional<double> ratio) {
    char target[32];
    switch (p.target) {
    case PairSpec::Target::RatioAtMost:
        std::snprintf(target, sizeof target, "ratio <= %.1f", p.limit);
        // The char array is copied into the pair's string before the function returns. "-" means
        // there is a target but nothing to judge, whereas a pair without a target gets two empty
        // strings and so blank columns.
        return {target, !ratio ? "-" : *ratio <= p.limit ? "met" : "MISSED"};
    case PairSpec::Target::MeasuredBelowMs:
        std::snprintf(target, sizeof target, "< %.0f ms", p.limit);
        return {target, !measured ? "-" : *measured < p.limit ? "met" : "MISSED"};
    case PairSpec::Target::None:
        break;
    }
    return {"", ""};
}

// The cases that time two variants in one run, when any of them ran.
void PrintPairs(const std::map<std::string, Run>& runs, std::ostream& out) {
    // A failed pair still counts as having run and keeps its row, with "-" for its times.
    const bool any = std::any_of(Pairs().begin(), Pairs().end(),
                                 [&](const PairSpec& p) { return runs.count(p.id) > 0; });
    if (!any)
        return;
    char line[200];
    std::snprintf(line, sizeof line, "%-44s %12s %12s %10s  %-14s %s\n", "case", "measured",
                  "against", "ratio", "target", "result");
    out << "\nTwo variants alternately in one run (medians)\n" << line;
    for (const PairSpec& p : Pairs()) {
        const auto measured = CounterMs(runs, p, p.measured);
        const auto against = CounterMs(runs, p, p.against);
        const std::optional<double> ratio = measured && against && *against > 0
                                                ? std::optional(*measured / *against)
                                                : std::nullopt;
        const auto [target, result] = PairVerdict(p, measured, ratio);
        // From 100 up a ratio drops its decimals (134.27 prints as 134); an empty ratio is tested
        // before it is dereferenced.
        std::snprintf(line, sizeof line, "%-44s %12s %12s %10s  %-14s %s\n", p.title.c_str(),
                      Duration(measured).c_str(), Duration(against).c_str(),
                      Number(ratio, ratio && *ratio >= 100 ? "%.0f" : "%.2f").c_str(),
                      target.c_str(), result.c_str());
        out << line;
    }
}

} // namespace

void CollectingReporter::ReportRuns(const std::vector<Run>& reports) {
    for (const Run& r : reports) {
        // With repetitions the library also reports median, stddev and others under the same
        // function name, and storing those would overwrite the mean.
        if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean")
            continue;
        // A later run replaces an earlier one of the same name, so the mean, which arrives after
        // the single repetitions, is the one that stays.
        m_runs[r.run_name.function_name] = r; // without the "/iterations:5/real_time" tail
    }
    // The base class gets the unfiltered list, so the console still shows the aggregates left out
    // of the map.
    ConsoleReporter::ReportRuns(reports);
}

void PrintSummary(const std::map<std::string, Run>& runs, std::ostream& out) {
    char line[200];
    std::snprintf(line, sizeof line, "%-36s %12s %12s %10s  %-22s %s\n", "case", "dbf ms",
                  "native ms", "dbf/native", "target", "result");
    out << "\nSummary (real time per operation)\n" << line;
    for (const CaseSpec& c : Cases()) {
        const auto dbf = Milliseconds(runs, c.dbfName());
        const auto base = Milliseconds(runs, c.baselineName());
        const std::optional<double> ratio =
            dbf && base && *base > 0 ? std::optional(*dbf / *base) : std::nullopt;
        if (c.baseline == "copy") { // the first row measured against a file copy
            // The blank fields pad to column 75, which puts the note under the "target" heading.
            std::snprintf(line, sizeof line,
                          "%-36s %12s %12s %10s  (pack ms, copy ms, pack/copy)\n", "", "", "", "");
            out << line;
        }
        std::snprintf(line, sizeof line, "%-36s %12s %12s %10s  %-22s %s\n", c.title.c_str(),
                      Number(dbf, "%.3f").c_str(), Number(base, "%.3f").c_str(),
                      Number(ratio, "%.2f").c_str(), TargetText(c).c_str(),
                      Verdict(c, dbf, ratio).c_str());
        out << line;
    }
    out << "Results of both engines:\n";
    PrintAgreement(runs, out);
    PrintPairs(runs, out);
}

} // namespace brendok::bench
