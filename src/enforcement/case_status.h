// Where each enforcement case stands: every act with what was paid since it and the step that
// is due next, for the status list, its workbook and the command-line tool.
#pragma once

#include "store/act_row.h"
#include "store/money.h"

#include <string>
#include <vector>

namespace brendok {

class Workspace;

enum class CaseStep {
    AwaitingDelivery, // "asteapta confirmarea": not known to be received yet
    SummonsDue,       // "somatie posibila din dd.mm.yyyy": a notice whose delay runs or ran out
    SummonsIssued,    // "somatie emisa": the notice was followed by a summons
    EnforcementDue,   // "executare posibila din dd.mm.yyyy": a summons whose delay runs or ran out
    Paid,             // "achitat": nothing is left of the act's amount
};

struct CaseStatus {
    ActRow act;
    Money paidSince; // valid documents of the subscriber dated after the act
    Money stillOwed; // what is left of the act's total, never below 0
    CaseStep step = CaseStep::AwaitingDelivery;
    int stepFrom = 0; // the first day of the next step, for SummonsDue and EnforcementDue

    friend bool operator==(const CaseStatus&, const CaseStatus&) = default;
};

// The step as the list prints it ("somatie posibila din 12.03.2027").
std::string StepText(const CaseStatus& status);

struct CaseFilter {
    int campaign = -1;           // -1 any; 0 acts issued one at a time
    std::string locality;        // empty: any (letter case and ş/ș aside)
    std::vector<CaseStep> steps; // empty: any
};

// Every act matching the filter at `asOf`, by date, number and identifier.
std::vector<CaseStatus> CaseStatuses(Workspace& ws, int asOf, const CaseFilter& filter = {},
                                     int delayDays = 15);

} // namespace brendok
