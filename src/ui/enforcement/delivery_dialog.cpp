/*
 * Asks for the day acts were received and, when wanted, for act numbers and their kind. The dialog
 * is built once and used again: ChooseDelivery shows or hides the rows that fit the question, runs
 * the dialog modally and tells whether it was confirmed. The answers stay in the widgets, where
 * chosenDay, typedNumbers and chosenKind read them after the dialog has closed.
 */
#include "ui/enforcement/delivery_dialog.h"

#include "enforcement/acts.h"
#include "store/clock.h"
#include "ui/choice_dialog.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/widget_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

DeliveryDialog::DeliveryDialog(const Clock& clock, QWidget* parent) : QDialog(parent) {
    setObjectName("TDataPrimF");
    setWindowTitle("Data primirii");
    m_scope = new QLabel(this);
    m_scope->setObjectName("ScopeL");
    m_scope->setWordWrap(true);
    auto* dayLabel = new QLabel("Data primirii", this);
    m_day = new DateEdit(DateOfDay(clock.today()), this);
    m_day->setObjectName("DataPrim");
    m_kindLabel = new QLabel("Tipul actului", this);
    m_kind = new QComboBox(this);
    m_kind->setObjectName("TipAct");
    for (const std::string& type : ActTypes())
        m_kind->addItem(Q(type));
    m_numbersLabel = new QLabel("Numere de act", this);
    m_numbers = new QLineEdit(this);
    m_numbers->setObjectName("NumereAct");
    m_numbers->setPlaceholderText("de exemplu 12, 13, 15-20");
    m_numbers->setMinimumWidth(m_numbers->fontMetrics().averageCharWidth() * 32);
    const ChoiceButtons buttons = MakeChoiceButtons(this);
    connect(buttons.memo, &QPushButton::clicked, this, [this] {
        // Only this handler sets the flag, so closing the dialog in another way leaves the false
        // that ChooseDelivery put there.
        m_chosen = true;
        accept();
    });

    auto* fields = new QGridLayout;
    fields->addWidget(dayLabel, 0, 0);
    fields->addWidget(m_day, 0, 1, Qt::AlignLeft);
    fields->addWidget(m_kindLabel, 1, 0);
    fields->addWidget(m_kind, 1, 1, Qt::AlignLeft);
    fields->addWidget(m_numbersLabel, 2, 0);
    fields->addWidget(m_numbers, 2, 1);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_scope);
    layout->addLayout(fields);
    layout->addLayout(buttons.row);
    SettleChoiceDialog(this, layout);
}

bool DeliveryDialog::ChooseDelivery(const QString& scope, Numbers numbers) {
    // The object outlives one showing; a true left from the last answer would turn a cancel into a
    // yes.
    m_chosen = false;
    m_scope->setText(scope);
    m_scope->setVisible(!scope.isEmpty());
    for (QWidget* w : {static_cast<QWidget*>(m_numbersLabel), static_cast<QWidget*>(m_numbers)})
        w->setVisible(numbers != Numbers::None);
    for (QWidget* w : {static_cast<QWidget*>(m_kindLabel), static_cast<QWidget*>(m_kind)})
        w->setVisible(numbers == Numbers::WithKind);
    m_numbers->clear();
    m_day->setFocus();
    adjustSize();
    exec();
    return m_chosen;
}

int DeliveryDialog::chosenDay() const {
    return DayOfDate(m_day->date());
}

QString DeliveryDialog::typedNumbers() const {
    // Called once the dialog is closed, when isVisible() would be false for every child.
    // isVisibleTo(this) tells whether the line itself was hidden by ChooseDelivery.
    return m_numbers->isVisibleTo(this) ? m_numbers->text().trimmed() : QString();
}

QString DeliveryDialog::chosenKind() const {
    // Gives the combo's text even when its row was hidden, so it has a meaning only after
    // Numbers::WithKind.
    return m_kind->currentText();
}

} // namespace brendok
