// Debits from subscriptions: the run made at every start of the program, which bills each
// active subscription for every period due since the month it was last billed up to the
// current month, and the immediate billing of one new subscription.
#pragma once

#include "store/progress.h"
#include "store/record_id.h"

#include <string>
#include <string_view>

namespace brendok {

class Workspace;

struct DebitRunResult {
    int debits = 0;        // debits written
    int subscriptions = 0; // subscriptions that got at least one of them
};

// The day after which a debit dated `debitDay` bears penalties: `delay` calendar months later
// when `delayUnit` is "luna" (day of month clipped to the month's end), else `delay` days later.
int PenaltyStartDay(int debitDay, int delay, std::string_view delayUnit);

// Bills, for today's month and every period before it not yet billed, each subscription of a
// subscriber who has not left and is not exempt today, unless the subscription is stopped on or
// before today. Debits are numbered from the IDDEB counter, read once and written back at the
// end; LUNAADD of each billed subscription becomes its last billed month. All in one
// transaction. `progress` (may be empty) is stepped once per subscription considered.
DebitRunResult RunMonthlyDebits(Workspace& ws, const ProgressCallback& progress = {});

// Bills subscription `idserv` from its start up to the day before today (or before its stop
// day or its subscriber's leaving day, when earlier) and sets its LUNAADD. Returns the number of
// debits written; 0 also when there is no such subscription or its subscriber has no DATAIN.
int AddSubscriptionDebits(Workspace& ws, RecordId idserv);

} // namespace brendok
