// The "Rapoarte" menu as the clerk uses it: a period or a year asked where the report needs one,
// the workbook opened, a cancelled dialog producing nothing, and the message when a summary of
// acts would be empty.
#include "enforcement/acts.h"
#include "store/calendar.h"
#include "subscribers/subscriber_records.h"
#include "ui/day_date.h"
#include "ui/reports/report_menu.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::WhenModal;

// Starts from one subscriber with one charge of 30 dated 20 February 2024 and a balance of 0,
// which gives the reports something to show.
class ReportMenuTest : public test::WindowTest {
protected:
    ReportMenuTest() {
        db().exec("INSERT INTO Abonat (IDAB, NUME, NRPERS, DATAOUT) VALUES (1, 'POP ION', 2, 0)");
        db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, RATA, SOLD) "
                  "VALUES (1, 1, 1, 1, ?, 202402, 30, 0)",
                  {DayNumber(2024, 2, 20)});
    }
    // Must be called before the report is opened, because the report's dialog is modal and blocks
    // the test. The lambda runs after this method has returned, so it keeps copies of the
    // arguments.
    void choosePeriod(const char* title, int from, int to) {
        WhenModal([=](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), title);
            Find<QDateEdit>(dialog, "Data0")->setDate(DateOfDay(from));
            Find<QDateEdit>(dialog, "Data1")->setDate(DateOfDay(to));
            Click(dialog, "MemoBut");
        });
    }
};

TEST_F(ReportMenuTest, ReportsWithoutQuestionsOpenAtOnce) {
    ShowSubscriberList(ctx);
    ShowBalance(ctx);
    ASSERT_EQ(desktop.opened.size(), 2u);
    // Only the extension is checked, so the workbook's file name may change freely.
    for (const QString& file : desktop.opened)
        EXPECT_TRUE(file.endsWith(".xlsx")) << file.toStdString();
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ReportMenuTest, TheBordereauAsksForItsPeriod) {
    choosePeriod("Borderou Incasari", DayNumber(2024, 2, 1), DayNumber(2024, 2, 29));
    ShowCollectionsBordereau(ctx);
    EXPECT_EQ(desktop.opened.size(), 1u);
    // The same report is now closed without a choice; the count staying at 1 shows that no second
    // workbook was opened.
    WhenModal([](QWidget* dialog) { Click(dialog, "CloseBut"); });
    ShowCollectionsBordereau(ctx);
    EXPECT_EQ(desktop.opened.size(), 1u);
}

TEST_F(ReportMenuTest, ASummaryWithoutActsSaysSo) {
    // The period already spans 2 February, the date of the act added below, so the first summary
    // is empty for want of acts and not because of its dates.
    choosePeriod("Centralizator Somatii/Titluri", DayNumber(2024, 1, 1), DayNumber(2024, 3, 1));
    ShowActSummary(ctx, false);
    expectMessages(
        {{"Centralizator Somatii/Titluri", "\nNu exista niciun act in perioada selectata!",
          MessageButton::Ok, MessageKind::Error}});
    EXPECT_TRUE(desktop.opened.empty());

    Subscriber s;
    s.idab = RecordId(1);
    // A notice belongs to the summary asked for with true; the one asked for with false has the
    // title "Somatii/Titluri".
    AddAct(t.ws(), s,
           {kNoticeAct, "1", DayNumber(2024, 2, 2), "POP ION", Money::FromLei(30), Money(),
            Money::FromLei(30)});
    choosePeriod("Centralizator Instiintari", DayNumber(2024, 1, 1), DayNumber(2024, 3, 1));
    ShowActSummary(ctx, true);
    EXPECT_EQ(desktop.opened.size(), 1u);
}

TEST_F(ReportMenuTest, TheCollectionsSummaryOffersThePaidYears) {
    // Nothing is chosen in the dialog, so 2024 must be the year it offers by itself.
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Centralizator incasari");
        Click(dialog, "MemoBut");
    });
    ShowCollectionsByYear(ctx);
    EXPECT_EQ(ctx.yearDialog().chosenYear(), 2024);
    EXPECT_EQ(desktop.opened.size(), 1u);
}

} // namespace
} // namespace brendok
