// The program's date field: dd.MM.yyyy with a calendar pop-up in Romanian, where a date is
// typed as digits: "15" "03" "2024", "15032024" or "15.3.2024" all give 15.03.2024.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

namespace brendok {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    DateEdit(const QDate& date, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUp();
    // Day and month digits are ours: Qt refuses a day the shown month lacks and leaves a
    // section it finished by itself, so a separator typed after it skipped the next one.
    bool typeDigit(int digit);
    void typeSeparator();
    void showTyped(Section section, int value);
    void moveToSection(Section section);
    void forgetTyping();

    QString m_typed;                    // digits typed so far into m_typedSection,
    Section m_typedSection = NoSection; // the day or the month
    bool m_leftByTyping = false;        // the last digit finished its section
    int m_wantedDay = 0;                // typed day, kept while a shorter month shows
};

} // namespace brendok
