// Reading and writing rows of Chitante.
#include "store/document_row.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/row_sql.h"

#include <charconv>

namespace brendok {

// Ties the length of the name list to the enum, whose last member must stay Paid or be replaced
// here. A new column also needs its line in ReadDocumentRow and its place in DocumentValues, which
// this check does not cover.
static_assert(kDocumentColumns.size() == static_cast<std::size_t>(DocumentColumn::Paid) + 1);

std::int64_t DocumentRow::numberValue() const {
    std::int64_t value = 0;
    // from_chars leaves `value` untouched when it finds no leading digits or the number overflows,
    // so 0 comes back in those cases as well as for blank text. It stops at the first other
    // character: "12A" gives 12.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

std::string DocumentColumnList(std::string_view table) {
    return ColumnList(kDocumentColumns, table);
}

DocumentRow ReadDocumentRow(const Statement& s, int first) {
    const auto at = [first](DocumentColumn column) { return ResultOf(column, first); };
    DocumentRow r;
    r.id = IdAt(s, at(DocumentColumn::Id));
    r.subscriber = IdAt(s, at(DocumentColumn::Subscriber));
    r.cancelled = s.text(at(DocumentColumn::Cancelled));
    r.kind = s.text(at(DocumentColumn::Kind));
    r.series = s.text(at(DocumentColumn::Series));
    // Kept as text so that a blank number stays distinct from 0; numberValue converts it when a
    // number is needed.
    r.number = s.text(at(DocumentColumn::Number));
    r.day = WholeAt(s, at(DocumentColumn::Day));
    r.name = s.text(at(DocumentColumn::Name));
    r.personalCode = s.text(at(DocumentColumn::PersonalCode));
    r.roll = s.text(at(DocumentColumn::Roll));
    r.street = s.text(at(DocumentColumn::Street));
    r.streetNumber = s.text(at(DocumentColumn::StreetNumber));
    r.payer = s.text(at(DocumentColumn::Payer));
    r.representative = s.text(at(DocumentColumn::Representative));
    r.collected = MoneyAt(s, at(DocumentColumn::Collected));
    r.paid = MoneyAt(s, at(DocumentColumn::Paid));
    return r;
}

std::string DocumentInsertSql() {
    return InsertSql("Chitante", kDocumentColumns);
}

std::vector<SqlValue> DocumentValues(const DocumentRow& r) {
    // The order is that of kDocumentColumns, as the INSERT binds by position. Most values are
    // text, so one out of place would land in a neighbouring column without an error.
    return {r.id,    r.subscriber,     r.cancelled,        r.kind,       r.series, r.number,
            r.day,   r.name,           r.personalCode,     r.roll,       r.street, r.streetNumber,
            r.payer, r.representative, r.collected.text(), r.paid.text()};
}

void InsertDocument(Database& db, const DocumentRow& row) {
    db.exec(DocumentInsertSql(), DocumentValues(row));
}

} // namespace brendok
