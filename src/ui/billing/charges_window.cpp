/*
 * Shows the list of charges in one of two modes, which decide both the rows that are read and the
 * buttons that are visible. In administration the buttons add, stop or delete a charge, and after
 * each attempt the list is read again from the workspace. In one-off mode the choice is kept in
 * m_chosen and returned to the caller. Loading ends in positionOn, which makes a row current and
 * brings the buttons in line with it.
 */
#include "ui/billing/charges_window.h"

#include "ui/billing/charge_dialog.h"
#include "ui/billing/charges_model.h"
#include "ui/billing/stop_date_dialog.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/list_grid.h"
#include "ui/progress_scope.h"
#include "ui/screen_fit.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace brendok {

// Both dialogs live as long as the window, which owns them as their parent, so what they keep
// between uses survives from one opening of the list to the next.
ChargesWindow::ChargesWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TContListF");
    setWindowTitle("Conturi");
    buildControls();
    m_chargeDialog = new ChargeDialog(ctx, this);
    m_stopDialog = new StopDateDialog(ctx.ws.clock().today(), this);
}

ChargesWindow::~ChargesWindow() = default;

void ChargesWindow::buildControls() {
    auto* header = HeaderLabel("Lista conturilor utilizate", this);

    m_model = new ChargesModel(this);
    m_grid = MakeListGrid(this, m_model, "SMDBGrid1",
                          {{"Distributie dupa", ChargesModel::Pepers, ChargesModel::Maxpers},
                           {"Penalitati", ChargesModel::Penal, ChargesModel::Maxsold},
                           {"Cont Activ", ChargesModel::Datastarts, ChargesModel::Datastops}});
    // The selection model belongs to the model now set on the grid. Setting another model would
    // create a new one and lose this connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ChargesWindow::updateButtons);
    connect(m_grid, &QTableView::doubleClicked, this, &ChargesWindow::doubleClicked);

    m_addConB = NamedButton(this, "AddConB", "Adauga Cont");
    m_editConB = NamedButton(this, "EditConB", "Opreste Cont");
    m_delConB = NamedButton(this, "DelConB", "Sterge Cont");
    m_alesBut = NamedButton(this, "AlesBut", "&Am ales");
    auto* close = NamedButton(this, "InchideBut", "&Inchide");
    connect(m_addConB, &QPushButton::clicked, this, &ChargesWindow::addCharge);
    connect(m_editConB, &QPushButton::clicked, this, &ChargesWindow::stopCharge);
    connect(m_delConB, &QPushButton::clicked, this, &ChargesWindow::deleteCharge);
    connect(m_alesBut, &QPushButton::clicked, this, &ChargesWindow::choose);
    ChooseOnEnter(m_grid, m_alesBut);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_addConB, m_editConB, m_delConB, m_alesBut})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    FitOnShow(this, QSize(1280, 420));
}

// The mode must be set before openList(), which picks the rows by it.
void ChargesWindow::ShowCharges() {
    m_mode = Mode::Administration;
    for (QPushButton* b : {m_addConB, m_editConB, m_delConB})
        b->setVisible(true);
    m_alesBut->setVisible(false);
    openList();
    ShowModally(this, m_modalShowing, [this] { closeList(); });
}

// Runs its own modal loop with exec(), whatever setModalShowing says.
RecordId ChargesWindow::PickOneOffCharge(int persons) {
    m_mode = Mode::OneOff;
    m_persons = persons;
    // Cleared first, so closing the window without a choice returns blank and not the charge
    // picked the time before.
    m_chosen = RecordId();
    for (QPushButton* b : {m_addConB, m_editConB, m_delConB})
        b->setVisible(false);
    m_alesBut->setVisible(true);
    openList();
    exec();
    // After a choice the rows stay loaded, because the caller may still read currentCharge(); that
    // caller then has to call closeList().
    if (m_chosen.isBlank())
        closeList();
    return m_chosen;
}

// Drops the rows, so a pointer obtained from currentCharge() must not be used after this.
void ChargesWindow::closeList() {
    m_model->setRows({});
}

// With no current row the index is invalid and its row is -1. The callers here check the result
// for null.
const ChargeRow* ChargesWindow::currentCharge() const {
    return m_model->rowAt(m_grid->currentIndex().row());
}

void ChargesWindow::openList() {
    m_model->setRows(m_mode == Mode::Administration ? ListCharges(m_ctx.ws)
                                                    : ListOneOffCharges(m_ctx.ws, m_persons));
    m_grid->resizeColumnsToContents();
    // The name column gets at least 220 pixels: fitted to 150 it is widened to 220, fitted to 300
    // it stays at 300.
    m_grid->setColumnWidth(ChargesModel::Denum,
                           std::max(220, m_grid->columnWidth(ChargesModel::Denum)));
    positionOn(0);
}

// A row outside the list, such as row 0 of an empty one, moves nothing. The buttons are updated in
// any case, because the grid sends no signal when the current row does not change.
void ChargesWindow::positionOn(int row) {
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, ChargesModel::Denum));
    updateButtons();
}

// A charge that is no longer listed gives -1, which becomes 0, so the first row is taken instead.
void ChargesWindow::positionOn(RecordId idcon) {
    positionOn(std::max(0, m_model->rowOf(idcon)));
}

// Stopping and deleting exclude each other: an active periodic charge can only be stopped, any
// other listed charge can only be deleted. An empty list disables both, and the choice too.
void ChargesWindow::updateButtons() {
    const bool listed = m_model->rowCount() > 0;
    const ChargeRow* row = currentCharge();
    const bool active = row != nullptr && row->activePeriodic();
    m_editConB->setEnabled(listed && active);
    m_delConB->setEnabled(listed && !active);
    m_alesBut->setEnabled(listed);
}

// Visibility tells the modes apart, so a double click stops a charge in administration and chooses
// it in one-off mode. In administration it does nothing on a charge that cannot be stopped.
void ChargesWindow::doubleClicked() {
    if (m_editConB->isVisible() && m_editConB->isEnabled())
        m_editConB->click();
    else if (m_alesBut->isVisible() && m_alesBut->isEnabled())
        m_alesBut->click();
}

void ChargesWindow::addCharge() {
    if (!m_chargeDialog->ExecuteChargeDialog())
        return;
    // Refers to the dialog's own copy, which stays unchanged until the dialog next saves.
    const NewCharge& charge = m_chargeDialog->charge();
    AddedCharge added;
    const bool ok = RunShowingErrors(m_ctx.prompter, "Contul nu a fost salvat", [&] {
        // Lives only inside the lambda, so the progress display has ended before the messages
        // below appear.
        ProgressScope progress(QStringLiteral("Adaugare Cont la Abonati..."));
        added = AddCharge(m_ctx.ws, charge, progress.callback());
    });
    // Read again after a failure too, so the grid shows what the workspace really holds.
    openList();
    if (!ok)
        return;
    positionOn(added.idcon);
    if (charge.periodic)
        m_ctx.prompter.ask("Distribuire cont",
                           {QString(), QStringLiteral("Abonamentul ") + Q(charge.name) +
                                           " a fost distribuit la " +
                                           QString::number(added.subscribers) + " abonati!"},
                           MessageButton::Ok, MessageKind::Information);
}

void ChargesWindow::stopCharge() {
    const ChargeRow* row = currentCharge();
    if (row == nullptr)
        return;
    // A copy, because the row belongs to the model and openList() below replaces the rows while
    // the name and id are still needed.
    const ChargeRow charge = *row;
    if (!m_stopDialog->AskStopDate(Q(charge.name)))
        return;
    const int day = m_stopDialog->chosenDay();
    // The start day itself is allowed: for a charge that starts on day 100, 100 is accepted and 99
    // refused.
    if (day < charge.startDay) {
        m_ctx.prompter.ask(
            "Dezactivare Cont",
            {QString(), "Data de dezactivare aleasa este anterioara activarii contului!"},
            MessageButton::Ok, MessageKind::Error);
        return;
    }
    const bool ok = RunShowingErrors(m_ctx.prompter, "Contul nu a fost oprit",
                                     [&] { StopCharge(m_ctx.ws, charge.charge, day); });
    if (ok)
        m_ctx.prompter.ask("Oprire Abonament",
                           {QString(), QStringLiteral("Abonamentul ") + Q(charge.name) +
                                           " a fost dezactivat la toti abonatii!"},
                           MessageButton::Ok, MessageKind::Information);
    openList();
    positionOn(charge.charge);
}

void ChargesWindow::deleteCharge() {
    const ChargeRow* row = currentCharge();
    if (row == nullptr)
        return;
    // Copied so that the name and id do not depend on the model's rows while the question is open.
    const ChargeRow charge = *row;
    // Any answer other than Yes, including closing the question, leaves the charge in place.
    if (m_ctx.prompter.ask(
            "Stergere Cont",
            {QString(), QStringLiteral("Doriti sa stergeti contul ") + Q(charge.name) + "?"},
            kYesNo, MessageKind::Confirmation) != MessageAnswer::Yes)
        return;
    RunShowingErrors(m_ctx.prompter, "Contul nu a fost sters",
                     [&] { DeleteCharge(m_ctx.ws, charge.charge); });
    // The deleted charge has no row to return to, so the first row becomes current.
    openList();
}

void ChargesWindow::choose() {
    const ChargeRow* row = currentCharge();
    if (row == nullptr) {
        m_ctx.prompter.ask(
            "Alegere Cont",
            {"NU aveti definit niciun cont!", "De la Administrare, adaugati mai intai Conturile!"},
            MessageButton::Ok, MessageKind::Error);
        return;
    }
    // Stored before accept(), which ends the exec() in PickOneOffCharge, where the value is then
    // returned.
    m_chosen = row->charge;
    accept();
}

} // namespace brendok
