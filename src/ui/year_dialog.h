// The year dialog (YearDialog): the year a report covers, out of the years the caller offers. One
// object serves the whole run, so the year chosen last stays chosen while it is offered.
#pragma once

#include <QDialog>
#include <vector>

class QComboBox;

namespace brendok {

class Prompter;

class YearDialog : public QDialog {
    Q_OBJECT
public:
    explicit YearDialog(Prompter& prompter, QWidget* parent = nullptr);

    // Replaces the years offered. The year chosen before stays chosen when it is among them;
    // otherwise none is, and the user picks one.
    void setYears(const std::vector<int>& years);
    // Selects `year` when the list holds it.
    void selectYear(int year);

    // Shows the dialog modally under `title`; true when a year was chosen: chosenYear().
    bool ChooseYear(const QString& title);
    // The year chosen in the list; 0 while none is.
    int chosenYear() const;

    // MemoBut "&Am ales": confirms and closes, unless no year is chosen.
    void confirmYear();

private:
    Prompter& m_prompter;
    QComboBox* m_anulC;
    bool m_chosen = false;
};

} // namespace brendok
