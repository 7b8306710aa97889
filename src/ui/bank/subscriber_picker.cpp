/*
 * Lets the clerk choose one subscriber from a list narrowed by name. Choose() takes over the full
 * list, shows it unfiltered and runs the dialog; each change of the filter text rebuilds the rows
 * from that full list through filterChanged(). The same method keeps the first match current and
 * the choose button enabled only while there are rows, so accepting normally finds a current row
 * to return.
 */
#include "ui/bank/subscriber_picker.h"

#include "ui/capitals.h"
#include "ui/key_navigation.h"
#include "ui/list_grid.h"
#include "ui/screen_fit.h"
#include "ui/widget_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace brendok {

namespace {

std::vector<ListColumn<SubscriberChoice>> PickerColumns() {
    return {
        {"Nume", "NUME", [](const SubscriberChoice& c) { return Q(c.name); }, Qt::AlignLeft, 28},
        {"ROL", "ROL", [](const SubscriberChoice& c) { return Q(c.roll); }, Qt::AlignLeft, 8},
        {"Localitate", "LOC", [](const SubscriberChoice& c) { return Q(c.locality); },
         Qt::AlignLeft, 14},
        {"Strada", "STRADA", [](const SubscriberChoice& c) { return Q(c.street); }, Qt::AlignLeft,
         16},
        {"Nr.", "NR", [](const SubscriberChoice& c) { return Q(c.number); }, Qt::AlignLeft, 5},
    };
}

} // namespace

SubscriberPicker::SubscriberPicker(QWidget* parent) : QDialog(parent) {
    setObjectName("AlegeAbonatF");
    setWindowTitle("Alege abonatul");
    m_model = new ListModel<SubscriberChoice>(PickerColumns(), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName("Filtru");
    TypeInCapitals(m_filter);
    connect(m_filter, &QLineEdit::textChanged, this, &SubscriberPicker::filterChanged);
    m_grid = MakeListGrid(this, m_model, "Abonati");
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_choose = NamedButton(this, "AlegeAbonatB", "&Alege");
    QPushButton* cancel = NamedButton(this, "RenuntaB", "&Renunta");
    connect(m_choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through the button and not straight to accept(), so a double click does nothing while
    // the button is disabled.
    connect(m_grid, &QTableView::doubleClicked, m_choose, &QPushButton::click);
    ChooseOnEnter(m_grid, m_choose);
    SetEnterPresses(m_filter, m_choose);

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel("Nume", this));
    filter->addWidget(m_filter, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_choose);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    InstallEnterEscNavigation(this);
    FitOnShow(this, QSize(760, 480));
}

std::optional<SubscriberChoice> SubscriberPicker::Choose(std::vector<SubscriberChoice> all) {
    m_all = std::move(all);
    m_filter->clear();
    // clear() signals a change only if there was text, so on a first call the rows would stay
    // empty without this.
    filterChanged();
    m_filter->setFocus();
    m_filter->selectAll();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // The row is looked up among the filtered rows, not in m_all, whose positions differ once a
    // filter is typed.
    const SubscriberChoice* chosen = m_model->rowAt(m_grid->currentIndex().row());
    // Returns a copy, so the result does not depend on the model's rows; without a row there is no
    // choice, as when cancelled.
    return chosen ? std::optional(*chosen) : std::nullopt;
}

void SubscriberPicker::filterChanged() {
    // Filters m_all afresh and never the rows already shown, so deleting a letter brings back the
    // names it had excluded.
    m_model->setRows(ChoicesByName(m_all, m_filter->text().toStdString()));
    // The first match becomes current, so the clerk can accept it without touching the grid.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    m_choose->setEnabled(m_model->rowCount() > 0);
}

} // namespace brendok
