// Choosing one year out of a list.
#include "ui/year_dialog.h"

#include "ui/choice_dialog.h"
#include "ui/prompter.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

// Only the confirm button is connected here, to confirmYear, which is the one place that sets
// m_chosen.
YearDialog::YearDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName("TSelAn");
    auto* label = new QLabel("Alegeti anul", this);
    label->setObjectName("Label1");
    m_anulC = new QComboBox(this);
    m_anulC->setObjectName("AnulC");
    m_anulC->setEditable(false);
    // Wide enough for a year whatever the list holds when the size is fixed.
    m_anulC->setMinimumContentsLength(6);
    const ChoiceButtons buttons = MakeChoiceButtons(this);
    connect(buttons.memo, &QPushButton::clicked, this, &YearDialog::confirmYear);

    auto* layout = new QVBoxLayout;
    layout->addWidget(label);
    layout->addWidget(m_anulC, 0, Qt::AlignLeft);
    layout->addLayout(buttons.row);
    setTabOrder(m_anulC, buttons.memo);
    setTabOrder(buttons.memo, buttons.close);
    SettleChoiceDialog(this, layout);
}

void YearDialog::setYears(const std::vector<int>& years) {
    // Read before clear(), which empties the list and with it the selection.
    const int before = chosenYear();
    m_anulC->clear();
    for (int year : years)
        m_anulC->addItem(QString::number(year), year);
    // The index is set in both cases because a combo box that is not editable selects its first
    // item by itself when an empty list is filled. With 2023 chosen and 2022, 2023 offered,
    // findData gives 1; with 2023 gone it gives -1, no selection.
    m_anulC->setCurrentIndex(before != 0 ? m_anulC->findData(before) : -1);
}

void YearDialog::selectYear(int year) {
    if (const int index = m_anulC->findData(year); index >= 0)
        m_anulC->setCurrentIndex(index);
}

bool YearDialog::ChooseYear(const QString& title) {
    // Reset on each showing, since the object is reused: a dialog closed without confirming then
    // returns false, even though chosenYear() may still give the year selected in the list.
    m_chosen = false;
    setWindowTitle(title);
    m_anulC->setFocus();
    exec();
    return m_chosen;
}

int YearDialog::chosenYear() const {
    return m_anulC->currentIndex() < 0 ? 0 : m_anulC->currentData().toInt();
}

void YearDialog::confirmYear() {
    // The dialog stays open here, so the user can pick a year and confirm again.
    if (m_anulC->currentIndex() < 0) {
        m_prompter.ShowProblem("Nu ati ales niciun an!", m_anulC);
        return;
    }
    m_chosen = true;
    accept();
}

} // namespace brendok
