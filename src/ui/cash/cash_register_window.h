// The cash register window: the cash documents of one chosen day with the balance carried over,
// the day's totals and the closing balance. The cashier adds payments out and receipts of the
// desk here and deletes the ones recorded here.
#pragma once

#include "cash/cash_entries.h"
#include "cash/cash_register.h"
#include "ui/app_context.h"
#include "ui/list_model.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace brendok {

class CashEntryDialog;

class CashRegisterWindow : public QDialog {
    Q_OBJECT
public:
    // LaData starts at today and keeps the last chosen day for the rest of the run.
    explicit CashRegisterWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~CashRegisterWindow() override;

    // Opens the register on the chosen day and shows the window; modal unless
    // setModalShowing(false) (window tests), the register then staying open until
    // closeRegister().
    void ShowCashRegister();
    void setModalShowing(bool modal) { m_modalShowing = modal; }
    void closeRegister();

    // Handlers. dayChanged recomputes the chosen day while the register is open; a change
    // that arrives while it runs makes it run once more afterwards, never nested.
    void dayChanged();
    void addEntry(CashEntryKind kind);
    void deleteEntry();
    // "&Listeaza": the printed register of a period chosen in the period dialog.
    void printRegister();
    // "&Extras bancar": the review window of bank statements; the day is read again after it.
    void openBankStatements();
    void updateDeleteButton();

    int chosenDay() const;
    const CashDay& shownDay() const { return m_day; }
    const CashRow* currentRow() const;
    QTableView* grid() const { return m_grid; }
    CashEntryDialog& entryDialog() { return *m_entryDialog; }

private:
    void buildControls();
    QWidget* buildTopBand();
    void computeDay();
    void showDay(const CashDay& day);

    AppContext& m_ctx;
    bool m_modalShowing = true;
    bool m_open = false;
    int m_reentry = 0;
    CashDay m_day;

    ListModel<CashRow>* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QDateEdit* m_laData = nullptr;
    QPushButton* m_addPB = nullptr;
    QPushButton* m_addIB = nullptr;
    QPushButton* m_delLB = nullptr;
    QPushButton* m_listB = nullptr;
    QPushButton* m_bankB = nullptr;
    QLabel* m_totalIn = nullptr;
    QLabel* m_totalOut = nullptr;
    QLabel* m_previous = nullptr;
    QLabel* m_final = nullptr;
    CashEntryDialog* m_entryDialog = nullptr;
};

} // namespace brendok
