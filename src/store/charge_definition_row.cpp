// Reading and writing rows of DefCont.
#include "store/charge_definition_row.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/row_sql.h"

namespace brendok {

// Converts rows of DefCont to ChargeDefinitionRow and back. The billing terms are read by
// ReadChargeTerms, and the fields only this table has are read here. The column names, the enum
// and the value list must share one order, of which this check proves only the length.
static_assert(kChargeDefinitionColumns.size() ==
              static_cast<std::size_t>(ChargeDefinitionColumn::StopDay) + 1);

std::string ChargeDefinitionColumnList(std::string_view table) {
    return ColumnList(kChargeDefinitionColumns, table);
}

ChargeDefinitionRow ReadChargeDefinitionRow(const Statement& s, int first) {
    using C = ChargeDefinitionColumn;
    const auto at = [first](C column) { return ResultOf(column, first); };
    ChargeDefinitionRow r;
    // The positions fill ChargeTermsAt in the order its fields are declared. They are all plain
    // ints, so a swapped pair would compile and put values in the wrong fields.
    r.terms = ReadChargeTerms(s, {at(C::Charge), at(C::Name), at(C::Amount), at(C::BillingDay),
                                  at(C::PeriodMonths), at(C::PenaltyPercent), at(C::PenaltyPer),
                                  at(C::PenaltyDelay), at(C::PenaltyDelayUnit),
                                  at(C::PenaltyCapped), at(C::StartDay), at(C::StopDay)});
    r.fixedPrice = s.text(at(C::FixedPrice));
    r.personsBandSet = s.text(at(C::PersonsBandSet));
    r.minPersons = WholeAt(s, at(C::MinPersons));
    r.maxPersons = WholeAt(s, at(C::MaxPersons));
    return r;
}

std::string ChargeDefinitionInsertSql() {
    return InsertSql("DefCont", kChargeDefinitionColumns);
}

// The order is the table's, not that of ChargeTerms: the price and persons fields sit between the
// terms.
std::vector<SqlValue> ChargeDefinitionValues(const ChargeDefinitionRow& r) {
    const ChargeTerms& t = r.terms;
    // PENAL goes through OptionalMoneyValue because it may be blank, unlike RATA, which is written
    // as text.
    return {t.charge,           t.name,
            t.amount.text(),    r.fixedPrice,
            r.personsBandSet,   t.billingDay,
            t.periodMonths,     r.minPersons,
            r.maxPersons,       OptionalMoneyValue(t.penaltyPercent),
            t.penaltyPer,       t.penaltyDelay,
            t.penaltyDelayUnit, t.penaltyCapped,
            t.startDay,         t.stopDay};
}

void InsertChargeDefinition(Database& db, const ChargeDefinitionRow& row) {
    db.exec(ChargeDefinitionInsertSql(), ChargeDefinitionValues(row));
}

} // namespace brendok
