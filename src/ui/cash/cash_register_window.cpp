// The cash register window: opening on a day, the day computation, adding and deleting entries.
#include "ui/cash/cash_register_window.h"

#include "cash/cash_register_print.h"
#include "documents/spreadsheet_export.h"
#include "store/calendar.h"
#include "ui/bank/statement_window.h"
#include "ui/cash/cash_entry_dialog.h"
#include "ui/cash/cash_register_columns.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/document_viewer.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/list_grid.h"
#include "ui/period_dialog.h"
#include "ui/progress_scope.h"
#include "ui/screen_fit.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace brendok {

namespace {

QString Amount(Money m) {
    return Q(m.fixed2());
}

// The minimum width is measured from "-0000000.00" in the label's own font plus 8 pixels, so the
// totals box does not change width as ordinary amounts come and go.
QLabel* AmountLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel("0.00", parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("-0000000.00") + 8);
    return label;
}

QLabel* BalanceLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = HeaderLabel(QString::fromLatin1(text), parent, 0);
    label->setObjectName(name);
    return label;
}

} // namespace

// The model has to exist before buildControls(), which hands it to the grid and connects to the
// grid's selection model. The entry dialog is built once here and reused by each addEntry().
CashRegisterWindow::CashRegisterWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName("TRegCasaF");
    setWindowTitle("Ordanix");
    m_model = new ListModel<CashRow>(CashRegisterColumns(), this);
    buildControls();
    m_entryDialog = new CashEntryDialog(ctx, this);
    InstallEnterEscNavigation(this);
    FitOnShow(this, QSize(1100, 640));
}

CashRegisterWindow::~CashRegisterWindow() = default;

QWidget* CashRegisterWindow::buildTopBand() {
    auto* band = new QWidget(this);
    m_laData = new DateEdit(DateOfDay(m_ctx.ws.clock().today()), band);
    m_laData->setObjectName("LaData");
    m_laData->setDisplayFormat("dd.MM.yyyy");
    m_laData->setCalendarPopup(true);
    // The date was already given to the constructor, so setting today's date does not trigger this
    // handler. Later changes reach dayChanged(), which ignores them while the register is closed.
    connect(m_laData, &QDateEdit::dateChanged, this, &CashRegisterWindow::dayChanged);
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel("La data", band));
    date->addWidget(m_laData);

    auto* adding = new QGroupBox("Adaugare operatiuni  ", band);
    m_addPB = NamedButton(adding, "AddPB", "Adauga Plata");
    m_addIB = NamedButton(adding, "AddIB", "Adauga Incasare");
    connect(m_addPB, &QPushButton::clicked, this, [this] { addEntry(CashEntryKind::Payment); });
    connect(m_addIB, &QPushButton::clicked, this, [this] { addEntry(CashEntryKind::Receipt); });
    auto* addingLayout = new QHBoxLayout(adding);
    addingLayout->addWidget(m_addPB);
    addingLayout->addWidget(m_addIB);

    m_delLB = NamedButton(band, "DelLB", "Sterge Linia");
    connect(m_delLB, &QPushButton::clicked, this, &CashRegisterWindow::deleteEntry);
    m_listB = NamedButton(band, "ListB", "&Listeaza");
    connect(m_listB, &QPushButton::clicked, this, &CashRegisterWindow::printRegister);
    m_bankB = NamedButton(band, "ExtrasB", "&Extras bancar");
    connect(m_bankB, &QPushButton::clicked, this, &CashRegisterWindow::openBankStatements);

    auto* totals = new QGroupBox("Totaluri", band);
    m_totalIn = AmountLabel(totals, "TotIncasat");
    m_totalOut = AmountLabel(totals, "TotPlatit");
    auto* totalsLayout = new QGridLayout(totals);
    totalsLayout->addWidget(new QLabel("Total incasat", totals), 0, 0);
    totalsLayout->addWidget(m_totalIn, 0, 1);
    totalsLayout->addWidget(new QLabel("Total platit", totals), 1, 0);
    totalsLayout->addWidget(m_totalOut, 1, 1);

    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(date);
    layout->addWidget(adding);
    layout->addWidget(m_delLB);
    layout->addWidget(m_listB);
    layout->addWidget(m_bankB);
    layout->addStretch();
    layout->addWidget(totals);
    return band;
}

void CashRegisterWindow::buildControls() {
    auto* header = HeaderLabel("Registru de casa", this);
    QWidget* band = buildTopBand();
    m_previous = BalanceLabel(this, "SoldPrecedent", "   Sold precedent");
    m_final = BalanceLabel(this, "SoldFinal", "   Sold final");

    m_grid = MakeListGrid(this, m_model, "Grid");
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // This connection belongs to the grid's present selection model. Giving the view another model
    // would create a new selection model and leave the delete button without updates, so rows are
    // exchanged through setRows() instead.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CashRegisterWindow::updateDeleteButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(band);
    layout->addWidget(m_previous);
    layout->addWidget(m_grid);
    layout->addWidget(m_final);
}

// m_open must be set before dayChanged(), which otherwise returns without reading anything and
// would leave the window empty.
void CashRegisterWindow::ShowCashRegister() {
    m_open = true;
    dayChanged();
    ShowModally(this, m_modalShowing, [this] { closeRegister(); });
}

// Drops the day's data but leaves LaData alone, so the next opening reads the same date again. The
// button is updated last, when the grid has no rows and it therefore ends up disabled.
void CashRegisterWindow::closeRegister() {
    m_open = false;
    m_day = CashDay();
    m_model->setRows({});
    updateDeleteButton();
}

int CashRegisterWindow::chosenDay() const {
    return DayOfDate(m_laData->date());
}

const CashRow* CashRegisterWindow::currentRow() const {
    return m_model->rowAt(m_grid->currentIndex().row());
}

// m_reentry counts the calls that arrive while a day is being computed. The first call raises it
// to 1 and works; a nested one raises it to 2 and returns. The loop then sees 2, sets the counter
// back to 1 and computes once more with the date now chosen. Three nested calls give 4 and still
// cost a single extra pass, unless more arrive during it. A pass that ends at 1 resets the counter
// to 0 and leaves.
void CashRegisterWindow::dayChanged() {
    if (!m_open || ++m_reentry > 1)
        return;
    int seen = 0;
    do {
        computeDay();
        seen = m_reentry;
        m_reentry = seen > 1 ? 1 : 0;
    } while (seen > 1);
}

// On an error the day shows empty, its amounts 0.00, once the message has been seen.
void CashRegisterWindow::computeDay() {
    const int chosen = chosenDay();
    CashDay day;
    // Set before the read, because a failed ReadCashDay() never reaches the assignment: the empty
    // day shown then still carries the chosen date.
    day.day = chosen;
    RunShowingErrors(m_ctx.prompter, "Registrul de casa nu a putut fi citit",
                     [&] { day = ReadCashDay(m_ctx.ws, chosen); });
    showDay(day);
}

// Takes over the day and fills every control from it, so that rows, totals and balances come from
// the same read. The first row becomes current when there is one. The closing call to
// updateDeleteButton() covers the empty day, where no row is made current.
void CashRegisterWindow::showDay(const CashDay& day) {
    m_day = day;
    m_previous->setText("Sold precedent : " + Amount(day.previousBalance));
    m_model->setRows(day.rows);
    if (!day.rows.empty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    m_totalIn->setText(Amount(day.totalIn));
    m_totalOut->setText(Amount(day.totalOut));
    m_final->setText("Sold final : " + Amount(day.finalBalance()));
    updateDeleteButton();
}

// Only rows for which isEntry() holds can be deleted here; the other documents of the day are
// listed but keep the button disabled.
void CashRegisterWindow::updateDeleteButton() {
    const CashRow* row = currentRow();
    m_delLB->setEnabled(m_model->rowCount() > 0 && row != nullptr && row->isEntry());
}

// The document types are read first; if that fails, the message is shown and the dialog does not
// open. Cancelling the dialog leaves the register as it is. After an attempt to record, the day is
// read again even if recording failed, so the grid shows what is stored.
void CashRegisterWindow::addEntry(CashEntryKind kind) {
    std::vector<std::string> types;
    const QString failed = QStringLiteral("Operatiunea nu a fost trecuta in registrul de casa");
    if (!RunShowingErrors(m_ctx.prompter, failed,
                          [&] { types = CashDocumentTypes(m_ctx.ws, kind); }))
        return;
    if (!m_entryDialog->AskEntry(kind, chosenDay(), types))
        return;
    const CashEntry entry = m_entryDialog->entry();
    RunShowingErrors(m_ctx.prompter, failed, [&] { AddCashEntry(m_ctx.ws, entry); });
    dayChanged();
}

void CashRegisterWindow::deleteEntry() {
    const CashRow* row = currentRow();
    // Checked again although the button is disabled for such rows, since this is a public handler
    // that can be called without the button.
    if (row == nullptr || !row->isEntry())
        return;
    // A copy, because currentRow() points at a row held by the model and setRows() replaces those
    // rows. The question and the deletion then work on the same entry whatever happens to the grid
    // meanwhile.
    const CashRow entry = *row;
    if (m_ctx.prompter.ask(
            "Registru de casa",
            {QString(), QStringLiteral("Doriti sa stergeti ") + Q(entry.docjus) + "?"}, kYesNo,
            MessageKind::Confirmation) != MessageAnswer::Yes)
        return;
    RunShowingErrors(m_ctx.prompter, "Linia nu a fost stearsa din registrul de casa",
                     [&] { DeleteCashEntry(m_ctx.ws, entry.idchit); });
    dayChanged();
}

} // namespace brendok

namespace brendok {

// What was recorded from a statement may fall on the day shown: it is read again.
void CashRegisterWindow::openBankStatements() {
    StatementWindow statements(m_ctx, this);
    statements.ShowStatements();
    dayChanged();
}

void CashRegisterWindow::printRegister() {
    // The month before the chosen day's is the one usually filed.
    const CivilDate before = DateOfDayNumber(AddMonths(chosenDay(), -1));
    PeriodDialog& period = m_ctx.periodDialog();
    // Only the year and month of the earlier date count. With 15.03.2024 chosen, the period
    // offered runs from 01.02.2024 to 29.02.2024; the user can still change it, which is why the
    // printing below reads the days back from the dialog.
    period.setPeriod(DayNumber(before.year, before.month, 1),
                     DayNumber(before.year, before.month, DaysInMonth(before.year, before.month)));
    if (!period.ChoosePeriod("Registru de casa"))
        return;
    // Export, printing and display share one error guard, so a failure in printing skips the
    // display and is reported under the same message.
    RunShowingErrors(m_ctx.prompter, "Registrul de casa nu a fost listat", [&] {
        SpreadsheetExport engine(m_ctx.ws.paths().tempFolder);
        ProgressScope progress;
        // Lets the engine hand control back to the event loop during a long listing, so that the
        // windows keep repainting.
        engine.setBreather([] { QCoreApplication::processEvents(); });
        const PassProgress steps = progress.hooks();
        const auto workbook = PrintCashRegister(m_ctx.ws, engine, m_ctx.admin.unitName,
                                                period.startDay(), period.endDay(), &steps);
        ShowDocument(m_ctx, workbook, false);
    });
}

} // namespace brendok
