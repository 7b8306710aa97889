// The charge dialog: name, amount, who is billed, how it is priced, whether it is billed
// automatically and its penalty terms. It keeps most choices between uses in one run.
#pragma once

#include "billing/charge_form.h"
#include "ui/app_context.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace brendok {

class NumericEdit;

class ChargeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChargeDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Resets the fields a new charge starts from and shows the dialog modally; true when the
    // user saved, charge() then holding what was typed.
    bool ExecuteChargeDialog();
    // The fields a new charge starts from; the others keep their last values.
    void resetForNewCharge();
    // The values of the controls.
    ChargeForm form() const;
    // The checked charge, after a save.
    const NewCharge& charge() const { return m_charge; }
    // MemoBut: the checks in order; closes the dialog as saved when all pass.
    void memorize();

private:
    void buildControls();
    void updateEnabling();
    QWidget* controlOf(ChargeField field) const;

    AppContext& m_ctx;
    NewCharge m_charge;

    QLineEdit* m_denum = nullptr;
    NumericEdit* m_rata = nullptr;
    QRadioButton* m_noPePers = nullptr;
    QRadioButton* m_pePers = nullptr;
    NumericEdit* m_minPers = nullptr;
    NumericEdit* m_maxPers = nullptr;
    QRadioButton* m_pretFix = nullptr;
    QRadioButton* m_pretPerPers = nullptr;
    QRadioButton* m_noPerLuni = nullptr;
    QRadioButton* m_perLuni = nullptr;
    NumericEdit* m_perLuniEdit = nullptr;
    QSpinBox* m_ziuaImp = nullptr;
    QGroupBox* m_startPanel = nullptr;
    QDateEdit* m_dataStart = nullptr;
    NumericEdit* m_penal = nullptr;
    QComboBox* m_penalPe = nullptr;
    QComboBox* m_penalDeLaP = nullptr;
    NumericEdit* m_penalDeLa = nullptr;
    QCheckBox* m_maxSold = nullptr;
    QPushButton* m_memoBut = nullptr;
};

} // namespace brendok
