// The change-history viewer (HistoryWindow): the rows of Log, newest last, read only. Opened from
// the main window's utilities menu.
#pragma once

#include "ui/app_context.h"
#include "ui/list_model.h"
#include "utilities/history_rows.h"

#include <QDialog>

class QTableView;

namespace brendok {

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit HistoryWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Reads the history, selects its newest row and shows the window; modal unless
    // setModalShowing(false) (window tests), the rows then staying until closeHistory().
    void ShowHistory();
    void setModalShowing(bool modal) { m_modalShowing = modal; }
    // Lets go of the rows read.
    void closeHistory();

    QTableView* grid() const { return m_grid; }

private:
    void buildControls();
    void showNewest();

    AppContext& m_ctx;
    bool m_modalShowing = true;
    ListModel<HistoryRow>* m_model = nullptr;
    QTableView* m_grid = nullptr;
};

} // namespace brendok
