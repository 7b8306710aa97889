// Typing dates digit by digit.
#include "ui/date_edit.h"

#include "ui/qt_romanian.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace brendok {
namespace {

bool IsTypedByUs(QDateTimeEdit::Section section) {
    return section == QDateTimeEdit::DaySection || section == QDateTimeEdit::MonthSection;
}

bool IsSeparator(QChar c) {
    return c == u'.' || c == u',' || c == u'/' || c == u'-';
}

int LargestValue(QDateTimeEdit::Section section) {
    return section == QDateTimeEdit::DaySection ? 31 : 12;
}

QDateTimeEdit::Section NextSection(QDateTimeEdit::Section section) {
    return section == QDateTimeEdit::DaySection ? QDateTimeEdit::MonthSection
                                                : QDateTimeEdit::YearSection;
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setUp();
}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setUp();
}

void DateEdit::setUp() {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    // The pop-up is a window of its own and would take the program's C locale.
    calendarWidget()->setLocale(RomanianLocale());
    lineEdit()->installEventFilter(this);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString text = event->text();
    if (text.size() == 1 && !(event->modifiers() & commands)) {
        const QChar c = text.front();
        if (c.isDigit() && typeDigit(c.digitValue())) {
            event->accept();
            return;
        }
        if (IsSeparator(c)) {
            typeSeparator();
            event->accept();
            return;
        }
        if (c.isDigit()) { // the year's digits: Qt's own typing shows them as they come
            m_leftByTyping = false;
            QDateEdit::keyPressEvent(event);
            return;
        }
    }
    forgetTyping();
    QDateEdit::keyPressEvent(event);
}

bool DateEdit::typeDigit(int digit) {
    const Section section = currentSection();
    if (!IsTypedByUs(section))
        return false;
    if (section != m_typedSection) {
        m_typed.clear();
        m_typedSection = section;
    }
    m_leftByTyping = false;
    m_typed += QChar(u'0' + digit);
    const int largest = LargestValue(section);
    if (m_typed.toInt() > largest) // "35": the 5 starts the section again
        m_typed = QString(QChar(u'0' + digit));
    const int value = m_typed.toInt();
    if (value > 0)
        showTyped(section, value);
    if (value == 0 && m_typed.size() == 2) { // "00" is no day nor month: start again
        m_typed.clear();
        moveToSection(section);
    } else if (m_typed.size() == 2 || value * 10 > largest) { // no digit could follow
        moveToSection(NextSection(section));
        m_leftByTyping = true;
    } else {
        moveToSection(section);
    }
    return true;
}

void DateEdit::typeSeparator() {
    // After a section finished by its digits the separator only confirms it; the year has
    // no section after it (and Qt would take "-" there for a sign).
    const Section section = currentSection();
    if (!m_leftByTyping && IsTypedByUs(section))
        moveToSection(NextSection(section));
    m_leftByTyping = false;
}

void DateEdit::showTyped(Section section, int value) {
    const QDate shown = date();
    const int month = section == MonthSection ? value : shown.month();
    if (section == DaySection)
        m_wantedDay = value;
    const int wanted = m_wantedDay > 0 ? m_wantedDay : shown.day();
    const int day = std::min(wanted, QDate(shown.year(), month, 1).daysInMonth());
    setDate(QDate(shown.year(), month, day));
}

void DateEdit::moveToSection(Section section) {
    if (section != m_typedSection) {
        m_typed.clear();
        m_typedSection = section;
    }
    setSelectedSection(section);
}

void DateEdit::forgetTyping() {
    m_typed.clear();
    m_typedSection = NoSection;
    m_leftByTyping = false;
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    forgetTyping();
    m_wantedDay = 0;
    QDateEdit::focusInEvent(event);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    // A click picks the section under it whole, so digits typed next replace it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        !lineEdit()->hasSelectedText()) {
        forgetTyping();
        setSelectedSection(currentSection());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace brendok
