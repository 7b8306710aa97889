// The register window: its panels, lists, filter, sorting and what follows a move to another
// subscriber. The actions of its buttons are in register_actions.cpp.
#include "ui/subscribers/register_window.h"

#include "billing/penalties.h"
#include "store/settings.h"
#include "ui/banded_header.h"
#include "ui/capitals.h"
#include "ui/combo_helpers.h"
#include "ui/header_label.h"
#include "ui/list_grid.h"
#include "ui/screen_fit.h"
#include "ui/splitter_sizes.h"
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
#include <algorithm>

namespace brendok {

namespace {

const QString kAnyItem = QStringLiteral("* indiferent *");
const char* const kLayoutSection = "Ferestre";
const char* const kLayoutKey = "Evidenta";

// The register wants this much room; a smaller screen has it maximised.
constexpr QSize kPreferredSize(1280, 900);

// A framed panel: its title in bold on the first line, with `beside` (buttons) to its right;
// the caller adds below.
QFrame* Panel(QWidget* parent, const char* title, QLayout* beside = nullptr) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(HeaderLabel(QString::fromLatin1(title), panel, 0));
    if (beside != nullptr)
        titleRow->addLayout(beside);
    titleRow->addStretch();
    layout->addLayout(titleRow);
    return panel;
}

QVBoxLayout* LayoutOf(QFrame* panel) {
    return static_cast<QVBoxLayout*>(panel->layout());
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

// A drop-down of the filter: as narrow as a dozen characters whatever its items.
void NarrowList(QComboBox* list) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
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
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_subscribersModel = new ListModel<SubscriberRef>(SubscriberColumns(), this);
    m_subscriptionsModel = new ListModel<RegisterSubscription>(SubscriptionColumns(), this);
    m_debitsModel = new ListModel<RegisterDebit>(DebitColumns(), this);
    m_documentsModel = new ListModel<RegisterDocument>(DocumentColumns(), this);
    buildControls();
    createDialogs();
    FitOnShow(this, kPreferredSize, WhenTooLarge::Maximise);
}

TEvidenta::~TEvidenta() = default;

// ---- Layout ----

void TEvidenta::buildControls() {
    m_panels = new QSplitter(Qt::Vertical, this);
    m_panels->setObjectName("Impartire");
    m_panels->setChildrenCollapsible(false);
    m_panels->addWidget(buildSubscribersPanel());
    m_panels->addWidget(buildSubscriptionsPanel());
    m_bottomPanels = new QSplitter(Qt::Horizontal, m_panels);
    m_bottomPanels->setObjectName("ImpartireJos");
    m_bottomPanels->setChildrenCollapsible(false);
    m_bottomPanels->addWidget(buildDebitsPanel());
    m_bottomPanels->addWidget(buildDocumentsPanel());
    m_bottomPanels->setStretchFactor(0, 4);
    m_bottomPanels->setStretchFactor(1, 5);
    m_panels->addWidget(m_bottomPanels);
    m_panels->setStretchFactor(0, 5);
    m_panels->setStretchFactor(1, 2);
    m_panels->setStretchFactor(2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(HeaderLabel("Evidenta Abonati - Debite - Incasari", this));
    layout->addWidget(m_panels, 1);
}

QTableView* TEvidenta::makeGrid(ListModelBase* model, const char* name,
                                std::vector<HeaderBand> bands) {
    QTableView* grid = MakeListGrid(this, model, name, std::move(bands));
    grid->installEventFilter(this);
    return grid;
}

QWidget* TEvidenta::buildSubscribersPanel() {
    m_addAbon = NamedButton(this, "AddAbonB", "Adauga Abonat");
    m_editAbon = NamedButton(this, "EditAbonB", "Modifica Abonat");
    m_delAbon = NamedButton(this, "DelAbonB", "Sterge Abonat");
    m_executare = NamedButton(this, "ExecutareB", "Executare silita");
    m_executare->hide(); // until the enforcement acts are there
    connect(m_addAbon, &QPushButton::clicked, this, &TEvidenta::addSubscriber);
    connect(m_editAbon, &QPushButton::clicked, this, &TEvidenta::editSubscriber);
    connect(m_delAbon, &QPushButton::clicked, this, &TEvidenta::deleteSubscriber);
    QFrame* panel =
        Panel(this, "    ABONATI", ButtonRow({m_addAbon, m_editAbon, m_delAbon, m_executare}));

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
    for (QComboBox* list : {m_localities, m_streets})
        NarrowList(list);
    m_shownCount = new QLabel("0", panel);
    m_shownCount->setObjectName("NrCon");

    auto* filters = new QGridLayout;
    filters->setVerticalSpacing(1);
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

    m_subscribersGrid = makeGrid(m_subscribersModel, "SMDBGrid3", SubscriberBands());
    connect(m_subscribersGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TEvidenta::sortByColumn);
    connect(m_subscribersGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TEvidenta::subscriberChanged);
    m_notes = new QLabel(panel);
    m_notes->setObjectName("Obs");
    m_notes->setWordWrap(true);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);

    connect(m_nameFilter, &QLineEdit::textChanged, this, &TEvidenta::applyFilter);
    connect(m_numberFilter, &QLineEdit::textChanged, this, &TEvidenta::applyFilter);
    connect(m_activeOnly, &QCheckBox::toggled, this, &TEvidenta::applyFilter);
    for (QComboBox* list : {m_localities, m_streets, m_personType})
        connect(list, &QComboBox::currentIndexChanged, this, &TEvidenta::applyFilter);

    QVBoxLayout* layout = LayoutOf(panel);
    layout->addLayout(filters);
    layout->addWidget(m_subscribersGrid, 1);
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
    LayoutOf(panel)->addWidget(m_subscriptionsGrid, 1);
    return panel;
}

QWidget* TEvidenta::buildDebitsPanel() {
    m_addDeb = NamedButton(this, "AddDebB", "Adauga Debit");
    m_delDeb = NamedButton(this, "DelDebB", "Sterge Debit");
    connect(m_addDeb, &QPushButton::clicked, this, &TEvidenta::addDebit);
    connect(m_delDeb, &QPushButton::clicked, this, &TEvidenta::deleteDebit);
    QFrame* panel = Panel(this, "    DEBITE", ButtonRow({m_addDeb, m_delDeb}));
    m_debitsGrid = makeGrid(m_debitsModel, "SMDBGrid2");
    // The amounts stay in sight however narrow the panel: the name takes what is left.
    m_debitsGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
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
    LayoutOf(panel)->addWidget(m_debitsGrid, 1);
    return panel;
}

QWidget* TEvidenta::buildDocumentsPanel() {
    m_addChit = NamedButton(this, "AddChitB", "Adauga Incasare");
    m_anulChit = NamedButton(this, "AnulChitB", "Anuleaza Incasare");
    m_listChit = NamedButton(this, "ListChitB", "Listeaza Document");
    m_listChit->hide(); // until documents can be printed
    connect(m_addChit, &QPushButton::clicked, this, &TEvidenta::addCollection);
    connect(m_anulChit, &QPushButton::clicked, this, &TEvidenta::cancelCollection);
    QFrame* panel = Panel(this, "    INCASARI", ButtonRow({m_addChit, m_anulChit, m_listChit}));
    m_documentsGrid = makeGrid(m_documentsModel, "SMDBGrid4");
    connect(m_documentsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TEvidenta::updateDocumentButtons);

    // What is left to collect, beside the documents.
    auto* totals = new QGridLayout;
    totals->setVerticalSpacing(2);
    totals->addWidget(new QLabel("Rest de incasat", panel), 0, 0, 1, 2);
    const std::pair<const char*, QLabel**> rows[] = {{"- debit", &m_restL},
                                                     {"- penalitati", &m_penalL},
                                                     {"- avans", &m_avansL},
                                                     {"TOTAL:", &m_totalL}};
    const char* names[] = {"RestL", "PenalL", "AvansL", "TotalL"};
    int row = 1;
    for (const auto& [caption, label] : rows) {
        *label = new QLabel("0.00", panel);
        (*label)->setObjectName(names[row - 1]);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*label)->setMinimumWidth((*label)->fontMetrics().horizontalAdvance("0000000.00"));
        totals->addWidget(new QLabel(QString::fromLatin1(caption), panel), row, 0);
        totals->addWidget(*label, row++, 1);
    }
    totals->setRowStretch(row, 1);
    auto* content = new QHBoxLayout;
    content->addWidget(m_documentsGrid, 1);
    content->addLayout(totals);
    LayoutOf(panel)->addLayout(content, 1);
    return panel;
}

// ---- Opening and closing ----

void TEvidenta::ShowRegister() {
    restorePanelSizes();
    prepareFilterFields();
    readSubscribers();
    showFiltered(RecordId(0));
    ShowModally(this, m_modalShowing, [this] { closeLists(); });
}

void TEvidenta::closeLists() {
    savePanelSizes();
    m_subscribersModel->setRows({});
    m_subscriptionsModel->setRows({});
    m_debitsModel->setRows({});
    m_documentsModel->setRows({});
    m_subscribers.clear();
}

void TEvidenta::restorePanelSizes() {
    RestoreSplitterSizes(Q(ReadLocalSetting(m_ctx.ws, kLayoutSection, kLayoutKey)),
                         {m_panels, m_bottomPanels});
}

void TEvidenta::savePanelSizes() {
    const QString sizes = SplitterSizesText({m_panels, m_bottomPanels});
    try {
        WriteLocalSetting(m_ctx.ws, kLayoutSection, kLayoutKey, sizes.toStdString());
    } catch (const std::exception&) {
        // A program folder that cannot be written only loses the panel sizes.
    }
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

void TEvidenta::showEvenIfFilteredOut(RecordId idab) {
    const auto stored = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                                     [idab](const Subscriber& s) { return s.idab == idab; });
    if (stored != m_subscribers.end() &&
        !PassesFilter(*stored, currentFilter(), m_ctx.ws.clock().today()))
        clearFilter();
    showFiltered(idab);
}

void TEvidenta::clearFilter() {
    Running held(m_filterHeld);
    m_nameFilter->clear();
    m_numberFilter->clear();
    m_activeOnly->setChecked(false);
    for (QComboBox* list : {m_localities, m_streets, m_personType})
        list->setCurrentIndex(0);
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
        label->setText(Q(Money().fixed2()));
    if (currentSubscriber() == nullptr)
        return;
    const Totals t = ComputeTotals(m_ctx.ws, currentIdab(), m_ctx.ws.clock().today());
    if (t.debt > Money())
        m_restL->setText(Q(t.debt.fixed2()));
    if (t.advance > Money())
        m_avansL->setText(Q(t.advance.fixed2()));
    if (t.penalties > 0)
        m_penalL->setText(Q(Money::FromLei(t.penalties).fixed2()));
    m_totalL->setText(Q(t.total.fixed2()));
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
