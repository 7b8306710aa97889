// What the windows of the program share: the workspace, the way to ask questions and open
// documents, the values of the administration window and the dialogs that choose what a report
// covers.
#pragma once

#include "store/admin_settings.h"
#include "store/workspace.h"
#include "ui/desktop.h"
#include "ui/prompter.h"
#include "ui/report_dialogs.h"

namespace brendok {

struct AppContext {
    Workspace& ws;
    Prompter& prompter;
    Desktop& desktop;
    AdminSettings& admin;
    // Made at start-up (and by the window tests' context); null where nothing opens them.
    ReportDialogs* reportDialogs = nullptr;

    // The period, date and year dialogs, one each for the whole run.
    PeriodDialog& periodDialog() const { return reportDialogs->period; }
    DateDialog& dateDialog() const { return reportDialogs->date; }
    YearDialog& yearDialog() const { return reportDialogs->year; }
};

} // namespace brendok
