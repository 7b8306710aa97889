// Penalty arithmetic in integers: the rate in hundredths of a percent, amounts in cents.
#include "billing/penalties.h"

#include "engine/database.h"
#include "store/debit_row.h"
#include "store/workspace.h"

#include <cstdlib>

namespace brendok {

namespace {

using Wide = __int128;

// Floor division for a positive divisor.
Wide FloorDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Whole months between two days: the day span divided by 30.4375 (= 487 / 16), truncated.
std::int64_t WholeMonths(int from, int to) {
    return static_cast<std::int64_t>(std::abs(to - from)) * 16 / 487;
}

} // namespace

std::int64_t PenaltyAmount(std::string_view penaltyUnit, std::string_view capped, int penaltyFrom,
                           std::int64_t ratePercentHundredths, Money amount, int day) {
    // Without a penalty date (a blank in old data) there is nothing to count from.
    if (amount.cents() <= 0 || ratePercentHundredths == 0 || penaltyFrom <= 0 || penaltyFrom >= day)
        return 0;
    const std::int64_t n = penaltyUnit == "luna" ? WholeMonths(penaltyFrom, day) + 1
                                                 : static_cast<std::int64_t>(day) - penaltyFrom + 1;
    // p = rate% x amount x n / 100 lei = rate(hundredths) x cents x n / 10^6 lei.
    constexpr Wide kMillion = 1000000;
    Wide p = Wide{ratePercentHundredths} * amount.cents() * n;
    const Wide cap = Wide{amount.cents()} * 10000; // the amount, in the same millionths
    if (capped == "X" && cap < p)
        p = cap;
    return static_cast<std::int64_t>(FloorDiv(p + kMillion / 2, kMillion));
}

void TotalsReckoning::add(Money balance, std::string_view penaltyUnit, std::string_view capped,
                          int penaltyFrom, std::int64_t ratePercentHundredths) {
    Totals& t = m_sum;
    if (balance.cents() < 0) {
        t.advance -= balance;
    } else if (balance <= t.advance) {
        t.advance -= balance;
    } else {
        const Money rest = balance - t.advance;
        t.debt += rest;
        t.penalties +=
            PenaltyAmount(penaltyUnit, capped, penaltyFrom, ratePercentHundredths, rest, m_day);
        t.advance = Money();
    }
}

Totals TotalsReckoning::totals() const {
    Totals t = m_sum;
    t.total = Money::FromLei(t.penalties) + t.debt - t.advance;
    return t;
}

Totals ComputeTotals(Workspace& ws, RecordId idab, int day) {
    Statement debits = ws.db().prepare("SELECT " + DebitColumnList() +
                                       " FROM Debite WHERE IDAB = ? AND SOLD <> 0 "
                                       "ORDER BY DATADEB, IDDEB");
    debits.bind(1, idab);
    TotalsReckoning reckoning(day);
    while (debits.step()) {
        const DebitRow debit = ReadDebitRow(debits);
        reckoning.add(debit.balance, debit.penaltyPer, debit.penaltyCapped, debit.penaltyFrom,
                      debit.penaltyPercent.value_or(Money()).cents());
    }
    return reckoning.totals();
}

} // namespace brendok
