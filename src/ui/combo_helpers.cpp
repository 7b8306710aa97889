// Drop-down lists from the tables.
#include "ui/combo_helpers.h"

#include "engine/database.h"
#include "ui/widget_text.h"

#include <QComboBox>

namespace brendok {

namespace {

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

// Only the table name is quoted; column and condition enter the SQL as written and must be valid
// fragments. Items are appended to what the list already holds.
void FillComboDistinct(QComboBox* combo, Database& db, const std::string& table,
                       const std::string& condition, const std::string& column) {
    std::string sql = "SELECT DISTINCT " + column + " FROM " + QuoteSqlIdentifier(table);
    if (!IsBlank(condition))
        sql += " WHERE " + condition;
    sql += " ORDER BY " + column + " COLLATE RO";
    Statement s = db.prepare(sql);
    while (s.step()) {
        // NULL is read as an empty text and skipped like the other blank values.
        const std::string value = s.isNull(0) ? std::string() : s.text(0);
        if (!IsBlank(value))
            combo->addItem(Q(value));
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Without an exact, case-sensitive match findText() returns -1, which clears the selection.
void SelectComboText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace brendok
