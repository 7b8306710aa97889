// Penalties are never stored: each open debit's penalty is computed for a given day from the
// terms it carries. Amounts are exact (cents); a penalty is whole lei, halves rounded up.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <cstdint>
#include <string_view>

namespace brendok {

class Workspace;

// The penalty in whole lei of `amount` owed on a debit with these terms, at `day`.
//   penaltyUnit: "luna" per started month, anything else per day (both ends counted);
//   capped: "X" when the penalty never exceeds the amount;
//   penaltyFrom: day number after which penalties run;
//   ratePercent: PENAL in hundredths of a percent (2.5 % is 250); 0 bears no penalty.
// 0 unless amount > 0, the rate is not 0 and penaltyFrom is before `day`.
std::int64_t PenaltyAmount(std::string_view penaltyUnit, std::string_view capped, int penaltyFrom,
                           std::int64_t ratePercentHundredths, Money amount, int day);

struct Totals {
    Money debt;                 // still owed on the debits
    std::int64_t penalties = 0; // whole lei
    Money advance;              // paid in advance and not yet used
    Money total;                // penalties + debt - advance; may be negative
};

// The register's reckoning of a subscriber's open debits at `day`, fed in the order of their
// due day and identifier: an advance (a negative balance) covers only the debits after it.
class TotalsReckoning {
public:
    explicit TotalsReckoning(int day) : m_day(day) {}
    void add(Money balance, std::string_view penaltyUnit, std::string_view capped, int penaltyFrom,
             std::int64_t ratePercentHundredths);
    Totals totals() const;

private:
    int m_day;
    Totals m_sum;
};

// The outstanding totals of one subscriber at `day`, over its debits with SOLD <> 0 in the
// order of their due day and identifier. An advance covers only the debits after it.
Totals ComputeTotals(Workspace& ws, RecordId idab, int day);

} // namespace brendok
