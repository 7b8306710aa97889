/*
 * These tests fill in the dialog that takes a collection and check its proposals, its refusals and
 * the numbers it uses up. A call to prepare loads the name, the amount and the day of the latest
 * document; the MemoBut button then validates, and on acceptance the result is read through input.
 * Automatic numbers come from shared counters and manual ones from settings of the workstation,
 * and each test checks which of the two moved.
 */
#include "store/calendar.h"
#include "store/counters.h"
#include "store/settings.h"
#include "ui/collections/collection_dialog.h"
#include "ui/day_date.h"
#include "ui/numeric_edit.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Type;

using test::kToday;

class CollectionDialogTest : public test::WindowTest {
protected:
    // The dialog member is built before this body runs, so it exists before the settings do; the
    // values reach its fields through the later call to prepare. Shared and local values differ
    // (ABC and 15 against LOC and 125), so a field shows which source it was read from.
    CollectionDialogTest() {
        WriteDataSetting(t.ws(), "CONST", "CHITSERIA", "ABC");
        SetCounterText(t.ws(), "CHITNR", "15");
        SetCounterText(t.ws(), "NCNR", "7");
        WriteLocalSetting(t.ws(), "CONST", "CHITSERIA", "LOC");
        WriteLocalSetting(t.ws(), "CONST", "CHITNR", "125");
    }
    QString text(const char* name) { return Find<QLineEdit>(&d, name)->text(); }
    bool enabled(const char* name) { return Find<QWidget>(&d, name)->isEnabled(); }

    CollectionDialog d{ctx};
};

TEST_F(CollectionDialogTest, OpensOnAReceiptWithTheNextAutomaticNumber) {
    d.prepare("POP ION C.N.P. 1", "27.5", 0);
    EXPECT_EQ(d.windowTitle(), "Incasare / Plata");
    EXPECT_EQ(Find<QLabel>(&d, "Label2")->text(), "POP ION C.N.P. 1");
    EXPECT_EQ(Find<QComboBox>(&d, "DocJus")->currentText(), "CHITANTA");
    EXPECT_EQ(text("DocSeria"), "ABC");
    EXPECT_EQ(text("DocNr"), "15");
    EXPECT_EQ(text("Suma"), "27.5");
    EXPECT_EQ(text("Platitor"), "POP ION C.N.P. 1");
    EXPECT_EQ(text("Reprez"), "INCASARE DEBITE POP ION C.N.P. 1");
    EXPECT_TRUE(Find<QCheckBox>(&d, "AutoNr")->isChecked());
    EXPECT_FALSE(enabled("DocSeria"));
    EXPECT_FALSE(enabled("DocNr"));
    EXPECT_EQ(DayOfDate(Find<QDateEdit>(&d, "DocData")->date()), kToday);
}

TEST_F(CollectionDialogTest, KindsAndManualNumbering) {
    d.prepare("X", "0", 0);
    auto* kinds = Find<QComboBox>(&d, "DocJus");
    // Index 2 takes its number from the NCNR counter, 7 here, in place of the receipt's 15.
    kinds->setCurrentIndex(2);
    EXPECT_EQ(text("DocNr"), "7");
    EXPECT_EQ(text("DocSeria"), "ABC"); // the series is a receipt's only
    kinds->setCurrentIndex(1);          // bank transfer: nothing changes, no automatic number
    EXPECT_EQ(text("DocNr"), "7");
    EXPECT_FALSE(enabled("AutoNr"));
    EXPECT_TRUE(Find<QCheckBox>(&d, "AutoNr")->isChecked());
    kinds->setCurrentIndex(0);
    // Unticking replaces the shared series and number with the workstation's own and opens both
    // fields for typing.
    Click(&d, "AutoNr"); // manual
    EXPECT_TRUE(enabled("DocSeria"));
    EXPECT_TRUE(enabled("DocNr"));
    EXPECT_EQ(text("DocSeria"), "LOC");
    EXPECT_EQ(text("DocNr"), "125");
}

TEST_F(CollectionDialogTest, ChecksAndNumbering) {
    // The latest document is dated a day after the dialog's own date, so the date is refused. The
    // amount is missing as well, but it is not reported yet.
    d.prepare("X", "0", kToday + 1);
    Click(&d, "MemoBut");
    ASSERT_EQ(prompter.problems.size(), 1u);
    EXPECT_EQ(prompter.problems[0].text, "Aveti Chitanta eliberata dupa aceasta data!");
    EXPECT_EQ(prompter.problems[0].controlName, "DocData");

    d.prepare("X", "0", kToday); // the same day as the latest document is accepted
    Click(&d, "MemoBut");
    ASSERT_EQ(prompter.problems.size(), 2u);
    EXPECT_EQ(prompter.problems[1].text, "Nu ati scris Suma!");
    EXPECT_EQ(prompter.problems[1].controlName, "Suma");
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "15"); // nothing taken yet

    Type(&d, "Suma", "40");
    // The number is taken from the counter only now that the checks pass: the entry keeps 15 and
    // the counter moves to 16. The two refusals before left no gap in the numbering.
    Click(&d, "MemoBut");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "16");
    const CollectionInput in = d.input();
    EXPECT_EQ(in.number, "15");
    EXPECT_EQ(in.series, "ABC");
    EXPECT_EQ(in.amount, Money::FromLei(40));
    EXPECT_EQ(in.day, kToday);
}

TEST_F(CollectionDialogTest, ManualReceiptNumberIsRememberedPerWorkstation) {
    d.prepare("X", "10", 0);
    Click(&d, "AutoNr");
    Type(&d, "DocSeria", "zz");
    // The next manual number is the one typed plus one, 126, stored locally with the series in
    // upper case, while the shared counter stays at 15.
    Type(&d, "DocNr", "125");
    Click(&d, "MemoBut");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ReadLocalSetting(t.ws(), "CONST", "CHITNR"), "126");
    EXPECT_EQ(ReadLocalSetting(t.ws(), "CONST", "CHITSERIA"), "ZZ");
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "15");
    EXPECT_EQ(d.input().number, "125");
}

} // namespace
} // namespace brendok
