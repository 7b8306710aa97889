// "Banca noua": how a bank's CSV export is read — its separator, decimal mark, encoding, date
// format, the lines before the first entry and the column of each field — saved under the
// bank's name for every later statement of that bank.
#pragma once

#include "bank/statement.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace brendok {

class Prompter;

class CsvMappingDialog : public QDialog {
    Q_OBJECT
public:
    CsvMappingDialog(Prompter& prompter, QWidget* parent = nullptr);

    // The mapping the clerk filled in, once "&Salveaza" accepted it; nothing when cancelled.
    std::optional<CsvMapping> AskMapping();

    // "&Salveaza": refuses a mapping without a name, a date or an amount column.
    void save();
    CsvMapping mapping() const;

private:
    QSpinBox* column(const char* name);

    Prompter& m_prompter;
    QLineEdit* m_name = nullptr;
    QComboBox* m_separator = nullptr;
    QCheckBox* m_decimalComma = nullptr;
    QComboBox* m_encoding = nullptr;
    QLineEdit* m_dateFormat = nullptr;
    QSpinBox* m_headerLines = nullptr;
    QSpinBox* m_date = nullptr;
    QSpinBox* m_amount = nullptr;
    QSpinBox* m_payerName = nullptr;
    QSpinBox* m_payerIban = nullptr;
    QSpinBox* m_details = nullptr;
    QSpinBox* m_reference = nullptr;
};

} // namespace brendok
