// Subscriptions: a periodic charge given to one subscriber (a row of AbOm). Each carries its own
// copy of the charge's terms and its own amount, so later changes to one subscriber leave the
// charge and the other subscribers alone.
#pragma once

#include "billing/debit_run.h"
#include "store/money.h"
#include "store/record_id.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brendok {

class Workspace;

// The amount of a new subscription: the charge's `rate` when `pretfix` is "X" (fixed price),
// otherwise rate x persons. An empty PRETFIX, as in tables older than the column, is per person.
Money NewSubscriptionAmount(Money rate, std::string_view pretfix, int persons);

// The amount AssignCharges gives a subscription the subscriber already has: rate x persons when
// the charge's `pepers` is "X", the rate otherwise. This looks at the distribution mode, not
// PRETFIX: a fixed-price band charge is re-priced per person, a per-person charge for all
// subscribers at the bare rate.
Money RepricedSubscriptionAmount(Money rate, std::string_view pepers, int persons);

// Gives periodic charge `idcon` to every subscriber not gone before the charge's start (and,
// for a band charge, whose NRPERS lies in the band), billing each new subscription up to
// yesterday. Returns the number of subscribers it was given to; 0 without doing anything when
// there is no such charge or it is a one-off charge. One transaction. `progress` (may be empty)
// counts in hundreds of subscribers.
int DistributeCharge(Workspace& ws, RecordId idcon, const ProgressCallback& progress = {});

// Gives subscriber `idab`, now with `persons` persons, every periodic charge that applies at
// day `date`: a charge it has already (even stopped) is only re-priced, any other gets a new
// subscription starting at `date` or at the charge's start when later. Writes no debits.
// Returns the IDSERV of the last subscription created, blank when none. One transaction.
RecordId AssignCharges(Workspace& ws, RecordId idab, int persons, int date);

} // namespace brendok
