// Reading and writing rows of DebiteArh.
#include "store/archived_balance_row.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/row_sql.h"

namespace brendok {

// Converts rows of DebiteArh to ArchivedBalanceRow and back, with the enum's order shared by the
// select list, the reader and the INSERT. The check catches a missing name, not a misplaced one.
static_assert(kArchivedBalanceColumns.size() ==
              static_cast<std::size_t>(ArchivedBalanceColumn::Balance) + 1);

std::string ArchivedBalanceColumnList() {
    return ColumnList(kArchivedBalanceColumns);
}

// No offset is taken, so these columns must come first in the query.
ArchivedBalanceRow ReadArchivedBalanceRow(const Statement& s) {
    ArchivedBalanceRow r;
    r.document = IdAt(s, ResultOf(ArchivedBalanceColumn::Document));
    r.debit = IdAt(s, ResultOf(ArchivedBalanceColumn::Debit));
    r.subscriber = IdAt(s, ResultOf(ArchivedBalanceColumn::Subscriber));
    r.balance = MoneyAt(s, ResultOf(ArchivedBalanceColumn::Balance));
    return r;
}

std::string ArchivedBalanceInsertSql() {
    return InsertSql("DebiteArh", kArchivedBalanceColumns);
}

// The order is that of ArchivedBalanceColumn.
std::vector<SqlValue> ArchivedBalanceValues(const ArchivedBalanceRow& r) {
    return {r.document, r.debit, r.subscriber, r.balance.text()};
}

} // namespace brendok
