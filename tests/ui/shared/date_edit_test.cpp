// The date field typed into key by key offscreen, reached as Enter reaches it (a Tab press).
#include "ui/date_edit.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace brendok {
namespace {

// Puts a plain field in front of the date field, so that focus can arrive by Tab. Both belong to
// the dialog, which deletes them, and it is declared first because they are built with it as
// parent.
struct Form {
    QDialog dialog;
    QLineEdit* before = new QLineEdit(&dialog);
    DateEdit* date;

    explicit Form(const QDate& start) : date(new DateEdit(start, &dialog)) {
        date->setObjectName("Data");
        before->setGeometry(5, 5, 150, 24);
        date->setGeometry(5, 35, 150, 24);
        dialog.resize(200, 70);
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        before->setFocus();
        // Focus set directly would carry another reason than a Tab press; coming in by the key
        // puts the typing at the day, where the tests expect it to begin.
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_EQ(dialog.focusWidget(), date);
    }

    QLineEdit* text() const { return date->findChild<QLineEdit*>(); }
    QString shown() const { return text()->text(); }

    // Each piece is typed key by key; "k" before a digit types it on the keypad.
    void type(const QStringList& pieces) {
        for (const QString& piece : pieces) {
            // "k5" becomes the key 5 with the keypad modifier, which a text typed through
            // keyClicks would not carry.
            if (piece.size() == 2 && piece[0] == u'k')
                QTest::keyClick(date, Qt::Key(Qt::Key_0 + piece[1].digitValue()),
                                Qt::KeypadModifier);
            else
                QTest::keyClicks(date, piece);
        }
    }

    // Clicks inside the text at character `index` (0 = before the first digit).
    void clickAt(int index) {
        QLineEdit* edit = text();
        int x = 0;
        // Steps right one pixel at a time until the position under the mouse reaches the index, so
        // the click does not depend on the font's widths. The width bounds the search if the index
        // is never reached.
        while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) < index)
            ++x;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x + 1, edit->height() / 2));
    }
};

TEST(DateEdit, TypedDigitsFillDayMonthAndYearInTurn) {
    struct Case {
        const char* name;
        QDate start;
        QStringList typed;
        QDate expected;
    };
    // February 2024 has 29 days, so typing 31 before the month shows whether the field remembers a
    // day that the month on screen lacks.
    const QDate feb10(2024, 2, 10);
    // A digit that cannot start a longer number ends its section: 4 cannot begin a day nor 7 a
    // month, so "4", "7", "2023" is 4 July. In "3", "5", "06" there is no day 35, so the 5 starts
    // the day afresh and the result is 5 June. A day too large for the final month falls to its
    // last one, as 31 with 04 gives 30 April.
    const Case cases[] = {
        {"in pairs", feb10, {"15", "03", "2024"}, QDate(2024, 3, 15)},
        {"digit by digit", feb10, {"1", "5", "0", "3", "2", "0", "2", "4"}, QDate(2024, 3, 15)},
        {"with points", feb10, {"15", ".", "03", ".", "2024"}, QDate(2024, 3, 15)},
        {"short with points", feb10, {"1", ".", "3", ".", "2024"}, QDate(2024, 3, 1)},
        {"digits that cannot grow", feb10, {"5", ".", "12", ".", "2023"}, QDate(2023, 12, 5)},
        {"no separator after a lone digit", feb10, {"4", "7", "2023"}, QDate(2023, 7, 4)},
        {"other separators", feb10, {"9", "/", "11", "-", "2022"}, QDate(2022, 11, 9)},
        {"a day the shown month lacks", feb10, {"31", "03", "2024"}, QDate(2024, 3, 31)},
        {"a day the typed month lacks", QDate(2024, 1, 15), {"31", "04"}, QDate(2024, 4, 30)},
        {"no such day in the year", feb10, {"29", "02", "2023"}, QDate(2023, 2, 28)},
        {"points skip sections", feb10, {".", ".", "2025"}, QDate(2025, 2, 10)},
        {"too big starts again", feb10, {"3", "5", "06"}, QDate(2024, 6, 5)},
        {"keypad", feb10, {"k1", "k5", "k0", "k3", "k2", "k0", "k2", "k4"}, QDate(2024, 3, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form form(c.start);
        form.type(c.typed);
        EXPECT_EQ(form.date->date(), c.expected);
        // The text is compared as well as the date, since the two could differ while a section is
        // half typed.
        EXPECT_EQ(form.shown(), c.expected.toString("dd.MM.yyyy"));
    }
}

TEST(DateEdit, DateChangesAsTheDigitsComeAndEnterKeepsIt) {
    Form form(QDate(2024, 2, 10));
    // A 3 may still grow to 30 or 31, so the date changes at once but the section stays.
    form.type({"3"});
    EXPECT_EQ(form.date->date(), QDate(2024, 2, 3));
    EXPECT_EQ(form.date->currentSection(), QDateTimeEdit::DaySection) << "a second digit may come";
    form.type({"0"});
    EXPECT_EQ(form.date->date(), QDate(2024, 2, 29)) << "30 February shows as its last day";
    EXPECT_EQ(form.date->currentSection(), QDateTimeEdit::MonthSection);
    form.type({"0"});
    EXPECT_EQ(form.date->date(), QDate(2024, 2, 29)) << "a lone 0 waits";
    // The 30 typed earlier was only shown as 29, not lost: once the month is April, which has 30
    // days, it comes back.
    form.type({"4"});
    EXPECT_EQ(form.date->date(), QDate(2024, 4, 30));
    EXPECT_EQ(form.date->currentSection(), QDateTimeEdit::YearSection);
}

TEST(DateEdit, AClickPicksTheSectionUnderIt) {
    Form form(QDate(2024, 2, 10));
    // In "10.02.2024" position 4 lies between the two digits of the month.
    form.clickAt(4); // inside the month
    EXPECT_EQ(form.date->currentSection(), QDateTimeEdit::MonthSection);
    // Once the month has its two digits the typing goes on into the year, while the day 10 stays
    // as it was.
    form.type({"07", "2021"});
    EXPECT_EQ(form.date->date(), QDate(2021, 7, 10));
    form.clickAt(1); // inside the day
    form.type({"28"});
    EXPECT_EQ(form.date->date(), QDate(2021, 7, 28));
}

TEST(DateEdit, ShowsDayMonthYearWithARomanianCalendar) {
    DateEdit date(QDate(2024, 12, 5));
    EXPECT_EQ(date.displayFormat(), "dd.MM.yyyy");
    EXPECT_TRUE(date.calendarPopup());
    QCalendarWidget* calendar = date.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().monthName(12), "decembrie");
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    // Selecting a date in December brings that month into the header, whose button is read next.
    calendar->setSelectedDate(QDate(2024, 12, 5));
    // The button has no accessor in QCalendarWidget, so it is found by the object name Qt gives
    // it; the assertion below catches a Qt that names it otherwise.
    auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), "decembrie");
}

} // namespace
} // namespace brendok
