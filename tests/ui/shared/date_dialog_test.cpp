// The date dialog, shown modally and driven like a user would.
#include "ui/date_dialog.h"
#include "ui/day_date.h"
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

class DateDialogTest : public test::WindowTest {
protected:
    // The context's own dialog is used throughout a test, so a date left in it by one showing is
    // there for the next.
    DateDialog& d = ctx.dateDialog();
};

TEST_F(DateDialogTest, OnlyAmAlesConfirmsAndTheDateStaysForNextTime) {
    enum class Close { AmAles, Renunt, Esc };
    struct Case {
        Close how;
        bool confirmed;
    };
    const Case cases[] = {{Close::Renunt, false}, {Close::Esc, false}, {Close::AmAles, true}};
    int day = kToday;
    // Each round opens at the day the previous one left and moves it back by three: kToday, then
    // kToday - 3, then kToday - 6, ending at kToday - 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        const int shown = day;
        day -= 3;
        // Set up before ChooseDate, which blocks until the dialog closes. Capturing by reference
        // is fine because the lambda runs within the same round of the loop.
        WhenModal([&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Adaugare debite");
            // Equal limits mean that the user cannot resize the dialog.
            EXPECT_EQ(w->minimumSize(), w->maximumSize());
            ASSERT_NE(w->focusWidget(), nullptr);
            EXPECT_EQ(w->focusWidget()->objectName(), "LaData");
            auto* laData = Find<QDateEdit>(w, "LaData");
            EXPECT_EQ(DayOfDate(laData->date()), shown);
            laData->setDate(DateOfDay(day));
            if (c.how == Close::Esc)
                QTest::keyClick(laData, Qt::Key_Escape);
            else
                Click(w, c.how == Close::AmAles ? "MemoBut" : "CloseBut");
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(d.ChooseDate("Adaugare debite"), c.confirmed);
        // The day is kept even after Renunt or Esc, so a caller must go by the result of
        // ChooseDate and not by chosenDay() alone.
        EXPECT_EQ(d.chosenDay(), day);
    }
}

TEST_F(DateDialogTest, ShowsItsTextsAndStartsAtToday) {
    EXPECT_EQ(d.objectName(), "TSelDataS");
    EXPECT_EQ(d.chosenDay(), kToday);
    EXPECT_EQ(Find<QLabel>(&d, "Label1")->text(), "Alegeti data adaugarii");
    EXPECT_EQ(Find<QAbstractButton>(&d, "MemoBut")->text(), "&Am ales");
    EXPECT_EQ(Find<QAbstractButton>(&d, "CloseBut")->text(), "&Renunt");
}

} // namespace
} // namespace brendok
