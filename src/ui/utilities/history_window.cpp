// The change-history viewer.
#include "ui/utilities/history_window.h"

#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/list_grid.h"
#include "ui/screen_fit.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace brendok {
namespace {

constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

std::vector<ListColumn<HistoryRow>> HistoryColumns() {
    using R = HistoryRow;
    return {
        {"Data", "DATAL", [](const R& r) { return Q(r.date); }, kCentre, 10},
        {"Ora", "ORA", [](const R& r) { return Q(r.time); }, kCentre, 8},
        {"Actiunea", "ACTIUNE", [](const R& r) { return Q(r.action); }, kLeft, 64},
        {"Operator", "UTILIZATOR", [](const R& r) { return Q(r.user); }, kLeft, 18},
    };
}

} // namespace

HistoryWindow::HistoryWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TLogView");
    setWindowTitle("Istoric modificari date");
    // Made before buildControls(), which hands m_model to the grid; in the other order the grid
    // would be given a null pointer.
    m_model = new ListModel<HistoryRow>(HistoryColumns(), this);
    buildControls();
    InstallEnterEscNavigation(this);
    FitOnShow(this, QSize(920, 600));
}

void HistoryWindow::buildControls() {
    auto* title = HeaderLabel("Ultimele actiuni facute in program", this);
    m_grid = MakeListGrid(this, m_model, "Grid1", {{"Data si ora", 0, 1}});
    auto* close = NamedButton(this, "CloseBut", "&Inchide");
    // Nothing can be edited here, so leaving is a plain reject() with no accepting counterpart.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void HistoryWindow::ShowHistory() {
    std::vector<HistoryRow> rows;
    // The rows are read into a local list first. If HistoryRows throws, the assignment is not
    // reached and the list stays empty; once RunShowingErrors returns, the window opens all the
    // same, with an empty grid.
    RunShowingErrors(m_ctx.prompter, "Istoricul nu a putut fi citit",
                     [&] { rows = HistoryRows(m_ctx.ws); });
    m_model->setRows(std::move(rows));
    // Must follow setRows(), because the row to select is worked out from the model's new row
    // count.
    showNewest();
    m_grid->setFocus();
    // Selecting scrolls the row into the grid as it is before showing; the window may open
    // smaller than that (a small screen), so the row is brought into view again once it has.
    QTimer::singleShot(0, this, [this] { m_grid->scrollTo(m_grid->currentIndex()); });
    ShowModally(this, m_modalShowing, [this] { closeHistory(); });
}

// The model is emptied, not deleted, since the grid keeps using it and the same window can be
// shown again.
void HistoryWindow::closeHistory() {
    m_model->setRows({});
}

// The newest row is the last one: with 200 rows, row 199 is selected. With no rows, last is -1 and
// the selection is left alone.
void HistoryWindow::showNewest() {
    if (const int last = m_model->rowCount() - 1; last >= 0)
        m_grid->selectRow(last);
}

} // namespace brendok
