// Reading and writing rows of DetChit.
#include "store/document_line_row.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/row_sql.h"

namespace brendok {

// A column added to the enum but not to the name list, or the other way round, fails here. The
// order of the two lists is not checked and has to be kept by hand.
static_assert(kDocumentLineColumns.size() ==
              static_cast<std::size_t>(DocumentLineColumn::Current) + 1);

std::string DocumentLineColumnList(std::string_view table) {
    return ColumnList(kDocumentLineColumns, table);
}

DocumentLineRow ReadDocumentLineRow(const Statement& s, int first) {
    // Every read goes through the enum, so the assignments below may stand in any order; only the
    // enum and the name list must agree.
    const auto at = [first](DocumentLineColumn column) { return ResultOf(column, first); };
    DocumentLineRow r;
    r.id = IdAt(s, at(DocumentLineColumn::Id));
    r.document = IdAt(s, at(DocumentLineColumn::Document));
    r.debit = IdAt(s, at(DocumentLineColumn::Debit));
    r.subscription = IdAt(s, at(DocumentLineColumn::Subscription));
    r.subscriber = IdAt(s, at(DocumentLineColumn::Subscriber));
    r.name = s.text(at(DocumentLineColumn::Name));
    r.arrears = MoneyAt(s, at(DocumentLineColumn::Arrears));
    r.penalty = MoneyAt(s, at(DocumentLineColumn::Penalty));
    r.current = MoneyAt(s, at(DocumentLineColumn::Current));
    return r;
}

std::string DocumentLineInsertSql() {
    return InsertSql("DetChit", kDocumentLineColumns);
}

std::vector<SqlValue> DocumentLineValues(const DocumentLineRow& r) {
    // Here the order does matter: the values carry no names and must follow kDocumentLineColumns.
    // The three sums at the end are all text, so a swap among them would raise no error.
    return {r.id,   r.document,       r.debit,          r.subscription,  r.subscriber,
            r.name, r.arrears.text(), r.penalty.text(), r.current.text()};
}

} // namespace brendok
