// The dialogs with which the user chooses what a report covers. They are made once, at
// start-up, and live for the whole run, so each opening proposes again the values chosen last;
// windows reach them through the AppContext.
#pragma once

#include "ui/date_dialog.h"
#include "ui/period_dialog.h"
#include "ui/year_dialog.h"

namespace brendok {

class Clock;
class Prompter;

struct ReportDialogs {
    // Their first values come from `clock`'s today; balloons go through `prompter`.
    ReportDialogs(Prompter& prompter, const Clock& clock)
        : period(prompter, clock), date(clock), year(prompter) {}

    PeriodDialog period;
    DateDialog date;
    YearDialog year;
};

} // namespace brendok
