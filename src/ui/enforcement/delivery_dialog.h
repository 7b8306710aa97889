// The dialog "Data primirii": the day the acts were received, as the signed confirmations say,
// and, when the acts are named by number from the pile of confirmations, the numbers
// ("12, 13, 15-20"), with the kind of act they are numbers of when no campaign tells it.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace brendok {

class Clock;
class DateEdit;

class DeliveryDialog : public QDialog {
    Q_OBJECT
public:
    // What the numbers line offers.
    enum class Numbers {
        None,     // one act, or the acts already chosen: no numbers line
        Campaign, // numbers of the chosen campaign's acts
        WithKind, // numbers of acts of the kind chosen in the dialog
    };

    explicit DeliveryDialog(const Clock& clock, QWidget* parent = nullptr);

    // Shows the dialog modally; `scope` says which acts the day is for when no number is
    // typed. True exactly when it closed with "&Am ales". The day proposed is the one chosen
    // last (today at first).
    bool ChooseDelivery(const QString& scope, Numbers numbers);

    int chosenDay() const;
    QString typedNumbers() const;
    QString chosenKind() const;

private:
    DateEdit* m_day;
    QLabel* m_scope;
    QLabel* m_numbersLabel;
    QLineEdit* m_numbers;
    QLabel* m_kindLabel;
    QComboBox* m_kind;
    bool m_chosen = false;
};

} // namespace brendok
