// The charges window: the list of charges, where the administrator adds, stops and deletes
// them, and where a clerk picks the one-off charge of a manual debit.
#pragma once

#include "billing/charges.h"
#include "ui/app_context.h"

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class QTableView;

namespace brendok {

class ChargesModel;
class ChargeDialog;
class StopDateDialog;

class ChargesWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChargesWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~ChargesWindow() override;

    // Administration: every charge, with the add, stop and delete buttons. Modal unless
    // setModalShowing(false) (window tests).
    void ShowCharges();
    // The one-off charges a subscriber with `persons` persons may get. Returns the chosen IDCON,
    // the list then staying on it (currentCharge()) until closeList(); blank when the window
    // was closed without a choice, the list then already closed.
    RecordId PickOneOffCharge(int persons);
    void closeList();
    const ChargeRow* currentCharge() const;

    void setModalShowing(bool modal) { m_modalShowing = modal; }
    ChargeDialog& chargeDialog() { return *m_chargeDialog; }
    StopDateDialog& stopDialog() { return *m_stopDialog; }
    QTableView* grid() const { return m_grid; }

    // The buttons' actions.
    void addCharge();
    void stopCharge();
    void deleteCharge();
    void choose();

private:
    enum class Mode { Administration, OneOff };

    void buildControls();
    void openList();
    void positionOn(int row);
    void positionOn(RecordId idcon);
    void updateButtons();
    void doubleClicked();

    AppContext& m_ctx;
    Mode m_mode = Mode::Administration;
    int m_persons = 0;
    bool m_modalShowing = true;
    RecordId m_chosen;

    ChargesModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_addConB = nullptr;
    QPushButton* m_editConB = nullptr;
    QPushButton* m_delConB = nullptr;
    QPushButton* m_alesBut = nullptr;
    ChargeDialog* m_chargeDialog = nullptr;
    StopDateDialog* m_stopDialog = nullptr;
};

} // namespace brendok
