/*
 * Lists one subscriber's acts and runs the commands that add, change, delete, print or mark them
 * as received. setSubscriber gives the name and debts that the commands use, while
 * ShowEnforcementActs gives the id the list is read by, so both are needed, for the same
 * subscriber. A command that alters acts asks the clerk first, calls the store inside
 * RunShowingErrors and then has openActs read the list again, so the grid shows what is stored and
 * not what was typed.
 */
#include "ui/enforcement/enforcement_window.h"

#include "enforcement/act_delivery.h"
#include "enforcement/act_letter.h"
#include "engine/store_error.h"
#include "platform/work_files.h"
#include "store/calendar.h"
#include "store/user_message.h"
#include "ui/document_viewer.h"
#include "ui/enforcement/act_dialog.h"
#include "ui/enforcement/delivery_dialog.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/list_grid.h"
#include "ui/screen_fit.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

namespace brendok {
namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// Amounts are aligned right, everything else left, the act's number included, since it is handled
// as text.
std::vector<ListColumn<Act>> ActColumns() {
    return {
        {"Tipul Actului", "TIPACT", [](const Act& a) { return Q(a.kind); }, kLeft, 24},
        {"Numar", "UNR", [](const Act& a) { return Q(a.number); }, kLeft, 12},
        {"Din data", "UDATA", [](const Act& a) { return Q(DateText(a.day)); }, kLeft, 10},
        {"Debit", "DEBIT", [](const Act& a) { return Q(a.debt.fixed2()); }, kRight, 10},
        {"Penalitati", "PENAL", [](const Act& a) { return Q(a.penalty.fixed2()); }, kRight, 10},
        {"Total", "TOTAL", [](const Act& a) { return Q(a.total.fixed2()); }, kRight, 10},
        {"Primit la", "DATAPRIM", [](const Act& a) { return Q(DateText(a.deliveredDay)); }, kLeft,
         10},
    };
}

} // namespace

EnforcementWindow::EnforcementWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName("TUrmarireF");
    setWindowTitle("Urmariri");
    // Has to exist before buildControls, which hands it to the grid.
    m_model = new ListModel<Act>(ActColumns(), this);
    buildControls();
    m_actDialog = new ActDialog(ctx, this);
    m_deliveryDialog = new DeliveryDialog(ctx.ws.clock(), this);
    InstallEnterEscNavigation(this);
    FitOnShow(this, QSize(820, 420));
}

void EnforcementWindow::buildControls() {
    m_name = HeaderLabel(QString(), this);
    m_name->setObjectName("NumeL");
    // The name is data: with the label's default format, a name that looks like markup would be
    // drawn as rich text.
    m_name->setTextFormat(Qt::PlainText);
    auto* header = new QHBoxLayout;
    header->addWidget(HeaderLabel("Abonat", this));
    header->addWidget(m_name, 1);

    m_grid = MakeListGrid(this, m_model, "Grid1");
    // Double-clicking goes through the button, so it follows the enabled state that openActs sets.
    // m_edit is created further down, but the handler reads the member only when a double click
    // comes.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_edit->isEnabled())
            m_edit->click();
    });

    auto* add = NamedButton(this, "AddBut", "&Adauga Act");
    m_edit = NamedButton(this, "EditBut", "&Modifica Act");
    m_delete = NamedButton(this, "DelBut", "&Sterge Act");
    m_list = NamedButton(this, "ListBut", "&Listeaza Act");
    m_delivered = NamedButton(this, "PrimitBut", "&Data primirii");
    auto* close = NamedButton(this, "CloseBut", "&Inchide");
    connect(add, &QPushButton::clicked, this, &EnforcementWindow::addAct);
    connect(m_edit, &QPushButton::clicked, this, &EnforcementWindow::editAct);
    connect(m_delete, &QPushButton::clicked, this, &EnforcementWindow::deleteAct);
    connect(m_list, &QPushButton::clicked, this, &EnforcementWindow::printAct);
    connect(m_delivered, &QPushButton::clicked, this, &EnforcementWindow::markDelivered);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, m_edit, m_delete, m_list, m_delivered})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void EnforcementWindow::setSubscriber(const Subscriber& subscriber, const ShownDebts& debts) {
    // The debts stay the texts the register displayed; addAct parses the total and passes all
    // three on to the act dialog.
    m_subscriber = subscriber;
    m_debts = debts;
    m_name->setText(Q(subscriber.nume));
}

void EnforcementWindow::ShowEnforcementActs(RecordId idab) {
    m_idab = idab;
    openActs(RecordId());
    m_grid->setFocus();
    ShowModally(this, m_modalShowing, [this] { closeActs(); });
}

void EnforcementWindow::closeActs() {
    m_model->setRows({});
}

void EnforcementWindow::openActs(RecordId select, bool last) {
    // Filled only when the reading succeeds. After a shown error it is still empty, so the grid is
    // emptied and the buttons below go off, and no command can work on old rows.
    std::vector<Act> acts;
    RunShowingErrors(m_ctx.prompter, "Actele nu au putut fi citite",
                     [&] { acts = ActsOfSubscriber(m_ctx.ws, m_idab); });
    m_model->setRows(std::move(acts));
    int row = m_model->find([&](const Act& a) { return a.id == select; });
    if (last)
        row = m_model->rowCount() - 1;
    // A negative row becomes 0. With `last`, four remaining rows give row 3, and an empty list
    // gives -1, then 0, which selects nothing because the grid has no such row.
    m_grid->selectRow(std::max(row, 0));
    const bool any = m_model->rowCount() > 0;
    // These four need a current act. Adding does not, so its button stays enabled on an empty
    // list.
    for (QPushButton* b : {m_edit, m_delete, m_list, m_delivered})
        b->setEnabled(any);
}

const Act* EnforcementWindow::currentAct() const {
    // Callers check for null, and copy the act or its id before openActs replaces the model's
    // rows; the pointer is not to be kept beyond that.
    return m_model->rowAt(m_grid->currentIndex().row());
}

void EnforcementWindow::addAct() {
    // A total that cannot be parsed counts as Money() and is refused just like a subscriber who
    // owes nothing.
    const Money owed = Money::Parse(m_debts.total.trimmed().toStdString()).value_or(Money());
    if (owed <= Money()) {
        m_ctx.prompter.ask("Adaugare Act", {QString(), Q(NoDebtRefusal())}, MessageButton::Ok,
                           MessageKind::Error);
        return;
    }
    m_actDialog->setSubscriberName(m_name->text());
    m_actDialog->setAmounts(m_debts.debit, m_debts.penal, m_debts.total);
    if (!m_actDialog->EditAct(true))
        return;
    RecordId added;
    const ActInput act = m_actDialog->input();
    // Stays empty when adding or reading back throws, and then the message about the number is
    // skipped. If AddAct itself failed, `added` is blank too and openActs goes to the first row.
    std::optional<Act> saved;
    RunShowingErrors(m_ctx.prompter, "Actul nu a fost adaugat", [&] {
        added = AddAct(m_ctx.ws, m_subscriber, act);
        saved = ReadAct(m_ctx.ws, added);
    });
    // The number in the dialog is only a proposal until the act is stored. If the clerk entered 12
    // and the act read back has 13, the message names both, so that the clerk does not go on using
    // 12.
    if (saved && saved->number != act.number)
        m_ctx.prompter.ask("Adaugare Act",
                           {QString(),
                            Q("Numarul " + act.number + " a fost dat intre timp de alta statie."),
                            Q("Actul a primit numarul " + saved->number + ".")},
                           MessageButton::Ok, MessageKind::Information);
    openActs(added);
}

void EnforcementWindow::editAct() {
    const Act* current = currentAct();
    if (current == nullptr)
        return;
    // A copy, because the act is still needed after the dialog has run and for selecting its row
    // once the list is reloaded.
    const Act act = *current;
    // The dialog is shared with addAct and may hold values from an earlier use, so the act's own
    // values are put in before it is shown.
    m_actDialog->selectType(Q(act.kind));
    m_actDialog->setSubscriberName(Q(act.name));
    m_actDialog->setAmounts(Q(act.debt.fixed2()), Q(act.penalty.fixed2()), Q(act.total.fixed2()));
    m_actDialog->setNumber(Q(act.number));
    m_actDialog->setDay(act.day);
    if (!m_actDialog->EditAct(false))
        return;
    ActInput changed = m_actDialog->input();
    // The act is saved with the subscriber's name as this window shows it, replacing the name in
    // the dialog's input, which was filled from the stored act.
    changed.name = m_name->text().toStdString();
    RunShowingErrors(m_ctx.prompter, "Actul nu a fost modificat",
                     [&] { ChangeAct(m_ctx.ws, act.id, changed); });
    // Runs after a failure as well, so the grid goes back to what the store holds, with the same
    // act selected.
    openActs(act.id);
}

void EnforcementWindow::deleteAct() {
    const Act* current = currentAct();
    if (current == nullptr)
        return;
    if (m_ctx.prompter.ask("Stergere Act", {QString(), "Doriti sa stergeti Actul selectat?"},
                           kYesNo, MessageKind::Warning) != MessageAnswer::Yes)
        return;
    // The id is taken out first, as the row it comes from goes away with the reload.
    const RecordId idurm = current->id;
    RunShowingErrors(m_ctx.prompter, "Actul nu a fost sters",
                     [&] { DeleteAct(m_ctx.ws, idurm, m_name->text().toStdString()); });
    // The deleted act cannot be found again, so the last row is selected instead.
    openActs(RecordId(), true);
}

void EnforcementWindow::printAct() {
    const Act* current = currentAct();
    if (current == nullptr)
        return;
    const Act act = *current;
    RunShowingErrors(m_ctx.prompter, "Actul nu a fost listat", [&] {
        const std::filesystem::path& temp = m_ctx.ws.paths().tempFolder;
        const std::filesystem::path letter = TempFileName(temp, "Executare", ".rtf");
        // An empty path means that no file name could be made. Throwing inside the block sends the
        // message the same way as errors from writing or opening the letter.
        if (letter.empty())
            throw UserMessage("Nu pot crea un fisier nou in " + temp.string() + ".",
                              StoreErrorKind::NoAccess);
        WriteActLetter(m_ctx.ws, m_ctx.admin, act, letter);
        OpenDocumentFile(m_ctx.desktop, letter);
    });
}

void EnforcementWindow::markDelivered() {
    const Act* current = currentAct();
    if (current == nullptr)
        return;
    const Act act = *current;
    const QString scope = Q(act.kind + " nr. " + act.number + " din " + DateText(act.day));
    // The act is already chosen in the grid, so only the day is asked; the scope text names the
    // act by kind, number and date.
    if (!m_deliveryDialog->ChooseDelivery(scope, DeliveryDialog::Numbers::None))
        return;
    const int day = m_deliveryDialog->chosenDay();
    // MarkActsDelivered takes a list of ids; here it holds the one act.
    RunShowingErrors(m_ctx.prompter, "Data primirii nu a fost trecuta",
                     [&] { MarkActsDelivered(m_ctx.ws, {act.id}, day); });
    openActs(act.id);
}

} // namespace brendok
