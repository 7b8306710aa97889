// Choosing one date.
#include "ui/date_dialog.h"

#include "store/clock.h"
#include "ui/choice_dialog.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

DateDialog::DateDialog(const Clock& clock, QWidget* parent) : QDialog(parent) {
    setObjectName("TSelDataS");
    auto* label = new QLabel("Alegeti data adaugarii", this);
    label->setObjectName("Label1");
    m_laData = new DateEdit(DateOfDay(clock.today()), this);
    m_laData->setObjectName("LaData");
    const ChoiceButtons buttons = MakeChoiceButtons(this);
    // Only this button sets m_chosen, so every other way of closing the dialog leaves it false.
    connect(buttons.memo, &QPushButton::clicked, this, [this] {
        m_chosen = true;
        accept();
    });

    auto* layout = new QVBoxLayout;
    layout->addWidget(label);
    layout->addWidget(m_laData, 0, Qt::AlignLeft);
    layout->addLayout(buttons.row);
    setTabOrder(m_laData, buttons.memo);
    setTabOrder(buttons.memo, buttons.close);
    SettleChoiceDialog(this, layout);
}

bool DateDialog::ChooseDate(const QString& title) {
    // The object is reused, so the flag of an earlier opening is cleared first; left true, it
    // would make a cancelled dialog count as chosen. The date field is not touched.
    m_chosen = false;
    setWindowTitle(title);
    m_laData->setFocus();
    exec();
    return m_chosen;
}

int DateDialog::chosenDay() const {
    // Reads the field as it stands, even after a cancelled opening, so the result of ChooseDate
    // decides whether this day counts.
    return DayOfDate(m_laData->date());
}

} // namespace brendok
