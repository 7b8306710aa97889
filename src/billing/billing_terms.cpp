// Reading billing terms.
#include "billing/billing_terms.h"

#include "engine/database.h"
#include "store/row_sql.h"

namespace brendok {

std::string BillingTermsColumns(std::string_view table) {
    return ColumnList(kBillingTermsColumns, table);
}

void SetBillingTerms(BillingTerms& t, const ChargeTerms& from) {
    t.idcon = from.charge;
    t.denum = from.name;
    t.rata = from.amount;
    t.ziuaimp = from.billingDay;
    t.perluni = from.periodMonths;
    t.penal = from.penaltyPercent;
    t.penalpe = from.penaltyPer;
    t.penaldela = from.penaltyDelay;
    t.penaldelap = from.penaltyDelayUnit;
    t.maxsold = from.penaltyCapped;
    t.datastart = from.startDay;
    t.datastop = from.stopDay;
}

ChargeTerms ChargeTermsOf(const BillingTerms& t) {
    return {t.idcon,   t.denum,     t.rata,       t.ziuaimp, t.perluni,   t.penal,
            t.penalpe, t.penaldela, t.penaldelap, t.maxsold, t.datastart, t.datastop};
}

void ReadBillingTerms(const Statement& s, BillingTerms& t) {
    // The list above declares the terms in ChargeTerms' order.
    SetBillingTerms(t, ReadChargeTerms(s, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

} // namespace brendok
