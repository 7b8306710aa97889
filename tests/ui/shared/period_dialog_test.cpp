// The period dialog, shown modally and driven like a user would.
#include "store/calendar.h"
#include "store/clock.h"
#include "ui/day_date.h"
#include "ui/period_dialog.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::kToday;
using test::WhenModal;

// Turns the shown date into a day number, so that it can be compared directly with kToday and
// DayNumber() results.
int Shown(QWidget* d, const char* name) {
    return DayOfDate(Find<QDateEdit>(d, name)->date());
}

// Sets the date directly, without keys, so the focus stays where it was and the Enter or click
// that follows is what gets tested.
void SetShown(QWidget* d, const char* name, int day) {
    Find<QDateEdit>(d, name)->setDate(DateOfDay(day));
}

// d is a reference to the dialog held by ctx, not a dialog of its own. The base class is built
// before this member, so ctx exists by the time d is bound.
class PeriodDialogTest : public test::WindowTest {
protected:
    PeriodDialog& d = ctx.periodDialog();
};

TEST(PeriodDialog, FirstProposesTheSixMonthsUpToToday) {
    struct Case {
        int today;
        int start;
    };
    // The start is the same day six months back, pulled in to the end of a shorter month: 31
    // August would give 31 February, which becomes the 29th in 2024 and the 28th in 2023.
    const Case cases[] = {
        {DayNumber(2024, 8, 31), DayNumber(2024, 2, 29)}, // clipped to a leap February
        {DayNumber(2023, 8, 31), DayNumber(2023, 2, 28)},
        {DayNumber(2024, 12, 31), DayNumber(2024, 6, 30)},
        {DayNumber(2024, 3, 15), DayNumber(2023, 9, 15)}, // across the new year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateText(c.today));
        // The dialog gets its own prompter and a clock fixed on the row's day, so the result
        // doesn't depend on the real date. Both are declared before the dialog and so outlive it.
        test::ScriptedPrompter prompter;
        const FixedClock clock(LocalTime{c.today, 0});
        PeriodDialog d(prompter, clock);
        EXPECT_EQ(d.startDay(), c.start);
        EXPECT_EQ(d.endDay(), c.today);
    }
}

TEST_F(PeriodDialogTest, ShowsTheCallersTitleAndEnterWalksTheDatesThenChooses) {
    // The callback is set up before ChoosePeriod(), because that call doesn't return until the
    // dialog closes. The callback therefore has to end by closing it, as the second Enter does
    // here.
    WhenModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "TPerSelect");
        EXPECT_EQ(w->windowTitle(), "Balanta");
        EXPECT_EQ(Find<QLabel>(w, "Label2")->text(), "Perioada");
        EXPECT_EQ(Find<QLabel>(w, "Label3")->text(), "Alegeti perioada dorita");
        EXPECT_EQ(Find<QAbstractButton>(w, "MemoBut")->text(), "&Am ales");
        EXPECT_EQ(Find<QAbstractButton>(w, "CloseBut")->text(), "&Renunt");
        EXPECT_EQ(w->minimumSize(), w->maximumSize()); // fixed
        // Guards the next lines, which use the focus widget without a check. A failed ASSERT
        // leaves just this lambda, not the test body.
        ASSERT_NE(w->focusWidget(), nullptr);
        EXPECT_EQ(w->focusWidget()->objectName(), "Data0");
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w->focusWidget()->objectName(), "Data1");
        QTest::keyClick(w->focusWidget(), Qt::Key_Enter);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_TRUE(d.ChoosePeriod("Balanta"));
    EXPECT_TRUE(prompter.problems.empty());
}

TEST_F(PeriodDialogTest, EnterInTheLastDayChoosesOnlyAValidPeriod) {
    WhenModal([this](QWidget* w) {
        // The end is one day before the start, so the first Enter must report one problem naming
        // Data1 and leave the dialog open.
        SetShown(w, "Data0", kToday);
        SetShown(w, "Data1", kToday - 1);
        auto* data1 = Find<QDateEdit>(w, "Data1");
        data1->setFocus();
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(prompter.problems.size(), 1u);
        EXPECT_EQ(prompter.problems[0].text, "Perioada incorecta!");
        EXPECT_EQ(prompter.problems[0].controlName, "Data1");
        SetShown(w, "Data1", kToday);
        // Focus is put back explicitly, so the second Enter reaches Data1 wherever the refusal
        // left the focus.
        data1->setFocus();
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_TRUE(d.ChoosePeriod("Balanta"));
    EXPECT_EQ(d.startDay(), kToday);
    EXPECT_EQ(d.endDay(), kToday);
}

TEST_F(PeriodDialogTest, APeriodOfOneDayIsConfirmed) {
    // Start and end on the same day: the check refuses an end before the start, not an equal one.
    d.setPeriod(kToday - 10, kToday - 10);
    WhenModal([](QWidget* w) { Click(w, "MemoBut"); });
    EXPECT_TRUE(d.ChoosePeriod("Borderou"));
    EXPECT_EQ(d.startDay(), kToday - 10);
    EXPECT_EQ(d.endDay(), kToday - 10);
    EXPECT_TRUE(prompter.problems.empty());
}

TEST_F(PeriodDialogTest, AnEndBeforeTheStartIsRefusedAndTheDialogStaysOpen) {
    WhenModal([this](QWidget* w) {
        SetShown(w, "Data0", kToday);
        SetShown(w, "Data1", kToday - 1);
        // The button applies the same check as Enter in the last date. After the refusal the end
        // moves to kToday + 1, which shows that a period may also end after today.
        Click(w, "MemoBut");
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(prompter.problems.size(), 1u);
        EXPECT_EQ(prompter.problems[0].text, "Perioada incorecta!");
        EXPECT_EQ(prompter.problems[0].controlName, "Data1");
        SetShown(w, "Data1", kToday + 1);
        Click(w, "MemoBut");
    });
    EXPECT_TRUE(d.ChoosePeriod("Balanta"));
    EXPECT_EQ(d.startDay(), kToday);
    EXPECT_EQ(d.endDay(), kToday + 1);
    // Still the one problem from the first click; the accepted one added none.
    EXPECT_EQ(prompter.problems.size(), 1u);
}

TEST_F(PeriodDialogTest, TheDatesOfACancelledChoiceAreProposedNextTime) {
    const int start = DayNumber(2024, 1, 1);
    const int end = DayNumber(2024, 1, 31);
    WhenModal([&](QWidget* w) {
        SetShown(w, "Data0", start);
        SetShown(w, "Data1", end);
        Click(w, "CloseBut");
    });
    // Cancelling gives false but doesn't put the old dates back. No setPeriod() comes between the
    // two calls, so what the second one shows is what the dialog itself kept.
    EXPECT_FALSE(d.ChoosePeriod("Balanta"));
    WhenModal([&](QWidget* w) {
        EXPECT_EQ(Shown(w, "Data0"), start);
        EXPECT_EQ(Shown(w, "Data1"), end);
        Click(w, "MemoBut");
    });
    // The same dialog whichever window asks.
    EXPECT_TRUE(ctx.periodDialog().ChoosePeriod("Situatie"));
    EXPECT_EQ(d.startDay(), start);
    EXPECT_EQ(d.endDay(), end);
}

} // namespace
} // namespace brendok
