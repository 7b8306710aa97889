// The amount dialog: the amount (and, for a new debit, the date) of a debit or subscription the
// operator adds or changes by hand. One dialog serves the whole run, so an amount the caller does
// not set stays as it was typed at the previous use.
#pragma once

#include "store/money.h"
#include "ui/app_context.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace brendok {

class NumericEdit;

class AmountDialog : public QDialog {
    Q_OBJECT
public:
    explicit AmountDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Shows the dialog modally under `caption`; the date can be changed only when `dateAllowed`.
    // True when the amount was saved.
    bool AskAmount(const QString& caption, bool dateAllowed);

    // DataDeb as a day number.
    void setDate(int dayNumber);
    int date() const;
    // The value of Rata, exact to the cent.
    void setAmount(Money amount);
    Money amount() const;

    // MemoBut: writes the amount back in its shortest form and saves; an amount of 0 only after
    // the operator confirms it.
    void memorize();

private:
    AppContext& m_ctx;
    QLabel* m_descr = nullptr;
    QDateEdit* m_dataDeb = nullptr;
    NumericEdit* m_rata = nullptr;
};

} // namespace brendok
