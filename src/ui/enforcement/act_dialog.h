// The act dialog: the kind, number and date of an enforcement act, with the subscriber and the
// amounts owed shown for reference. One dialog serves the whole run, so its date stays where
// the clerk last left it.
#pragma once

#include "enforcement/acts.h"
#include "ui/app_context.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace brendok {

class ActDialog : public QDialog {
    Q_OBJECT
public:
    explicit ActDialog(AppContext& ctx, QWidget* parent = nullptr);

    // What the dialog shows before it opens.
    void setSubscriberName(const QString& name);
    // The three amounts as text, shown as given.
    void setAmounts(const QString& debit, const QString& penal, const QString& total);
    void selectType(const QString& type);
    void setNumber(const QString& number);
    void setDay(int day);

    // Shows the dialog modally for adding an act (the kind's next number proposed) or for
    // changing one; true when saved: input() then holds what was saved.
    bool EditAct(bool adding);
    void prepare(bool adding);
    ActInput input() const;

    // "&Memoreaza": the number cleaned in its field, then saved; there is nothing to refuse.
    void memorize();

private:
    void buildControls();
    void proposeNumber();

    AppContext& m_ctx;
    QLabel* m_heading = nullptr;
    QLabel* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_number = nullptr;
    QDateEdit* m_day = nullptr;
    QLabel* m_debit = nullptr;
    QLabel* m_penal = nullptr;
    QLabel* m_total = nullptr;
    QString m_proposed; // the number proposed on adding, if any
};

} // namespace brendok
