// Reading billing terms.
#include "billing/billing_terms.h"

#include "engine/database.h"
#include "store/row_sql.h"

namespace brendok {

std::string BillingTermsColumns(std::string_view table) {
    return ColumnList(kBillingTermsColumns, table);
}

void ReadBillingTerms(const Statement& s, BillingTerms& t) {
    // The list above declares the terms in ChargeTerms' order.
    t = ReadChargeTerms(s, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

} // namespace brendok
