// The register window: its panels, lists, filter, sorting and what follows a move to another
// subscriber. The actions of its buttons are in register_actions.cpp.
#include "ui/subscribers/register_window.h"

#include "billing/penalties.h"
#include "ui/banded_header.h"
#include "ui/capitals.h"
#include "ui/combo_helpers.h"
#include "ui/header_label.h"
#include "ui/widget_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace brendok {

namespace {

const QString kAnyItem = QStringLiteral("* indiferent *");

// A framed panel whose first line is its title in bold; the caller adds below it.
QFrame* Panel(QWidget* parent, const char* title) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(HeaderLabel(QString::fromLatin1(title), panel, 0));
    return panel;
}

QVBoxLayout* LayoutOf(QFrame* panel) {
    return static_cast<QVBoxLayout*>(panel->layout());
}

// Starting widths: the column's characters, and never narrower than its title.
void ApplyColumnWidths(QTableView* grid, const ListModelBase& model) {
    const QFontMetrics metrics(grid->font());
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < model.columnCount(); ++c) {
        const int title = metrics.horizontalAdvance(model.headerData(c, Qt::Horizontal).toString());
        grid->setColumnWidth(c, std::max(digit * model.charactersOf(c), title) + 12);
    }
}

// Counts a run of the filter while it lasts.
struct Running {
    int& count;
    explicit Running(int& c) : count(c) { ++count; }
    ~Running() { --count; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

} // namespace

TEvidenta::TEvidenta(AppContext& ctx, TContListF& charges, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_charges(charges) {
    setObjectName("TEvidenta");
    setWindowTitle("Evidenta");
    m_subscribersModel = new ListModel<SubscriberRef>(SubscriberColumns(), this);
    m_subscriptionsModel = new ListModel<RegisterSubscription>(SubscriptionColumns(), this);
    m_debitsModel = new ListModel<RegisterDebit>(DebitColumns(), this);
    m_documentsModel = new ListModel<RegisterDocument>(DocumentColumns(), this);
    buildControls();
    createDialogs();
    resize(1280, 900);
}

TEvidenta::~TEvidenta() = default;

// ---- Layout ----

void TEvidenta::buildControls() {
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(buildSubscribersPanel());
    splitter->addWidget(buildSubscriptionsPanel());
    auto* bottom = new QSplitter(Qt::Horizontal, splitter);
    bottom->addWidget(buildDebitsPanel());
    bottom->addWidget(buildDocumentsPanel());
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 5);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HeaderLabel("Evidenta Abonati - Debite - Incasari", this));
    layout->addWidget(splitter);
}

QTableView* TEvidenta::makeGrid(ListModelBase* model, const char* name,
                                std::vector<HeaderBand> bands) {
    auto* grid = new QTableView(this);
    grid->setObjectName(name);
    if (!bands.empty()) {
        auto* header = new BandedHeader(grid);
        header->setBands(std::move(bands));
        grid->setHorizontalHeader(header);
    }
    grid->setModel(model);
    ApplyColumnWidths(grid, *model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->installEventFilter(this);
    return grid;
}

QWidget* TEvidenta::buildSubscribersPanel() {
    QFrame* panel = Panel(this, "    ABONATI");
    m_nameFilter = new QLineEdit(panel);
    m_nameFilter->setObjectName("NumeP");
    TypeInCapitals(m_nameFilter);
    m_activeOnly = new QCheckBox("Arata numai abonatii activi", panel);
    m_activeOnly->setObjectName("DoarActive");
    m_localities = new QComboBox(panel);
    m_localities->setObjectName("LocC");
    m_streets = new QComboBox(panel);
    m_streets->setObjectName("StradaC");
    m_numberFilter = new QLineEdit(panel);
    m_numberFilter->setObjectName("NrC");
    m_numberFilter->setMaximumWidth(90);
    TypeInCapitals(m_numberFilter);
    m_personType = new QComboBox(panel);
    m_personType->setObjectName("TipPFC");
    m_personType->addItems({kAnyItem, "FIZICA", "JURIDICA"});
    m_shownCount = new QLabel("0", panel);
    m_shownCount->setObjectName("NrCon");

    auto* filters = new QGridLayout;
    const std::pair<const char*, QWidget*> fields[] = {{"Titular", m_nameFilter},
                                                       {"Localitatea", m_localities},
                                                       {"Strada", m_streets},
                                                       {"Nr.", m_numberFilter},
                                                       {"Tip persoana", m_personType}};
    int column = 0;
    for (const auto& [caption, field] : fields) {
        filters->addWidget(new QLabel(QString::fromLatin1(caption), panel), 0, column);
        filters->addWidget(field, 1, column++);
    }
    filters->addWidget(m_activeOnly, 1, column++);
    filters->addWidget(new QLabel("Abonati afisati :", panel), 0, column);
    filters->addWidget(m_shownCount, 1, column);
    filters->setColumnStretch(0, 3);
    filters->setColumnStretch(1, 2);
    filters->setColumnStretch(2, 2);

    m_addAbon = NamedButton(panel, "AddAbonB", "Adauga Abonat");
    m_editAbon = NamedButton(panel, "EditAbonB", "Modifica Abonat");
    m_delAbon = NamedButton(panel, "DelAbonB", "Sterge Abonat");
    m_executare = NamedButton(panel, "ExecutareB", "Executare silita");
    m_executare->hide(); // until the enforcement acts are there
    connect(m_addAbon, &QPushButton::clicked, this, &TEvidenta::addSubscriber);
    connect(m_editAbon, &QPushButton::clicked, this, &TEvidenta::editSubscriber);
    connect(m_delAbon, &QPushButton::clicked, this, &TEvidenta::deleteSubscriber);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_addAbon, m_editAbon, m_delAbon, m_executare})
        buttons->addWidget(b);
    buttons->addStretch();

    m_subscribersGrid = makeGrid(m_subscribersModel, "SMDBGrid3", SubscriberBands());
    connect(m_subscribersGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TEvidenta::sortByColumn);
    connect(m_subscribersGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TEvidenta::subscriberChanged);
    m_notes = new QLabel(panel);
    m_notes->setObjectName("Obs");
    m_notes->setWordWrap(true);

    connect(m_nameFilter, &QLineEdit::textChanged, this, &TEvidenta::applyFilter);
    connect(m_numberFilter, &QLineEdit::textChanged, this, &TEvidenta::applyFilter);
    connect(m_activeOnly, &QCheckBox::toggled, this, &TEvidenta::applyFilter);
    for (QComboBox* list : {m_localities, m_streets, m_personType})
        connect(list, &QComboBox::currentIndexChanged, this, &TEvidenta::applyFilter);

    QVBoxLayout* layout = LayoutOf(panel);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(m_subscribersGrid);
    layout->addWidget(m_notes);
    return panel;
}

QWidget* TEvidenta::buildSubscriptionsPanel() {
    QFrame* panel = Panel(this, "    ABONAMENTE");
    m_subscriptionsGrid = makeGrid(m_subscriptionsModel, "SMDBGrid1", SubscriptionBands());
    m_popB = new QMenu(this);
    m_popB->setObjectName("PopB");
    QAction* modifica1 = m_popB->addAction("Modifica suma");
    modifica1->setObjectName("Modifica1");
    connect(modifica1, &QAction::triggered, this, &TEvidenta::changeSubscriptionAmount);
    m_subscriptionsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_subscriptionsGrid, &QWidget::customContextMenuRequested, this,
            [this, modifica1](const QPoint& at) {
                modifica1->setEnabled(m_subscriptionsModel->rowCount() > 0);
                m_popB->popup(m_subscriptionsGrid->viewport()->mapToGlobal(at));
            });
    LayoutOf(panel)->addWidget(m_subscriptionsGrid);
    return panel;
}

QWidget* TEvidenta::buildDebitsPanel() {
    QFrame* panel = Panel(this, "    DEBITE");
    m_debitsGrid = makeGrid(m_debitsModel, "SMDBGrid2");
    m_popC = new QMenu(this);
    m_popC->setObjectName("PopC");
    QAction* modifica2 = m_popC->addAction("Modifica suma");
    modifica2->setObjectName("Modifica2");
    QAction* down = m_popC->addAction("Modifica suma in jos");
    down->setObjectName("ModificaJos");
    connect(modifica2, &QAction::triggered, this, &TEvidenta::changeDebitAmount);
    connect(down, &QAction::triggered, this, &TEvidenta::changeDebitAmountsDown);
    m_debitsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_debitsGrid, &QWidget::customContextMenuRequested, this,
            [this, modifica2](const QPoint& at) {
                modifica2->setEnabled(m_debitsModel->rowCount() > 0);
                m_popC->popup(m_debitsGrid->viewport()->mapToGlobal(at));
            });
    connect(m_debitsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TEvidenta::updateDebitButtons);
    m_addDeb = NamedButton(panel, "AddDebB", "Adauga Debit");
    m_delDeb = NamedButton(panel, "DelDebB", "Sterge Debit");
    connect(m_addDeb, &QPushButton::clicked, this, &TEvidenta::addDebit);
    connect(m_delDeb, &QPushButton::clicked, this, &TEvidenta::deleteDebit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addDeb);
    buttons->addWidget(m_delDeb);
    buttons->addStretch();
    QVBoxLayout* layout = LayoutOf(panel);
    layout->addWidget(m_debitsGrid);
    layout->addLayout(buttons);
    return panel;
}

QWidget* TEvidenta::buildDocumentsPanel() {
    QFrame* panel = Panel(this, "    INCASARI");
    m_documentsGrid = makeGrid(m_documentsModel, "SMDBGrid4");
    connect(m_documentsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TEvidenta::updateDocumentButtons);
    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel("Rest de incasat", panel), 0, 0, 1, 2);
    const std::pair<const char*, QLabel**> rows[] = {{"- debit", &m_restL},
                                                     {"- penalitati", &m_penalL},
                                                     {"- avans", &m_avansL},
                                                     {"TOTAL:", &m_totalL}};
    const char* names[] = {"RestL", "PenalL", "AvansL", "TotalL"};
    int row = 1;
    for (const auto& [caption, label] : rows) {
        *label = new QLabel("0", panel);
        (*label)->setObjectName(names[row - 1]);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(new QLabel(QString::fromLatin1(caption), panel), row, 0);
        totals->addWidget(*label, row++, 1);
    }
    m_addChit = NamedButton(panel, "AddChitB", "Adauga Incasare");
    m_anulChit = NamedButton(panel, "AnulChitB", "Anuleaza Incasare");
    m_listChit = NamedButton(panel, "ListChitB", "Listeaza Document");
    m_listChit->hide(); // until documents can be printed
    connect(m_addChit, &QPushButton::clicked, this, &TEvidenta::addCollection);
    connect(m_anulChit, &QPushButton::clicked, this, &TEvidenta::cancelCollection);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_addChit, m_anulChit, m_listChit})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* side = new QHBoxLayout;
    side->addLayout(totals);
    side->addLayout(buttons);
    QVBoxLayout* layout = LayoutOf(panel);
    layout->addWidget(m_documentsGrid);
    layout->addLayout(side);
    return panel;
}

// ---- Opening and closing ----

void TEvidenta::ShowRegister() {
    prepareFilterFields();
    readSubscribers();
    showFiltered(RecordId(0));
    ShowModally(this, m_modalShowing, [this] { closeLists(); });
}

void TEvidenta::closeLists() {
    m_subscribersModel->setRows({});
    m_subscriptionsModel->setRows({});
    m_debitsModel->setRows({});
    m_documentsModel->setRows({});
    m_subscribers.clear();
}

void TEvidenta::prepareFilterFields() {
    Running held(m_filterHeld);
    m_nameFilter->clear();
    fillLocalityList({});
    m_streets->clear();
    m_streets->addItem(kAnyItem);
    FillComboDistinct(m_streets, m_ctx.ws.db(), "Abonat", "", "STRADA");
    m_numberFilter->clear();
}

void TEvidenta::fillLocalityList(const QString& keep) {
    Running held(m_filterHeld);
    m_localities->clear();
    m_localities->addItem(kAnyItem);
    FillComboDistinct(m_localities, m_ctx.ws.db(), "Abonat", "", "LOC");
    const int again = keep.isEmpty() ? -1 : m_localities->findText(keep);
    m_localities->setCurrentIndex(again > 0 ? again : 0);
}

void TEvidenta::addLocality(const QString& locality) {
    if (locality.isEmpty() || m_localities->findText(locality) >= 0)
        return;
    Running held(m_filterHeld);
    m_localities->addItem(locality);
}

void TEvidenta::readSubscribers() {
    m_subscribersModel->setRows({}); // it points into the list about to be replaced
    m_subscribers = ReadSubscribersByName(m_ctx.ws);
}

// ---- Filter, sorting and moves ----

SubscriberFilter TEvidenta::currentFilter() const {
    SubscriberFilter f;
    f.namePrefix = m_nameFilter->text().trimmed().isEmpty() ? std::string()
                                                            : m_nameFilter->text().toStdString();
    f.activeOnly = m_activeOnly->isChecked();
    if (m_localities->currentIndex() > 0)
        f.locality = m_localities->currentText().toStdString();
    if (m_streets->currentIndex() > 0)
        f.street = m_streets->currentText().toStdString();
    if (!m_numberFilter->text().trimmed().isEmpty())
        f.number = m_numberFilter->text().toStdString();
    if (m_personType->currentIndex() > 0)
        f.personType = m_personType->currentText().at(0).toLatin1();
    return f;
}

void TEvidenta::applyFilter() {
    if (m_filterHeld > 0)
        return;
    if (m_filterRuns > 0) {
        m_filterAgain = true;
        return;
    }
    Running running(m_filterRuns);
    do {
        m_filterAgain = false;
        showFiltered(currentIdab());
    } while (m_filterAgain);
}

void TEvidenta::showFiltered(RecordId keepIdab) {
    const SubscriberFilter filter = currentFilter();
    const int today = m_ctx.ws.clock().today();
    std::vector<SubscriberRef> shown;
    shown.reserve(m_subscribers.size());
    for (const Subscriber& s : m_subscribers)
        if (PassesFilter(s, filter, today))
            shown.push_back(&s);
    m_subscribersModel->setRows(std::move(shown));
    m_shownCount->setText(QString::number(m_subscribersModel->rowCount()));
    if (keepIdab == RecordId(0) || !selectSubscriber(keepIdab)) {
        if (m_subscribersModel->rowCount() > 0)
            m_subscribersGrid->setCurrentIndex(m_subscribersModel->index(0, 1));
        else
            subscriberChanged();
    }
}

bool TEvidenta::selectSubscriber(RecordId idab) {
    const int row = m_subscribersModel->find([idab](SubscriberRef s) { return s->idab == idab; });
    if (row < 0)
        return false;
    const QModelIndex index = m_subscribersModel->index(row, 1);
    if (m_subscribersGrid->currentIndex().row() == row)
        subscriberChanged(); // the same row: the details are read again all the same
    else
        m_subscribersGrid->setCurrentIndex(index);
    m_subscribersGrid->scrollTo(index);
    return true;
}

void TEvidenta::sortByColumn(int column) {
    if (m_subscribers.size() < 2)
        return;
    const RecordId keep = currentIdab();
    Running held(m_filterHeld);
    m_subscribersModel->setRows({});
    SortSubscribers(m_subscribers, m_subscribersModel->fieldOf(column).toStdString());
    showFiltered(keep);
}

void TEvidenta::subscriberChanged() {
    const Subscriber* s = currentSubscriber();
    const bool selected = s != nullptr;
    m_editAbon->setEnabled(selected);
    m_delAbon->setEnabled(selected);
    m_addChit->setEnabled(selected);
    m_executare->setEnabled(selected);
    m_addDeb->setEnabled(selected && s->dataout == 0);
    m_notes->setText(selected ? Q(NotesText(*s)) : QString());
    refreshSubscriptions();
    refreshDocuments();
    refreshDebits();
}

void TEvidenta::refreshSubscriptions(RecordId selectIdserv) {
    m_subscriptionsModel->setRows(ReadSubscriptionsOf(m_ctx.ws, currentIdab()));
    int row = selectIdserv.isBlank() ? 0 : m_subscriptionsModel->find([&](const auto& r) {
        return r.idserv == selectIdserv;
    });
    if (m_subscriptionsModel->rowCount() > 0)
        m_subscriptionsGrid->setCurrentIndex(m_subscriptionsModel->index(std::max(row, 0), 0));
}

void TEvidenta::refreshDocuments(RecordId selectIdchit) {
    m_documentsModel->setRows(ReadDocumentsOf(m_ctx.ws, currentIdab()));
    const int row = selectIdchit.isBlank() ? 0 : m_documentsModel->find([&](const auto& d) {
        return d.idchit == selectIdchit;
    });
    if (m_documentsModel->rowCount() > 0)
        m_documentsGrid->setCurrentIndex(m_documentsModel->index(std::max(row, 0), 0));
    updateDocumentButtons();
}

void TEvidenta::refreshDebits(RecordId selectIddeb, bool last) {
    m_debitsModel->setRows(ReadOpenDebitsOf(m_ctx.ws, currentIdab()));
    const int count = m_debitsModel->rowCount();
    int row = last ? count - 1 : 0;
    if (!selectIddeb.isBlank())
        row =
            std::max(0, m_debitsModel->find([&](const auto& d) { return d.iddeb == selectIddeb; }));
    if (count > 0)
        m_debitsGrid->setCurrentIndex(m_debitsModel->index(row, 0));
    updateDebitButtons();
    computeTotals();
}

void TEvidenta::refreshDebitsAndTotals() {
    refreshDebits();
}

void TEvidenta::updateDebitButtons() {
    m_delDeb->setEnabled(m_debitsModel->rowCount() > 0);
}

void TEvidenta::computeTotals() {
    for (QLabel* label : {m_restL, m_penalL, m_avansL, m_totalL})
        label->setText("0");
    if (currentSubscriber() == nullptr)
        return;
    const Totals t = ComputeTotals(m_ctx.ws, currentIdab(), m_ctx.ws.clock().today());
    if (t.debt > Money())
        m_restL->setText(Q(t.debt.text()));
    if (t.advance > Money())
        m_avansL->setText(Q(t.advance.text()));
    if (t.penalties > 0)
        m_penalL->setText(QString::number(t.penalties));
    m_totalL->setText(Q(t.total.text()));
}

// ---- Current rows ----

const Subscriber* TEvidenta::currentSubscriber() const {
    const SubscriberRef* ref = m_subscribersModel->rowAt(m_subscribersGrid->currentIndex().row());
    return ref ? *ref : nullptr;
}

const RegisterSubscription* TEvidenta::currentSubscription() const {
    return m_subscriptionsModel->rowAt(m_subscriptionsGrid->currentIndex().row());
}

const RegisterDebit* TEvidenta::currentDebit() const {
    return m_debitsModel->rowAt(m_debitsGrid->currentIndex().row());
}

const RegisterDocument* TEvidenta::currentDocument() const {
    return m_documentsModel->rowAt(m_documentsGrid->currentIndex().row());
}

RecordId TEvidenta::currentIdab() const {
    const Subscriber* s = currentSubscriber();
    return s ? s->idab : RecordId(-1);
}

int TEvidenta::shownCount() const {
    return m_subscribersModel->rowCount();
}

bool TEvidenta::eventFilter(QObject* watched, QEvent* event) {
    // Enter in a grid moves on as Tab does.
    if (event->type() == QEvent::KeyPress && qobject_cast<QTableView*>(watched) != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace brendok
