// The register window's layout: the four panels between splitters, their controls and grids.
#include "ui/capitals.h"
#include "ui/header_label.h"
#include "ui/list_grid.h"
#include "ui/subscribers/register_window.h"
#include "ui/widget_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <initializer_list>

namespace brendok {

namespace {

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
    // A panel without buttons passes no layout. One that is passed must not belong to another
    // layout yet, because the title row takes ownership of it.
    if (beside != nullptr)
        titleRow->addLayout(beside);
    // The stretch takes the spare width, which keeps the buttons next to the title instead of
    // spread over the panel.
    titleRow->addStretch();
    // Joining the panel's layout also makes the panel the parent of the buttons in this row.
    layout->addLayout(titleRow);
    return panel;
}

QVBoxLayout* LayoutOf(QFrame* panel) {
    // The cast holds only for frames made by Panel, which gives them a QVBoxLayout; a frame with
    // another kind of layout would make it undefined behaviour.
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
    // Both calls are needed: under the default policy the size hint also follows the longest item,
    // so one long street name would widen the whole filter row.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
}

} // namespace

// Runs from the constructor once the four models exist, since each grid is built on its model and
// connected to it here.
void RegisterWindow::buildControls() {
    m_panels = new QSplitter(Qt::Vertical, this);
    m_panels->setObjectName("Impartire");
    // A panel dragged to its smallest stays visible, so no grid can be lost behind a splitter
    // handle.
    m_panels->setChildrenCollapsible(false);
    m_panels->addWidget(buildSubscribersPanel());
    m_panels->addWidget(buildSubscriptionsPanel());
    m_bottomPanels = new QSplitter(Qt::Horizontal, m_panels);
    m_bottomPanels->setObjectName("ImpartireJos");
    m_bottomPanels->setChildrenCollapsible(false);
    m_bottomPanels->addWidget(buildDebitsPanel());
    m_bottomPanels->addWidget(buildDocumentsPanel());
    // The first number is the position given by the addWidget calls, 0 for debits and 1 for
    // documents. Qt multiplies the second by the panel's initial size, so 4 and 5 are weights and
    // not a fixed ratio.
    m_bottomPanels->setStretchFactor(0, 4);
    m_bottomPanels->setStretchFactor(1, 5);
    m_panels->addWidget(m_bottomPanels);
    // Position 0 is the subscribers, 1 the subscriptions and 2 the splitter with the two bottom
    // panels, so a new panel placed between them shifts these numbers.
    m_panels->setStretchFactor(0, 5);
    m_panels->setStretchFactor(1, 2);
    m_panels->setStretchFactor(2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(HeaderLabel("Evidenta Abonati - Debite - Incasari", this));
    layout->addWidget(m_panels, 1);
    // The two bottom panels read as the screen does: their row of buttons, then their lists.
    QWidget* const bottom[] = {m_addDeb,   m_delDeb,     m_addChit,      m_anulChit,
                               m_listChit, m_debitsGrid, m_documentsGrid};
    // Seven widgets give six links, starting at 1 because each step joins a widget to the one
    // before it. Without them Tab would follow the order of creation and reach the debits grid
    // before the collection buttons.
    for (std::size_t i = 1; i < std::size(bottom); ++i)
        setTabOrder(bottom[i - 1], bottom[i]);
}

QTableView* RegisterWindow::makeGrid(ListModelBase* model, const char* name,
                                     std::vector<HeaderBand> bands) {
    QTableView* grid = MakeListGrid(this, model, name, std::move(bands));
    // Sends the grid's key presses through the window's eventFilter, which is what makes Enter
    // move on to the next control.
    grid->installEventFilter(this);
    return grid;
}

QWidget* RegisterWindow::buildSubscribersPanel() {
    m_addAbon = NamedButton(this, "AddAbonB", "&Adauga Abonat");
    m_editAbon = NamedButton(this, "EditAbonB", "&Modifica Abonat");
    m_delAbon = NamedButton(this, "DelAbonB", "&Sterge Abonat");
    m_executare = NamedButton(this, "ExecutareB", "&Executare silita");
    connect(m_addAbon, &QPushButton::clicked, this, &RegisterWindow::addSubscriber);
    connect(m_editAbon, &QPushButton::clicked, this, &RegisterWindow::editSubscriber);
    connect(m_delAbon, &QPushButton::clicked, this, &RegisterWindow::deleteSubscriber);
    connect(m_executare, &QPushButton::clicked, this, &RegisterWindow::openEnforcement);
    QFrame* panel =
        Panel(this, "    ABONATI", ButtonRow({m_addAbon, m_editAbon, m_delAbon, m_executare}));

    m_nameFilter = new QLineEdit(panel);
    m_nameFilter->setObjectName("NumeP");
    TypeInCapitals(m_nameFilter);
    // Lets eventFilter take Return, Enter and Down before the field or the dialog acts on them.
    m_nameFilter->installEventFilter(this);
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
    // kAnyItem must stay at index 0, which currentFilter reads as no restriction. The other items
    // are passed on by their first letter, F or J, so a further type would need a letter of its
    // own.
    m_personType->addItems({kAnyItem, "FIZICA", "JURIDICA"});
    // Made after the fields it follows on the screen, so Tab reaches it after them.
    m_activeOnly = new QCheckBox("Arata numai abonatii activi", panel);
    m_activeOnly->setObjectName("DoarActive");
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
    // Each caption goes in row 0 and its field below it in row 1. The column is advanced only
    // after the field is placed, so five pairs fill columns 0 to 4 and leave column at 5.
    for (const auto& [caption, field] : fields) {
        filters->addWidget(new QLabel(QString::fromLatin1(caption), panel), 0, column);
        filters->addWidget(field, 1, column++);
    }
    // The check box takes column 5 of the field row. The count and its caption then share column
    // 6, which is why the column is not advanced between them.
    filters->addWidget(m_activeOnly, 1, column++);
    filters->addWidget(new QLabel("Abonati afisati :", panel), 0, column);
    filters->addWidget(m_shownCount, 1, column);
    // The name, locality and street share the spare width as 3 to 2 to 2; the other columns have
    // no stretch and keep their natural width.
    filters->setColumnStretch(0, 3);
    filters->setColumnStretch(1, 2);
    filters->setColumnStretch(2, 2);

    m_subscribersGrid = makeGrid(m_subscribersModel, "SMDBGrid3", SubscriberBands());
    connect(m_subscribersGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &RegisterWindow::sortByColumn);
    // A view has a selection model only once it has a model, so this must follow makeGrid. Giving
    // the grid another model later would replace the selection model and lose this connection; new
    // rows go through setRows instead.
    connect(m_subscribersGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RegisterWindow::subscriberChanged);
    m_notes = new QLabel(panel);
    m_notes->setObjectName("Obs");
    m_notes->setWordWrap(true);
    m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The filter's signals are connected last. Adding items to an empty list changes its index
    // from -1 to 0, which would otherwise run applyFilter before the grid and the count exist.
    connect(m_nameFilter, &QLineEdit::textChanged, this, &RegisterWindow::applyFilter);
    connect(m_numberFilter, &QLineEdit::textChanged, this, &RegisterWindow::applyFilter);
    connect(m_activeOnly, &QCheckBox::toggled, this, &RegisterWindow::applyFilter);
    for (QComboBox* list : {m_localities, m_streets, m_personType})
        connect(list, &QComboBox::currentIndexChanged, this, &RegisterWindow::applyFilter);

    QVBoxLayout* layout = LayoutOf(panel);
    layout->addLayout(filters);
    layout->addWidget(m_subscribersGrid, 1);
    layout->addWidget(m_notes);
    return panel;
}

QWidget* RegisterWindow::buildSubscriptionsPanel() {
    QFrame* panel = Panel(this, "    ABONAMENTE");
    m_subscriptionsGrid = makeGrid(m_subscriptionsModel, "SMDBGrid1", SubscriptionBands());
    // The menu is built once and belongs to the window, so the action captured by the lambda below
    // is still there each time the menu opens.
    m_popB = new QMenu(this);
    m_popB->setObjectName("PopB");
    QAction* modifica1 = m_popB->addAction("Modifica suma");
    modifica1->setObjectName("Modifica1");
    connect(modifica1, &QAction::triggered, this, &RegisterWindow::changeSubscriptionAmount);
    // The grid emits customContextMenuRequested only under this policy.
    m_subscriptionsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_subscriptionsGrid, &QWidget::customContextMenuRequested, this,
            [this, modifica1](const QPoint& at) {
                // Decided at each opening, because the rows change with the selected subscriber.
                modifica1->setEnabled(m_subscriptionsModel->rowCount() > 0);
                // For a scrolling view the point is given in the viewport's coordinates; mapping
                // it from the grid itself would shift the menu by the size of the headers.
                m_popB->popup(m_subscriptionsGrid->viewport()->mapToGlobal(at));
            });
    LayoutOf(panel)->addWidget(m_subscriptionsGrid, 1);
    return panel;
}

QWidget* RegisterWindow::buildDebitsPanel() {
    m_addDeb = NamedButton(this, "AddDebB", "Adauga &Debit");
    m_delDeb = NamedButton(this, "DelDebB", "Sterge De&bit");
    connect(m_addDeb, &QPushButton::clicked, this, &RegisterWindow::addDebit);
    connect(m_delDeb, &QPushButton::clicked, this, &RegisterWindow::deleteDebit);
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
    connect(modifica2, &QAction::triggered, this, &RegisterWindow::changeDebitAmount);
    connect(down, &QAction::triggered, this, &RegisterWindow::changeDebitAmountsDown);
    m_debitsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_debitsGrid, &QWidget::customContextMenuRequested, this,
            [this, modifica2](const QPoint& at) {
                modifica2->setEnabled(m_debitsModel->rowCount() > 0);
                m_popC->popup(m_debitsGrid->viewport()->mapToGlobal(at));
            });
    // Covers moves within the list; refreshDebits calls the same method itself after it replaces
    // the rows.
    connect(m_debitsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RegisterWindow::updateDebitButtons);
    LayoutOf(panel)->addWidget(m_debitsGrid, 1);
    return panel;
}

QWidget* RegisterWindow::buildDocumentsPanel() {
    // The letter after & is a shortcut valid in the whole window. The nine buttons use A, M, S, E,
    // D, B, I, N and L, and a letter used twice would be ambiguous and no longer click its button
    // directly.
    m_addChit = NamedButton(this, "AddChitB", "Adauga &Incasare");
    m_anulChit = NamedButton(this, "AnulChitB", "A&nuleaza Incasare");
    m_listChit = NamedButton(this, "ListChitB", "&Listeaza Document");
    connect(m_addChit, &QPushButton::clicked, this, &RegisterWindow::addCollection);
    connect(m_anulChit, &QPushButton::clicked, this, &RegisterWindow::cancelCollection);
    connect(m_listChit, &QPushButton::clicked, this, &RegisterWindow::printReceipt);
    QFrame* panel = Panel(this, "    INCASARI", ButtonRow({m_addChit, m_anulChit, m_listChit}));
    m_documentsGrid = makeGrid(m_documentsModel, "SMDBGrid4");
    connect(m_documentsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RegisterWindow::updateDocumentButtons);

    // What is left to collect, beside the documents.
    auto* totals = new QGridLayout;
    totals->setVerticalSpacing(2);
    totals->addWidget(new QLabel("Rest de incasat", panel), 0, 0, 1, 2);
    // The addresses of the members are listed, so the loop can create each label and store it
    // where computeTotals will find it.
    const std::pair<const char*, QLabel**> rows[] = {{"- debit", &m_restL},
                                                     {"- penalitati", &m_penalL},
                                                     {"- avans", &m_avansL},
                                                     {"TOTAL:", &m_totalL}};
    // Runs parallel to rows and must keep its order and length: row starts at 1 below the heading,
    // so row 1 takes names[0], "RestL", and row 4 takes names[3], "TotalL".
    const char* names[] = {"RestL", "PenalL", "AvansL", "TotalL"};
    int row = 1;
    // The minimum width is measured on a ten-character amount, so the column does not jump as the
    // figures change from one subscriber to the next.
    for (const auto& [caption, label] : rows) {
        *label = new QLabel("0.00", panel);
        (*label)->setObjectName(names[row - 1]);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*label)->setMinimumWidth((*label)->fontMetrics().horizontalAdvance("0000000.00"));
        totals->addWidget(new QLabel(QString::fromLatin1(caption), panel), row, 0);
        totals->addWidget(*label, row++, 1);
    }
    // After four labels row is 5, the first empty row. It takes the spare height, which keeps the
    // totals together at the top.
    totals->setRowStretch(row, 1);
    auto* content = new QHBoxLayout;
    content->addWidget(m_documentsGrid, 1);
    content->addLayout(totals);
    LayoutOf(panel)->addLayout(content, 1);
    return panel;
}

} // namespace brendok
