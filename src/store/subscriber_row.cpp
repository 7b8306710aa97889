// Reading and writing rows of Abonat.
#include "store/subscriber_row.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/row_sql.h"

namespace brendok {

// Carries subscribers between SubscriberRow and the Abonat table. The order of SubscriberColumn
// ties everything together: the column names, the positions read from a result, and the values
// bound to an INSERT or picked out for an UPDATE all follow it. This check compares the number of
// names with the enum's last member, so it catches a forgotten column but not two that have
// changed places.
static_assert(kSubscriberColumns.size() ==
              static_cast<std::size_t>(SubscriberColumn::MoreNotes) + 1);

namespace {

const char* NameOf(SubscriberColumn column) {
    return kSubscriberColumns[static_cast<std::size_t>(column)];
}

// The columns an edit changes, in the order UpdateSubscriber binds them.
constexpr SubscriberColumn kEdited[] = {
    SubscriberColumn::Name,         SubscriberColumn::PersonType,  SubscriberColumn::PersonalCode,
    SubscriberColumn::Roll,         SubscriberColumn::Locality,    SubscriberColumn::Street,
    SubscriberColumn::StreetNumber, SubscriberColumn::ExemptUntil, SubscriberColumn::LeavingDay,
    SubscriberColumn::Persons,      SubscriberColumn::Contract,    SubscriberColumn::ContractDay,
    SubscriberColumn::Notes,        SubscriberColumn::MoreNotes};

} // namespace

std::string SubscriberColumnList(std::string_view table) {
    return ColumnList(kSubscriberColumns, table);
}

SubscriberRow ReadSubscriberRow(const Statement& s, int first) {
    // Positions are counted from `first`, so a joined query can put other columns ahead of the
    // subscriber's. With first = 2, the name, third in the list, is result 4.
    const auto at = [first](SubscriberColumn column) { return ResultOf(column, first); };
    SubscriberRow r;
    r.id = IdAt(s, at(SubscriberColumn::Id));
    r.personType = s.text(at(SubscriberColumn::PersonType));
    r.name = s.text(at(SubscriberColumn::Name));
    r.roll = s.text(at(SubscriberColumn::Roll));
    r.personalCode = s.text(at(SubscriberColumn::PersonalCode));
    r.locality = s.text(at(SubscriberColumn::Locality));
    r.street = s.text(at(SubscriberColumn::Street));
    r.streetNumber = s.text(at(SubscriberColumn::StreetNumber));
    r.entryDay = WholeAt(s, at(SubscriberColumn::EntryDay));
    r.leavingDay = WholeAt(s, at(SubscriberColumn::LeavingDay));
    r.exemptUntil = WholeAt(s, at(SubscriberColumn::ExemptUntil));
    r.persons = WholeAt(s, at(SubscriberColumn::Persons));
    r.contract = s.text(at(SubscriberColumn::Contract));
    const int contractDay = at(SubscriberColumn::ContractDay);
    // WholeAt turns a blank into 0, so the blank has to be noticed beforehand to leave contractDay
    // unset.
    if (!s.isNull(contractDay))
        r.contractDay = WholeAt(s, contractDay);
    r.notes = s.text(at(SubscriberColumn::Notes));
    r.moreNotes = s.text(at(SubscriberColumn::MoreNotes));
    return r;
}

std::string SubscriberInsertSql() {
    return InsertSql("Abonat", kSubscriberColumns);
}

std::vector<SqlValue> SubscriberValues(const SubscriberRow& r) {
    // The order must be that of SubscriberColumn. Most of these values are text, so two swapped
    // ones would compile and be stored in each other's columns. An unset contract day becomes an
    // empty SqlValue, which keeps the column blank rather than 0.
    return {r.id,           r.personType,
            r.name,         r.roll,
            r.personalCode, r.locality,
            r.street,       r.streetNumber,
            r.entryDay,     r.leavingDay,
            r.exemptUntil,  r.persons,
            r.contract,     r.contractDay ? SqlValue(*r.contractDay) : SqlValue(),
            r.notes,        r.moreNotes};
}

void InsertSubscriber(Database& db, const SubscriberRow& row) {
    db.exec(SubscriberInsertSql(), SubscriberValues(row));
}

void UpdateSubscriber(Database& db, const SubscriberRow& row) {
    const std::vector<SqlValue> all = SubscriberValues(row);
    std::string sql = "UPDATE Abonat SET ";
    std::vector<SqlValue> values;
    for (const SubscriberColumn column : kEdited) {
        // `values` is empty just in the first round, since it grows after this line; that gives
        // "NUME = ?, TIPPF = ?" with no leading comma. Name and value are added in the same round,
        // which keeps placeholders and parameters aligned.
        sql.append(values.empty() ? "" : ", ").append(NameOf(column)).append(" = ?");
        // kEdited has its own order, so the value is fetched by the column's place in the full
        // row, not by the loop's count.
        values.push_back(all[static_cast<std::size_t>(column)]);
    }
    sql.append(" WHERE ").append(NameOf(SubscriberColumn::Id)).append(" = ?");
    // Bound last because its placeholder stands in the WHERE clause, fifteenth after the fourteen
    // edited columns.
    values.push_back(row.id);
    db.exec(sql, values);
}

} // namespace brendok
