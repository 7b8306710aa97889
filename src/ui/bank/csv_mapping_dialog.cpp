/*
 * Asks the user how a bank's CSV file is laid out and returns the answer as a CsvMapping.
 * AskMapping runs the dialog; its save button goes through save(), which accepts only when the
 * bank's name, the date column and the amount column are given. Only then does mapping() read the
 * fields, so callers of AskMapping never receive a mapping without these three.
 */
#include "ui/bank/csv_mapping_dialog.h"

#include "ui/capitals.h"
#include "ui/key_navigation.h"
#include "ui/prompter.h"
#include "ui/widget_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brendok {

namespace {

// What the separator list shows for the tab, which cannot be seen.
const QString kTab = "Tab";

} // namespace

// Makes a column-number box in which 0, shown as "-", means that the file has no such column;
// save() relies on that 0 to find missing columns.
QSpinBox* CsvMappingDialog::column(const char* name) {
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(0, 99);
    box->setSpecialValueText("-");
    return box;
}

CsvMappingDialog::CsvMappingDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName("BancaNouaF");
    setWindowTitle("Banca noua");
    m_name = new QLineEdit(this);
    m_name->setObjectName("Banca");
    TypeInCapitals(m_name);
    m_separator = new QComboBox(this);
    m_separator->setObjectName("Separator");
    m_separator->addItems({";", ",", kTab, "|"});
    m_decimalComma = new QCheckBox("Virgula zecimala (1.234,50)", this);
    m_decimalComma->setObjectName("VirgulaZecimala");
    m_decimalComma->setChecked(true);
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName("Codificare");
    // An encoding outside the list can be typed in; mapping() passes it on trimmed but otherwise
    // as written.
    m_encoding->setEditable(true);
    m_encoding->addItems({"UTF-8", "CP1250", "ISO-8859-2"});
    m_dateFormat = new QLineEdit("dd.MM.yyyy", this);
    m_dateFormat->setObjectName("FormatData");
    m_headerLines = new QSpinBox(this);
    m_headerLines->setObjectName("LiniiAntet");
    m_headerLines->setRange(0, 50);
    // These starting values describe a file with one header line, semicolons and decimal commas;
    // the column boxes all start at 0.
    m_headerLines->setValue(1);
    m_date = column("ColData");
    m_amount = column("ColSuma");
    m_payerName = column("ColPlatitor");
    m_payerIban = column("ColIban");
    m_details = column("ColDetalii");
    m_reference = column("ColReferinta");

    auto* form = new QFormLayout;
    form->addRow("Banca", m_name);
    form->addRow("Separator", m_separator);
    form->addRow(QString(), m_decimalComma);
    form->addRow("Codificare", m_encoding);
    form->addRow("Format data", m_dateFormat);
    form->addRow("Linii de antet", m_headerLines);
    form->addRow("Coloana data", m_date);
    form->addRow("Coloana suma", m_amount);
    form->addRow("Coloana platitor", m_payerName);
    form->addRow("Coloana IBAN platitor", m_payerIban);
    form->addRow("Coloana detalii", m_details);
    form->addRow("Coloana referinta", m_reference);

    QPushButton* save = NamedButton(this, "SalveazaB", "&Salveaza");
    QPushButton* cancel = NamedButton(this, "RenuntaB", "&Renunta");
    connect(save, &QPushButton::clicked, this, &CsvMappingDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    InstallEnterEscNavigation(this);
}

// Empty when the dialog is cancelled or closed. The fields are not reset here, so a second call on
// the same dialog shows what was entered before.
std::optional<CsvMapping> CsvMappingDialog::AskMapping() {
    m_name->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return mapping();
}

CsvMapping CsvMappingDialog::mapping() const {
    CsvMapping m;
    m.name = m_name->text().trimmed().toStdString();
    const QString separator = m_separator->currentText();
    // The tab is listed by its name, so it has to be translated back; taking the first character
    // would give "T". The other entries are a single character, and the list cannot be edited and
    // starts with an entry selected, so at(0) has something to read.
    m.separator = separator == kTab ? '\t' : separator.at(0).toLatin1();
    m.decimalComma = m_decimalComma->isChecked();
    m.encoding = m_encoding->currentText().trimmed().toStdString();
    m.dateFormat = m_dateFormat->text().trimmed().toStdString();
    m.headerLines = m_headerLines->value();
    m.date = m_date->value();
    m.amount = m_amount->value();
    m.payerName = m_payerName->value();
    m.payerIban = m_payerIban->value();
    m.details = m_details->value();
    m.reference = m_reference->value();
    return m;
}

// Reports the first missing value, handing over the field concerned, and returns without closing
// the dialog, so the rest of the input is kept. The name is tested trimmed, as mapping() stores
// it, so spaces alone do not count. Payer, IBAN, details and reference may stay at 0.
void CsvMappingDialog::save() {
    if (m_name->text().trimmed().isEmpty()) {
        m_prompter.ShowProblem("Scrieti numele bancii", m_name);
        return;
    }
    if (m_date->value() == 0) {
        m_prompter.ShowProblem("Scrieti coloana datei", m_date);
        return;
    }
    if (m_amount->value() == 0) {
        m_prompter.ShowProblem("Scrieti coloana sumei", m_amount);
        return;
    }
    accept();
}

} // namespace brendok
