// The period dialog (PeriodDialog): the first and last day a report covers. One object serves the
// whole run, so each opening proposes the period chosen last.
#pragma once

#include <QDialog>

class QLabel;

namespace brendok {

class Clock;
class DateEdit;
class Prompter;

class PeriodDialog : public QDialog {
    Q_OBJECT
public:
    // The period starts as the six months up to `clock`'s today.
    PeriodDialog(Prompter& prompter, const Clock& clock, QWidget* parent = nullptr);

    // Shows the dialog modally under `title`; true when a period was confirmed.
    bool ChoosePeriod(const QString& title);

    // The period shown (day numbers); the caller may set it before showing.
    int startDay() const;
    int endDay() const;
    void setPeriod(int startDay, int endDay);

    // MemoBut "&Am ales": confirms and closes, unless the period ends before it starts.
    void confirmPeriod();

private:
    void showTexts();

    Prompter& m_prompter;
    QLabel* m_heading;
    QLabel* m_advice;
    DateEdit* m_data0;
    DateEdit* m_data1;
    bool m_chosen = false;
};

} // namespace brendok
