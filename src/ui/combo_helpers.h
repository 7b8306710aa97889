// Filling and selecting drop-down lists from the tables.
#pragma once

#include <QString>
#include <string>

class QComboBox;

namespace brendok {

class Database;

// Adds the distinct non-blank values of `column` in `table` (rows matching `condition` when
// it is not blank), in Romanian alphabetical order and with the letters a person reads, after the
// entries the list already has, then selects the first entry. `table`, `condition` and `column` are
// pieces of SQL written by the program: never pass typed text in them.
void FillComboDistinct(QComboBox* combo, Database& db, const std::string& table,
                       const std::string& condition, const std::string& column);

// Selects the entry whose text equals `text`; none is selected when there is no such entry.
void SelectComboText(QComboBox* combo, const QString& text);

} // namespace brendok
