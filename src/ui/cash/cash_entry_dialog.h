// The entry dialog of the cash register: the document, its date, the amount and what it stands
// for, of a payment out of the desk or of a receipt that belongs to no subscriber.
#pragma once

#include "cash/cash_entries.h"
#include "ui/app_context.h"

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace brendok {

class NumericEdit;

class CashEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CashEntryDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Empties the fields for a new entry of `kind` dated `day` and offers `types` as document
    // types, the first one chosen.
    void prepare(CashEntryKind kind, int day, const std::vector<std::string>& types);
    // prepare(), then shows the dialog modally. True when the entry was confirmed: entry().
    bool AskEntry(CashEntryKind kind, int day, const std::vector<std::string>& types);

    // The confirmed entry, its texts as they stood when "&Adauga" was pressed; AddCashEntry
    // cleans them as the dialog showed them cleaned.
    const CashEntry& entry() const { return m_entry; }

    // MemoBut "&Adauga": cleans the texts in their fields, then confirms unless the amount is
    // not above 0 or the document type is empty (a balloon says which).
    void memorize();

private:
    void buildControls();

    AppContext& m_ctx;
    CashEntryKind m_kind = CashEntryKind::Payment;
    CashEntry m_entry;
    QComboBox* m_docJus = nullptr;
    QLineEdit* m_docSeria = nullptr;
    NumericEdit* m_docNr = nullptr;
    QDateEdit* m_docData = nullptr;
    NumericEdit* m_suma = nullptr;
    QLineEdit* m_reprez = nullptr;
};

} // namespace brendok
