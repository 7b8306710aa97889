// The date dialog (DateDialog): the day a report or an addition is made for. One object serves
// the whole run, so each opening proposes the date chosen last.
#pragma once

#include <QDialog>

namespace brendok {

class Clock;
class DateEdit;

class DateDialog : public QDialog {
    Q_OBJECT
public:
    // The date starts at `clock`'s today.
    explicit DateDialog(const Clock& clock, QWidget* parent = nullptr);

    // Shows the dialog modally under `title`; true exactly when it closed with "&Am ales".
    bool ChooseDate(const QString& title);

    // The date shown (day number).
    int chosenDay() const;

private:
    DateEdit* m_laData;
    bool m_chosen = false;
};

} // namespace brendok
