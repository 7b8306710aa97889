// Choosing the period of a report.
#include "ui/period_dialog.h"

#include "store/calendar.h"
#include "store/clock.h"
#include "ui/choice_dialog.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

namespace {

// How far back the period first proposed reaches.
constexpr int kProposedMonths = 6;

// The object name is what findChild looks a field up by, so it is kept apart from the member
// names.
DateEdit* DateField(QWidget* parent, const char* name, int day) {
    auto* edit = new DateEdit(DateOfDay(day), parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

PeriodDialog::PeriodDialog(Prompter& prompter, const Clock& clock, QWidget* parent)
    : QDialog(parent), m_prompter(prompter) {
    setObjectName("TPerSelect");
    const int today = clock.today();
    m_heading = HeaderLabel(QString(), this, 0);
    m_heading->setObjectName("Label2");
    m_advice = new QLabel(this);
    m_advice->setObjectName("Label3");
    // Both dates come from the single `today` read above, so the two ends of the proposal cannot
    // fall on either side of a midnight change.
    m_data0 = DateField(this, "Data0", AddMonths(today, -kProposedMonths));
    m_data1 = DateField(this, "Data1", today);
    const ChoiceButtons buttons = MakeChoiceButtons(this);
    // The button goes to confirmPeriod and not straight to accept, since the order of the two days
    // has to be checked before the dialog may close.
    connect(buttons.memo, &QPushButton::clicked, this, &PeriodDialog::confirmPeriod);
    showTexts();

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel("de la", this));
    dates->addWidget(m_data0);
    dates->addSpacing(12);
    dates->addWidget(new QLabel("pana la", this));
    dates->addWidget(m_data1);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_heading);
    layout->addWidget(m_advice);
    layout->addLayout(dates);
    layout->addLayout(buttons.row);
    // setTabOrder links one pair at a time, so the pairs have to form a chain: first day, last
    // day, confirm, close.
    setTabOrder(m_data0, m_data1);
    setTabOrder(m_data1, buttons.memo);
    setTabOrder(buttons.memo, buttons.close);
    // Enter after the last day chooses the period, as "Am ales" does: a period that ends
    // before it starts is refused there, the dialog staying open.
    SetEnterPresses(m_data1, buttons.memo);
    SettleChoiceDialog(this, layout);
}

void PeriodDialog::showTexts() {
    m_heading->setText("Perioada");
    m_advice->setText("Alegeti perioada dorita");
}

bool PeriodDialog::ChoosePeriod(const QString& title) {
    // The object is reused, so the answer of the former opening has to go: without this,
    // cancelling after an earlier confirmed period would still return true.
    m_chosen = false;
    setWindowTitle(title);
    showTexts();
    m_data0->setFocus();
    exec();
    // The result of exec is not used; only confirmPeriod sets the flag, so closing the window in
    // another way answers false. The two date fields are left as they stand.
    return m_chosen;
}

int PeriodDialog::startDay() const {
    return DayOfDate(m_data0->date());
}

int PeriodDialog::endDay() const {
    return DayOfDate(m_data1->date());
}

// The order of the days is not checked here; a reversed pair is shown as given and refused when
// the user confirms.
void PeriodDialog::setPeriod(int startDay, int endDay) {
    m_data0->setDate(DateOfDay(startDay));
    m_data1->setDate(DateOfDay(endDay));
}

void PeriodDialog::confirmPeriod() {
    // Equal days pass and give a period of one day: start 100 with end 100 is accepted, end 99 is
    // refused.
    if (endDay() < startDay()) {
        m_prompter.ShowProblem("Perioada incorecta!", m_data1);
        return;
    }
    m_chosen = true;
    accept();
}

} // namespace brendok
