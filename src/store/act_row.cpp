// Reading and writing rows of Urmarire.
#include "store/act_row.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/row_sql.h"

namespace brendok {

// Converts rows of Urmarire to ActRow and back. The select list, the reader and the INSERT all
// follow the order of kActColumns, which must match ActColumn name for name. This check compares
// only the number of names, so two swapped names would still compile.
static_assert(kActColumns.size() == static_cast<std::size_t>(ActColumn::Campaign) + 1);

std::string ActColumnList(std::string_view table) {
    return ColumnList(kActColumns, table);
}

// Each position is the column's place in ActColumn shifted by `first`, so a joined query can put
// other columns before the act's.
ActRow ReadActRow(const Statement& s, int first) {
    const auto at = [first](ActColumn column) { return ResultOf(column, first); };
    ActRow r;
    r.id = IdAt(s, at(ActColumn::Id));
    r.subscriber = IdAt(s, at(ActColumn::Subscriber));
    r.kind = s.text(at(ActColumn::Kind));
    r.number = s.text(at(ActColumn::Number));
    // UDATA and DATAPRIM hold ISO text and are converted to day numbers here, while DATACON
    // already holds a number. Text that is not a date gives day 0.
    r.day = DayNumberFromIso(s.text(at(ActColumn::Day)));
    r.name = s.text(at(ActColumn::Name));
    r.locality = s.text(at(ActColumn::Locality));
    r.street = s.text(at(ActColumn::Street));
    r.streetNumber = s.text(at(ActColumn::StreetNumber));
    r.roll = s.text(at(ActColumn::Roll));
    r.personalCode = s.text(at(ActColumn::PersonalCode));
    r.contract = s.text(at(ActColumn::Contract));
    r.contractDay = WholeAt(s, at(ActColumn::ContractDay));
    r.debt = MoneyAt(s, at(ActColumn::Debt));
    r.penalty = MoneyAt(s, at(ActColumn::Penalty));
    r.total = MoneyAt(s, at(ActColumn::Total));
    r.deliveredDay = DayNumberFromIso(s.text(at(ActColumn::DeliveredDay)));
    r.campaign = WholeAt(s, at(ActColumn::Campaign));
    return r;
}

std::string ActInsertSql() {
    return InsertSql("Urmarire", kActColumns);
}

// The values are bound by position, so this list must keep the order of ActColumn. Day 0 is
// written as empty text, which ReadActRow turns back into 0.
std::vector<SqlValue> ActValues(const ActRow& r) {
    return {r.id,
            r.subscriber,
            r.kind,
            r.number,
            IsoDate(r.day),
            r.name,
            r.locality,
            r.street,
            r.streetNumber,
            r.roll,
            r.personalCode,
            r.contract,
            r.contractDay,
            r.debt.text(),
            r.penalty.text(),
            r.total.text(),
            IsoDate(r.deliveredDay),
            r.campaign};
}

void InsertAct(Database& db, const ActRow& row) {
    db.exec(ActInsertSql(), ActValues(row));
}

} // namespace brendok
