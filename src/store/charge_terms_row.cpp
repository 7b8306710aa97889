// Reading the billing terms of a charge or a subscription.
#include "store/charge_terms_row.h"

#include "engine/database.h"
#include "store/column_values.h"

namespace brendok {

// Reads the shared billing terms from the positions the caller gives, so tables with different
// column orders can use one reader. It does not move the statement.
ChargeTerms ReadChargeTerms(const Statement& s, const ChargeTermsAt& at) {
    ChargeTerms t;
    t.charge = IdAt(s, at.charge);
    t.name = s.text(at.name);
    t.amount = MoneyAt(s, at.amount);
    t.billingDay = WholeAt(s, at.billingDay);
    t.periodMonths = WholeAt(s, at.periodMonths);
    // Kept optional so that a blank PENAL stays distinct from 0.
    t.penaltyPercent = OptionalMoneyAt(s, at.penaltyPercent);
    t.penaltyPer = s.text(at.penaltyPer);
    t.penaltyDelay = WholeAt(s, at.penaltyDelay);
    t.penaltyDelayUnit = s.text(at.penaltyDelayUnit);
    t.penaltyCapped = s.text(at.penaltyCapped);
    t.startDay = WholeAt(s, at.startDay);
    t.stopDay = WholeAt(s, at.stopDay);
    return t;
}

} // namespace brendok
