// The amount dialog offscreen: what it enables and focuses, what it keeps between uses, and the
// question before an amount of zero is saved.
#include "store/calendar.h"
#include "ui/billing/amount_dialog.h"
#include "ui/day_date.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Type;
using test::WhenModal;

using test::kToday;

// A dialog a failed step left open would block the test for good.
void CloseIfOpen(QWidget* w) {
    if (w->isVisible()) {
        // ADD_FAILURE marks the test as failed but goes on, so reject still runs and the modal
        // loop ends. The cast needs a QDialog, which is what AskAmount shows.
        ADD_FAILURE() << "the dialog is still open";
        static_cast<QDialog*>(w)->reject();
    }
}

// One dialog serves all the uses within a test, which is how the tests see what it keeps from one
// use to the next. GoogleTest builds a new fixture, and so a new dialog, for each test.
class AmountDialogTest : public test::WindowTest {
protected:
    QString rata() { return Find<QLineEdit>(&d, "Rata")->text(); }

    AmountDialog d{ctx};
};

TEST_F(AmountDialogTest, DateEnabledAndFocusedOnlyWhenAllowed) {
    // The same dialog is used twice, first without the date and then with it, so the date field
    // must also come back on after having been off.
    for (bool dateAllowed : {false, true}) {
        SCOPED_TRACE(dateAllowed ? "date allowed" : "amount only");
        // Left on a button by the previous use: the dialog must move it itself.
        Find<QPushButton>(&d, "MemoBut")->setFocus();
        WhenModal([dateAllowed](QWidget* w) {
            EXPECT_EQ(Find<QLabel>(w, "Descr")->text(), dateAllowed ? "Container" : "Modificare");
            EXPECT_EQ(Find<QDateEdit>(w, "DataDeb")->isEnabled(), dateAllowed);
            // focusWidget() gives the child that holds the focus within this window even when the
            // window is not the active one, which cannot be relied on offscreen.
            QWidget* focus = w->focusWidget();
            EXPECT_EQ(focus ? focus->objectName() : QString(), dateAllowed ? "DataDeb" : "Rata");
            // The key goes to the focused control, not to the dialog, so it must find its way up
            // from there; AskAmount then returns false.
            QTest::keyClick(focus ? focus : w, Qt::Key_Escape);
            CloseIfOpen(w);
        });
        EXPECT_FALSE(d.AskAmount(dateAllowed ? "Container" : "Modificare", dateAllowed));
    }
}

TEST_F(AmountDialogTest, EnterMovesOnAndTheDateTypedIsKept) {
    WhenModal([](QWidget* w) {
        auto* date = Find<QDateEdit>(w, "DataDeb");
        date->setDate(QDate(2024, 3, 1));
        QTest::keyClick(date, Qt::Key_Return);
        // Return in the date field only moves on to the amount. Had it saved, the dialog would
        // have closed before the 150 was typed.
        EXPECT_EQ(w->focusWidget(), Find<QLineEdit>(w, "Rata"));
        QTest::keyClicks(Find<QLineEdit>(w, "Rata"), "150");
        Click(w, "MemoBut");
        CloseIfOpen(w);
    });
    // Runs before the steps above, which wait until AskAmount opens the dialog.
    d.setAmount(Money());
    EXPECT_TRUE(d.AskAmount("Container", true));
    EXPECT_EQ(d.date(), DayNumber(2024, 3, 1));
    EXPECT_EQ(d.amount().text(), "150");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(AmountDialogTest, AnAmountNotSetByTheCallerIsTheOneTypedBefore) {
    WhenModal([](QWidget* w) {
        // A new dialog whose amount nobody has set shows zero.
        EXPECT_EQ(Find<QLineEdit>(w, "Rata")->text(), "0");
        Type(w, "Rata", "12.50");
        Click(w, "MemoBut");
        CloseIfOpen(w);
    });
    EXPECT_TRUE(d.AskAmount("Modificare Debit", false));
    EXPECT_EQ(d.amount(), Money::FromCents(1250));

    // Typed and then abandoned: still what the next use shows.
    WhenModal([](QWidget* w) {
        // The 12.50 typed before comes back as "12.5", the form in which saving left it.
        EXPECT_EQ(Find<QLineEdit>(w, "Rata")->text(), "12.5");
        Type(w, "Rata", "7");
        Click(w, "RenuntBut");
        CloseIfOpen(w);
    });
    EXPECT_FALSE(d.AskAmount("Modificare Debit", false));
    WhenModal([](QWidget* w) {
        EXPECT_EQ(Find<QLineEdit>(w, "Rata")->text(), "7");
        Click(w, "RenuntBut");
        CloseIfOpen(w);
    });
    EXPECT_FALSE(d.AskAmount("Modificare Debit", false));
}

TEST_F(AmountDialogTest, ZeroIsSavedOnlyAfterTheOperatorAgrees) {
    // The answers are used in the order given: No for the first save, Yes for the second.
    prompter.answer(MessageAnswer::No);
    prompter.answer(MessageAnswer::Yes);
    WhenModal([this](QWidget* w) {
        Type(w, "Rata", "0.00");
        Click(w, "MemoBut");
        EXPECT_TRUE(w->isVisible()); // "Nu": still asking
        // The "0.00" typed is already rewritten as "0" although the operator said no; the second
        // click saves it without new typing.
        EXPECT_EQ(rata(), "0");
        EXPECT_EQ(prompter.messages.size(), 1u);
        Click(w, "MemoBut");
        CloseIfOpen(w);
    });
    EXPECT_TRUE(d.AskAmount("Modificare Debite in jos", false));
    ASSERT_EQ(prompter.messages.size(), 2u);
    for (const test::ShownMessage& m : prompter.messages) {
        EXPECT_EQ(m.title, "Modificare debite");
        EXPECT_EQ(m.text, "\nSuma este zero!\nContinuam asa?");
        EXPECT_EQ(m.buttons, kYesNo);
        EXPECT_EQ(m.kind, MessageKind::Warning);
    }
    EXPECT_EQ(d.amount(), Money());
}

TEST_F(AmountDialogTest, SavingWritesTheShortestForm) {
    // The cents need 64 bits: 99999999.99 is 9999999999 cents, beyond what 32 bits hold. "-0" is
    // zero once read, so it brings the question like a plain 0.
    const struct {
        const char* typed;
        const char* shown;
        std::int64_t cents;
        bool asks;
    } cases[] = {
        {"12.50", "12.5", 1250, false},
        {"100.00", "100", 10000, false},
        {".5", "0.5", 50, false},
        {"-15.75", "-15.75", -1575, false},
        {"-10.0", "-10", -1000, false},
        {"-0", "0", 0, true},
        {"99999999.99", "99999999.99", 9999999999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The prompter outlives the single case, so it is emptied to make the count at the end
        // belong to this case alone.
        prompter.messages.clear();
        if (c.asks)
            prompter.answer(MessageAnswer::Yes);
        d.show();
        Type(&d, "Rata", c.typed); // negative amounts get through the mask key by key
        EXPECT_EQ(rata(), c.typed);
        // The case before left the result at Accepted. Setting it back makes the last check prove
        // that this call of memorize accepted the dialog.
        d.setResult(QDialog::Rejected);
        d.memorize();
        EXPECT_EQ(rata(), c.shown);
        EXPECT_EQ(d.amount().cents(), c.cents);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(prompter.messages.size(), c.asks ? 1u : 0u);
    }
}

} // namespace
} // namespace brendok
