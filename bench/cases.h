// The cases: each is timed on our engine ("<id>/dbf") and on its baseline ("<id>/native", or
// "<id>/copy" for pack), and the summary puts the two side by side.
#pragma once

#include "fixture.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace brendok::bench {

struct CaseSpec {
    enum class Target {
        RatioAtMost,  // dbf time / baseline time <= limit
        DbfBelowMs,   // dbf time < limit milliseconds
        NearBaseline, // dbf time within limit x the baseline's
    };
    std::string id;
    std::string title;
    std::string baseline; // "native" or "copy"
    Target target;
    double limit;

    std::string dbfName() const { return id + "/dbf"; }
    std::string baselineName() const { return id + "/" + baseline; }
};

const std::vector<CaseSpec>& Cases();
const CaseSpec& CaseById(const std::string& id);

// A case that times two variants of one operation alternately in one run, so that the machine's
// noise hits both alike, and reports the median of each as a counter named "<what>_ms" or
// "<what>_us"; the summary sets the two side by side.
struct PairSpec {
    enum class Target {
        RatioAtMost,     // measured / against <= limit
        MeasuredBelowMs, // measured < limit milliseconds
        None,            // a figure for comparison
    };
    std::string id; // the benchmark's name
    std::string title;
    std::string measured; // the counter of the variant under test
    std::string against;  // the counter of the variant it is set against
    Target target;
    double limit;
};

const std::vector<PairSpec>& Pairs();
// The first pair of the case `id`.
const PairSpec& PairById(const std::string& id);

void RegisterReadCases(Fixture& fixture);
void RegisterWriteCases(Fixture& fixture);
void RegisterBillingCases(Fixture& fixture);
void RegisterRegisterCases(Fixture& fixture);
void RegisterCollectionCases(Fixture& fixture);
void RegisterSafetyCases(Fixture& fixture);
void RegisterChangeRecordCases(Fixture& fixture);
void RegisterDocumentCases(Fixture& fixture);
void RegisterLetterCases(Fixture& fixture);
void RegisterCampaignCases(Fixture& fixture);
void RegisterStatementCases(Fixture& fixture);
void RegisterReportCases(Fixture& fixture);
void RegisterBackupCases(Fixture& fixture);

// The window cases run in a QApplication made at their first run. It must go before the
// program's static objects do (Qt's own among them), so main() holds this for its whole run.
class WindowCasesScope {
public:
    WindowCasesScope() = default;
    ~WindowCasesScope();
    WindowCasesScope(const WindowCasesScope&) = delete;
    WindowCasesScope& operator=(const WindowCasesScope&) = delete;
};

// EXPLAIN QUERY PLAN of the timed statements on both engines.
void PrintQueryPlans(Fixture& fixture, std::ostream& out);

} // namespace brendok::bench
