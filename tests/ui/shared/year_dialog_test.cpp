// The year dialog, shown modally and driven like a user would.
#include "ui/year_dialog.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::WhenModal;

class YearDialogTest : public test::WindowTest {
protected:
    YearDialog& d = ctx.yearDialog();
};

TEST_F(YearDialogTest, WithNoYearOfferedNothingCanBeConfirmed) {
    d.setYears({});
    WhenModal([this](QWidget* w) {
        EXPECT_EQ(w->objectName(), "TSelAn");
        EXPECT_EQ(w->windowTitle(), "Situatie anuala");
        EXPECT_EQ(Find<QLabel>(w, "Label1")->text(), "Alegeti anul");
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        Click(w, "MemoBut");
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(prompter.problems.size(), 1u);
        EXPECT_EQ(prompter.problems[0].text, "Nu ati ales niciun an!");
        EXPECT_EQ(prompter.problems[0].controlName, "AnulC");
        Click(w, "CloseBut");
    });
    EXPECT_FALSE(d.ChooseYear("Situatie anuala"));
    EXPECT_EQ(d.chosenYear(), 0);
}

TEST_F(YearDialogTest, ReturnsTheYearPickedAndProposesItAgain) {
    d.setYears({2022, 2023, 2024});
    WhenModal([this](QWidget* w) {
        auto* anulC = Find<QComboBox>(w, "AnulC");
        EXPECT_FALSE(anulC->isEditable());
        ASSERT_EQ(anulC->count(), 3);
        EXPECT_EQ(anulC->itemText(0), "2022");
        EXPECT_EQ(anulC->currentIndex(), -1); // the user picks; nothing is assumed
        ASSERT_NE(w->focusWidget(), nullptr);
        EXPECT_EQ(w->focusWidget(), anulC);
        Click(w, "MemoBut");
        EXPECT_EQ(prompter.problems.size(), 1u);
        anulC->setFocus(); // the click on "&Am ales" took it
        anulC->setCurrentIndex(1);
        QTest::keyClick(anulC, Qt::Key_Return); // moves on, does not confirm
        EXPECT_TRUE(w->isVisible());
        ASSERT_NE(w->focusWidget(), nullptr);
        EXPECT_EQ(w->focusWidget()->objectName(), "MemoBut");
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(d.ChooseYear("Situatie anuala"));
    EXPECT_EQ(d.chosenYear(), 2023);

    // A new list keeps the year chosen while it is offered, and forgets it once it is not.
    d.setYears({2023, 2024, 2025});
    EXPECT_EQ(d.chosenYear(), 2023);
    d.setYears({2024, 2025});
    EXPECT_EQ(d.chosenYear(), 0);
}

} // namespace
} // namespace brendok
