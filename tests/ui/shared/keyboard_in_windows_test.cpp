// The keyboard in the program's own windows: Enter presses the button it reaches, Enter picks
// a charge from the list, and every date field takes a date typed as digits.
#include "ui/billing/amount_dialog.h"
#include "ui/billing/charges_window.h"
#include "ui/cash/cash_entry_dialog.h"
#include "ui/cash/cash_register_window.h"
#include "ui/collections/collection_dialog.h"
#include "ui/date_edit.h"
#include "ui/subscribers/subscriber_dialog.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace brendok {
namespace {

using test::Find;
using test::WhenModal;

class KeyboardInWindowsTest : public test::WindowTest {
protected:
    // Key presses and focus are only dependable in the active window, so the tests wait for that
    // here. The check is an EXPECT, since an ASSERT would leave just this helper and not the test.
    static void Activate(QWidget* window) {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

TEST_F(KeyboardInWindowsTest, EnterFromTheLastFieldReachesMemoreazaAndPressesIt) {
    CollectionDialog d(ctx);
    d.prepare("POP ION", "40", 0);
    Activate(&d);
    QWidget* sum = Find<QWidget>(&d, "Suma");
    sum->setFocus();
    // Two presses do the whole job: the first moves from the sum to the button, the second clicks
    // it and accepts the dialog with the 40 lei given to prepare().
    QTest::keyClick(sum, Qt::Key_Return);
    ASSERT_EQ(d.focusWidget(), Find<QPushButton>(&d, "MemoBut"));
    // This press uses the keypad's Enter, the one above the main Return, so both keys are tried on
    // the way.
    QTest::keyClick(d.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.input().amount, Money::FromLei(40));
}

TEST_F(KeyboardInWindowsTest, EnterOnTheSubscribersButtonsPressesThem) {
    SubscriberDialog d(ctx);
    // The emptied dialog fails its check on the name, so a recorded problem shows that Enter
    // pressed the button, and the dialog stays open because nothing was saved.
    d.ClearSubscriberDialog();
    Activate(&d);
    auto* memo = Find<QPushButton>(&d, "MemoBut");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    ASSERT_EQ(prompter.problems.size(), 1u) << "the checks ran";
    EXPECT_EQ(prompter.problems[0].text, "Nu ati scris numele si prenumele!");
    EXPECT_TRUE(d.isVisible());
}

TEST_F(KeyboardInWindowsTest, EnterOnAChargeOfThePickListChoosesIt) {
    db().exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PERLUNI, MINPERS, MAXPERS) VALUES "
              "(2, 'Container', 150, 0, 0, 0), (3, 'Pubela mare', 90, 0, 0, 0)");
    ChargesWindow w(ctx);
    // PickOneOffCharge() returns once a charge is picked, so the key press has to be set up before
    // that call and run while the list is up.
    WhenModal([&w](QWidget*) {
        QTableView* grid = w.grid();
        grid->setFocus();
        // Rows count from 0, so index 1 is the second one, expected to be the charge with IDCON 3.
        grid->setCurrentIndex(grid->model()->index(1, 2));
        QTest::keyClick(grid, Qt::Key_Return);
    });
    EXPECT_EQ(w.PickOneOffCharge(1), RecordId(3));
    w.closeList();
}

TEST_F(KeyboardInWindowsTest, DateFieldsTakeTypedDigits) {
    struct Case {
        const char* field;
        std::function<std::unique_ptr<QWidget>()> window;
    };
    // Each window is built by a function, so it comes to life inside its own case and is gone
    // before the next.
    const Case cases[] = {
        {"DataConE", [this] { return std::make_unique<SubscriberDialog>(ctx); }},
        {"DataDeb", [this] { return std::make_unique<AmountDialog>(ctx); }},
        {"DocData", [this] { return std::make_unique<CashEntryDialog>(ctx); }},
        {"LaData", [this] { return std::make_unique<CashRegisterWindow>(ctx); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::unique_ptr<QWidget> window = c.window();
        auto* date = Find<QDateEdit>(window.get(), c.field);
        // Find() would accept a plain QDateEdit; the cast demands the program's own DateEdit.
        EXPECT_NE(qobject_cast<DateEdit*>(date), nullptr);
        Activate(window.get());
        ASSERT_TRUE(date->isEnabled());
        date->setFocus(Qt::TabFocusReason);
        // The separators are typed too, as a clerk would: 15, 03 and 2024 must land in day, month
        // and year.
        for (const char* piece : {"15", ".", "03", ".", "2024"})
            QTest::keyClicks(date, piece);
        EXPECT_EQ(date->date(), QDate(2024, 3, 15));
        EXPECT_EQ(date->text(), "15.03.2024");
    }
}

} // namespace
} // namespace brendok
