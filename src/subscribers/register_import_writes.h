// The writing half of the agricultural-register import: the subscribers it composed, their
// subscriptions and debits, the counters and the history, in one transaction.
#pragma once

#include "subscribers/agricultural_import.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brendok {

// One subscriber as the import composed it from a household and its head.
struct ImportedSubscriber {
    std::int64_t idab = 0;
    std::string nume, cnp, obs, rol, loc, strada, nr;
    int datain = 0;  // day number
    int persons = 0; // living members this year
};

// The billing days of a subscription that starts on `startDay` with these terms: day `billingDay`
// of the start month (the month's last day when it has fewer days, the 1st for a day below 1),
// then every `periodMonths` months while not after `today`; at least the first, even when it lies
// after today. `periodMonths` must be at least 1.
std::vector<int> ImportDebitDays(int startDay, int billingDay, int periodMonths, int today);

// Writes `subscribers` (numbered 1, 2, 3 ... already) into the empty Abonat, gives them every
// periodic charge in force at `startDay` and bills the subscriptions up to today; sets the
// counters and writes the history. One transaction: refuses with RegisterNotEmpty, writing
// nothing, when Abonat has rows; after an error nothing stays. The result's year is not set.
ImportResult WriteImportedRegister(Workspace& ws,
                                   const std::vector<ImportedSubscriber>& subscribers, int startDay,
                                   const PassProgress* progress);

} // namespace brendok
