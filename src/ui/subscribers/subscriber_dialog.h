// The subscriber dialog: name, person type and code, register number, address, persons,
// contract, the entry, leaving and exemption days, and the notes. The register window fills it
// for a change or clears it for a new subscriber, and stores record() after a save.
#pragma once

#include "subscribers/subscriber_form.h"
#include "ui/app_context.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brendok {

class NumericEdit;

class SubscriberDialog : public QDialog {
    Q_OBJECT
public:
    explicit SubscriberDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Empties the fields, FIZICA, 0 persons, every date today; the locality and street lists
    // offer again the distinct values of Abonat.
    void ClearSubscriberDialog();
    // Shows the dialog modally, for a new subscriber (`add`, fields cleared here) or for the
    // one fill() put in; true when the user saved, record() then holding the values.
    bool ExecuteSubscriberDialog(bool add);
    // Puts a stored subscriber in the fields (after ClearSubscriberDialog).
    void fill(const Subscriber& s);
    // The values of the controls.
    SubscriberForm form() const;
    // The checked values, after a save; idab 0.
    const Subscriber& record() const { return m_record; }
    // MemoBut: the checks in order, the cleaned texts shown; closes the dialog as saved when all
    // pass, else points the balloon at the control at fault.
    void memorize();

private:
    void buildControls();
    QWidget* buildAddress();
    QWidget* buildContract();
    // The enabling a dialog opens with; then the two boxes switch their days on and off.
    void updateEnabling();
    void leavingToggled(bool leaves);
    void exemptionToggled(bool exempt);
    void showCleaned(const SubscriberForm& cleaned);
    QWidget* controlOf(SubscriberField field) const;
    // Asks about the values allowed but unlikely; false when the user chose to mend them.
    bool confirmed(const Subscriber& record);

    AppContext& m_ctx;
    Subscriber m_record;
    RecordId m_editedIdab{0}; // the subscriber fill() put in; 0 for a new one
    bool m_adding = true;

    QLabel* m_header = nullptr;
    QLineEdit* m_nume = nullptr;
    QComboBox* m_tipPfc = nullptr;
    QLineEdit* m_cnpCui = nullptr;
    QLineEdit* m_rol = nullptr;
    QComboBox* m_loc = nullptr;
    QComboBox* m_strada = nullptr;
    QLineEdit* m_nr = nullptr;
    NumericEdit* m_nrPers = nullptr;
    QLineEdit* m_nrCon = nullptr;
    QDateEdit* m_dataCon = nullptr;
    QDateEdit* m_dataIn = nullptr;
    QCheckBox* m_dataOutCheck = nullptr;
    QDateEdit* m_dataOut = nullptr;
    QCheckBox* m_dataScutCheck = nullptr;
    QDateEdit* m_dataScut = nullptr;
    QLineEdit* m_obs = nullptr;
    QPushButton* m_memoBut = nullptr;
    QPushButton* m_renuntBut = nullptr;
};

} // namespace brendok
