// The billing terms of a charge (a row of DefCont) and of each subscription given from it (a row
// of AbOm, which keeps its own copy of them): what is billed, how often and on which day, and
// the penalty its debits bear. Both tables name these columns alike; the row types of both read
// them as ChargeTerms.
#pragma once

#include "store/charge_terms_row.h"

namespace brendok {

using BillingTerms = ChargeTerms;

} // namespace brendok
