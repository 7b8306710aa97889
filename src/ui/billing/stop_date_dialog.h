// The stop-date dialog: the day from which a periodic charge is no longer billed.
#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;

namespace brendok {

class StopDateDialog : public QDialog {
    Q_OBJECT
public:
    // The date starts at `today`; afterwards it keeps the last date chosen.
    explicit StopDateDialog(int today, QWidget* parent = nullptr);

    // Shows the dialog modally under the charge's name; true when "Dezactivare cont" was
    // pressed.
    bool AskStopDate(const QString& name);
    // The chosen day (day number).
    int chosenDay() const;

    void setHeader(const QString& name);

private:
    QLabel* m_header;
    QDateEdit* m_dataStop;
};

} // namespace brendok
