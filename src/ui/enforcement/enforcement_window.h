// The enforcement window: the payment notices and summonses of one subscriber, which the clerk
// adds, changes, deletes and prints here. Opened from the subscriber register, which gives the
// subscriber and the amounts it shows as owed.
#pragma once

#include "enforcement/acts.h"
#include "subscribers/subscriber_records.h"
#include "ui/app_context.h"
#include "ui/list_model.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace brendok {

class ActDialog;
class DeliveryDialog;

// The amounts owed as the register window shows them ("- debit", "- penalitati", "TOTAL:").
struct ShownDebts {
    QString debit, penal, total;
};

class EnforcementWindow : public QDialog {
    Q_OBJECT
public:
    explicit EnforcementWindow(AppContext& ctx, QWidget* parent = nullptr);

    // The subscriber the window is about, and what the register shows it owes.
    void setSubscriber(const Subscriber& subscriber, const ShownDebts& debts);
    // Lists the acts of `idab` and shows the window; modal unless setModalShowing(false)
    // (window tests), the list then staying open until closeActs().
    void ShowEnforcementActs(RecordId idab);
    void setModalShowing(bool modal) { m_modalShowing = modal; }
    void closeActs();

    // The buttons.
    void addAct();
    void editAct();
    void deleteAct();
    void printAct();
    // Records the day the current act was received.
    void markDelivered();

    const Act* currentAct() const;
    QTableView* grid() const { return m_grid; }
    ActDialog& actDialog() { return *m_actDialog; }
    DeliveryDialog& deliveryDialog() { return *m_deliveryDialog; }

private:
    void buildControls();
    // Reads the list again and moves to `select` (blank: the first row), or to the last row.
    void openActs(RecordId select, bool last = false);

    AppContext& m_ctx;
    bool m_modalShowing = true;
    RecordId m_idab{0};
    Subscriber m_subscriber;
    ShownDebts m_debts;

    ListModel<Act>* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_list = nullptr;
    QPushButton* m_delivered = nullptr;
    ActDialog* m_actDialog = nullptr;
    DeliveryDialog* m_deliveryDialog = nullptr;
};

} // namespace brendok
