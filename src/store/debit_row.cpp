// Reading and writing rows of Debite.
#include "store/debit_row.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/row_sql.h"

namespace brendok {

// The last enumerator's value plus one is the number of columns, so a column added to only one of
// the two lists stops the build. Only the count is checked: names in a different order would still
// compile.
static_assert(kDebitColumns.size() == static_cast<std::size_t>(DebitColumn::PenaltyCapped) + 1);

std::string DebitColumnList(std::string_view table) {
    return ColumnList(kDebitColumns, table);
}

DebitRow ReadDebitRow(const Statement& s, int first) {
    // Adding `first` lets the row be read from the middle of a wider result, such as a join that
    // selects other columns before it.
    const auto at = [first](DebitColumn column) { return ResultOf(column, first); };
    DebitRow r;
    r.id = IdAt(s, at(DebitColumn::Id));
    r.subscription = IdAt(s, at(DebitColumn::Subscription));
    r.subscriber = IdAt(s, at(DebitColumn::Subscriber));
    r.charge = IdAt(s, at(DebitColumn::Charge));
    r.day = WholeAt(s, at(DebitColumn::Day));
    r.month = WholeAt(s, at(DebitColumn::Month));
    r.name = s.text(at(DebitColumn::Name));
    r.amount = MoneyAt(s, at(DebitColumn::Amount));
    r.balance = MoneyAt(s, at(DebitColumn::Balance));
    // MoneyAt would read a NULL percent as 0, and writing the row back would then store 0 where
    // the table had a blank.
    r.penaltyPercent = OptionalMoneyAt(s, at(DebitColumn::PenaltyPercent));
    r.penaltyPer = s.text(at(DebitColumn::PenaltyPer));
    r.penaltyFrom = WholeAt(s, at(DebitColumn::PenaltyFrom));
    r.penaltyCapped = s.text(at(DebitColumn::PenaltyCapped));
    return r;
}

std::string DebitInsertSql() {
    return InsertSql("Debite", kDebitColumns);
}

std::vector<SqlValue> DebitValues(const DebitRow& r) {
    // Values are bound by position, so they must follow kDebitColumns. Swapping amount and balance
    // would compile, as both are decimal text, and would store each in the other's column.
    return {r.id,
            r.subscription,
            r.subscriber,
            r.charge,
            r.day,
            r.month,
            r.name,
            r.amount.text(),
            r.balance.text(),
            OptionalMoneyValue(r.penaltyPercent),
            r.penaltyPer,
            r.penaltyFrom,
            r.penaltyCapped};
}

void InsertDebit(Database& db, const DebitRow& row) {
    db.exec(DebitInsertSql(), DebitValues(row));
}

} // namespace brendok
