// The billing terms that DefCont (a charge) and AbOm (a subscription given from it, which keeps
// its own copy of them) both hold, under the same column names: what is billed, how often and
// on which day, and the penalty its debits bear. Each table's row type holds them as one part.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <optional>
#include <string>

namespace brendok {

class Statement;

struct ChargeTerms {
    RecordId charge;                     // IDCON; blank in old data stays blank
    std::string name;                    // DENUM: the charge's, and its debits'
    Money amount;                        // RATA
    int billingDay = 0;                  // ZIUAIMP: the day of the month debits are dated
    int periodMonths = 0;                // PERLUNI: 0 for a one-off charge
    std::optional<Money> penaltyPercent; // PENAL; a blank one stays blank where it is copied
    std::string penaltyPer;              // PENALPE: "luna" per started month, "zi" per day
    int penaltyDelay = 0;                // PENALDELA: units of PENALDELAP after the debit's day
    std::string penaltyDelayUnit;        // PENALDELAP: "ziua" or "luna"
    std::string penaltyCapped;           // MAXSOLD: "X" the penalty never exceeds what is owed
    int startDay = 0;                    // DATASTART, day number; 0 for none
    int stopDay = 0;                     // DATASTOP, day number; 0 for none

    // PENAL, 0 when blank.
    Money penaltyPercentOrZero() const { return penaltyPercent.value_or(Money()); }

    friend bool operator==(const ChargeTerms&, const ChargeTerms&) = default;
};

// The result columns of the terms, in the order the terms are declared, for the row types
// that read them (each at its own table's positions).
struct ChargeTermsAt {
    int charge, name, amount, billingDay, periodMonths, penaltyPercent, penaltyPer, penaltyDelay,
        penaltyDelayUnit, penaltyCapped, startDay, stopDay;
};

ChargeTerms ReadChargeTerms(const Statement& s, const ChargeTermsAt& at);

} // namespace brendok
