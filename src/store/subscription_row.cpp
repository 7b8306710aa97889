// Reading and writing rows of AbOm.
#include "store/subscription_row.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/row_sql.h"

namespace brendok {

// Carries subscriptions between SubscriptionRow and the AbOm table, in the order set by
// SubscriptionColumn. Reading hands the charge's columns to ReadChargeTerms, and writing spreads
// the same terms out again between the identifiers and the last billed month. The check compares
// counts and says nothing about order.
static_assert(kSubscriptionColumns.size() ==
              static_cast<std::size_t>(SubscriptionColumn::LastBilledMonth) + 1);

std::string SubscriptionColumnList(std::string_view table) {
    return ColumnList(kSubscriptionColumns, table);
}

SubscriptionRow ReadSubscriptionRow(const Statement& s, int first) {
    using C = SubscriptionColumn;
    const auto at = [first](C column) { return ResultOf(column, first); };
    SubscriptionRow r;
    r.id = IdAt(s, at(C::Id));
    r.subscriber = IdAt(s, at(C::Subscriber));
    // The terms fill the stretch from Charge to StopDay, results 2 to 13 when `first` is 0.
    // Positions are passed one by one, so their order here must match what ReadChargeTerms takes;
    // a swap of two would still compile.
    r.terms = ReadChargeTerms(s, {at(C::Charge), at(C::Name), at(C::Amount), at(C::BillingDay),
                                  at(C::PeriodMonths), at(C::PenaltyPercent), at(C::PenaltyPer),
                                  at(C::PenaltyDelay), at(C::PenaltyDelayUnit),
                                  at(C::PenaltyCapped), at(C::StartDay), at(C::StopDay)});
    r.lastBilledMonth = WholeAt(s, at(C::LastBilledMonth));
    return r;
}

std::string SubscriptionInsertSql() {
    return InsertSql("AbOm", kSubscriptionColumns);
}

std::vector<SqlValue> SubscriptionValues(const SubscriptionRow& r) {
    const ChargeTerms& t = r.terms;
    // Must follow SubscriptionColumn, as the INSERT lists its columns in that order. The amount is
    // bound as its decimal text, while the penalty percent goes through OptionalMoneyValue because
    // PENAL may be blank.
    return {r.id,
            r.subscriber,
            t.charge,
            t.name,
            t.amount.text(),
            t.billingDay,
            t.periodMonths,
            OptionalMoneyValue(t.penaltyPercent),
            t.penaltyPer,
            t.penaltyDelay,
            t.penaltyDelayUnit,
            t.penaltyCapped,
            t.startDay,
            t.stopDay,
            r.lastBilledMonth};
}

void InsertSubscription(Database& db, const SubscriptionRow& row) {
    db.exec(SubscriptionInsertSql(), SubscriptionValues(row));
}

} // namespace brendok
