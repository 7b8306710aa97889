/*
 * These tests drive the cash register window and its entry dialog through their named widgets, on
 * a table the fixture fills before it builds the window. A day set in the date field starts a
 * computation, whose previous balance, totals and final balance are read back from labels and
 * whose rows come from the grid. Additions, deletions and failures are checked against the table
 * as well as the screen. Dialog actions and message answers are set up before the click that needs
 * them, because that click returns only when the dialog is done.
 */
#include "store/calendar.h"
#include "store/counters.h"
#include "support/sql_rows.h"
#include "ui/cash/cash_entry_dialog.h"
#include "ui/cash/cash_register_window.h"
#include "ui/day_date.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace brendok {
namespace {

using test::Click;
using test::EditOf;
using test::Find;
using test::Rows;
using test::Type;
using test::WhenModal;

using test::kToday;

// Each test gets a fresh table and a window not yet opened; a test that wants figures on screen
// calls ShowCashRegister first. The window is destroyed before the context it was built on,
// because members of this class go before those of the base.
class CashRegisterWindowTest : public test::WindowTest {
protected:
    // The seven rows fix the balances expected below. Before kToday the register holds 100 - 30 -
    // 0.5 = 69.50: the transfer paid out in row 6 counts, while the 20 received by transfer in row
    // 7 does not. Changing an amount or a day here shifts the expected figures of nearly all the
    // tests that open the register.
    CashRegisterWindowTest() {
        store(1, 5, "CHITANTA", kToday - 1, "100", "0");
        store(2, -1, "DEPUNERE NUMERAR", kToday - 1, "0", "30");
        store(3, 5, "CHITANTA", kToday, "40.5", "0");
        store(4, -1, "DEPUNERE NUMERAR", kToday, "0", "10");
        store(5, -1, "STAT DE PLATA", kToday + 1, "0", "7");
        store(6, 5, "VIRAMENT BANCAR", kToday - 5, "0", "0.5");
        store(7, 5, "VIRAMENT BANCAR", kToday - 5, "20", "0");
        // The counter stands one past the highest IDCHIT stored, so the first entry added through
        // the dialog gets number 8, which the tests look up by that key.
        SetCounterText(t.ws(), "IDCHIT", "8");
        w = std::make_unique<CashRegisterWindow>(ctx);
        // With modal showing off, ShowCashRegister returns while the window is still open, and the
        // test can go on driving it.
        w->setModalShowing(false);
    }
    // An idab above zero stands for a subscriber and gets a payer's name; -1 marks the cashier's
    // own entry and leaves the name empty. DOCNR is 100 + idchit, so row 3 shows number 103 in the
    // grid.
    void store(int idchit, int idab, const char* type, int day, const char* in, const char* out) {
        db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, DOCDATA, "
                  "NUME, INCASAT, PLATIT, REPREZ) VALUES (?, ?, '', ?, 'AB', ?, ?, ?, ?, ?, 'r')",
                  {idchit, idab, type, 100 + idchit, day, idab > 0 ? "POP ION" : "", in, out});
    }
    QString label(const char* name) { return Find<QLabel>(w.get(), name)->text(); }
    QString cell(int row, int column) {
        return w->grid()->model()->index(row, column).data().toString();
    }
    bool delEnabled() { return Find<QPushButton>(w.get(), "DelLB")->isEnabled(); }
    // The change goes through the date field, as the clerk's would. Setting the day already shown
    // emits no change signal, so a test that needs a new computation must pass a different day.
    void setDay(int day) { Find<QDateEdit>(w.get(), "LaData")->setDate(DateOfDay(day)); }
    // The arguments follow the arithmetic of the register: previous + in - out = final, for
    // example 69.50 + 40.50 - 10.00 = 100.00. The two totals are compared bare, the two balances
    // with their captions.
    void expectShown(const char* previous, const char* in, const char* out, const char* final) {
        EXPECT_EQ(label("SoldPrecedent"), QString("Sold precedent : ") + previous);
        EXPECT_EQ(label("TotIncasat"), in);
        EXPECT_EQ(label("TotPlatit"), out);
        EXPECT_EQ(label("SoldFinal"), QString("Sold final : ") + final);
    }

    std::unique_ptr<CashRegisterWindow> w;
};

TEST_F(CashRegisterWindowTest, BeforeOpeningItShowsTodayAndNoAmounts) {
    EXPECT_EQ(w->windowTitle(), "Ordanix");
    EXPECT_EQ(Find<QLabel>(w.get(), "Header")->text(), "Registru de casa");
    EXPECT_EQ(DayOfDate(Find<QDateEdit>(w.get(), "LaData")->date()), kToday);
    // Until the first computation the caption stands alone, with three leading spaces; the
    // computed text has no such indent and adds a colon and the amount.
    EXPECT_EQ(label("SoldPrecedent"), "   Sold precedent");
    EXPECT_EQ(label("SoldFinal"), "   Sold final");
    EXPECT_EQ(label("TotIncasat"), "0.00");
    EXPECT_EQ(label("TotPlatit"), "0.00");
    // A change of day before the register is open computes nothing.
    setDay(kToday + 1);
    EXPECT_EQ(label("SoldPrecedent"), "   Sold precedent");
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);

    const char* titles[] = {"Tip document", "Seria",   "Numar",  "Din data",
                            "Platitor",     "Incasat", "Platit", "Reprezentand"};
    ASSERT_EQ(w->grid()->model()->columnCount(), 8);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(w->grid()->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"AddPB", "Adauga Plata"},
                   {"AddIB", "Adauga Incasare"},
                   {"DelLB", "Sterge Linia"},
                   {"ListB", "&Listeaza"}};
    for (const auto& b : buttons)
        EXPECT_EQ(Find<QPushButton>(w.get(), b.name)->text(), b.caption);
}

TEST_F(CashRegisterWindowTest, OpensOnTheChosenDayWithItsBalances) {
    w->ShowCashRegister();
    expectShown("69.50", "40.50", "10.00", "100.00");
    ASSERT_EQ(w->grid()->model()->rowCount(), 2);
    // Row 3 of the fixture as displayed: the stored day number becomes a date, and 40.5 is padded
    // to two decimals.
    const QString first[] = {"CHITANTA", "AB",    "103",  "15.03.2024",
                             "POP ION",  "40.50", "0.00", "r"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cell(0, c), first[c]) << c;
    EXPECT_EQ(cell(1, 0), "DEPUNERE NUMERAR");
    EXPECT_TRUE(Find<QPushButton>(w.get(), "ListB")->isVisible());

    // Only the cashier's own entries may be deleted.
    EXPECT_EQ(w->grid()->currentIndex().row(), 0);
    // Row 0 is the subscriber's receipt (IDAB 5), row 1 the cash deposit with IDAB -1, so moving
    // the current row alone has to switch the button.
    EXPECT_FALSE(delEnabled());
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 0));
    EXPECT_TRUE(delEnabled());
}

TEST_F(CashRegisterWindowTest, ChangingTheDayRecomputesIt) {
    w->ShowCashRegister();
    // Each case differs from the day shown before it, so each one really recomputes. The first row
    // becomes current, which decides deletable: kToday + 1 starts with an own entry, kToday - 1
    // with a receipt, and kToday + 10 has no row at all. An empty day carries its previous balance
    // through unchanged.
    const struct {
        int day;
        const char* previous;
        const char* in;
        const char* out;
        const char* final;
        int rows;
        bool deletable;
    } cases[] = {
        {kToday + 1, "100.00", "0.00", "7.00", "93.00", 1, true},
        {kToday + 10, "93.00", "0.00", "0.00", "93.00", 0, false},
        {kToday - 1, "-0.50", "100.00", "30.00", "69.50", 2, false},
        {kToday, "69.50", "40.50", "10.00", "100.00", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateText(c.day));
        setDay(c.day);
        EXPECT_EQ(w->shownDay().day, c.day);
        expectShown(c.previous, c.in, c.out, c.final);
        EXPECT_EQ(w->grid()->model()->rowCount(), c.rows);
        EXPECT_EQ(delEnabled(), c.deletable);
    }
    // Closing empties the grid; the day chosen stays for the next opening.
    setDay(kToday + 1);
    w->closeRegister();
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    w->ShowCashRegister();
    EXPECT_EQ(w->chosenDay(), kToday + 1);
    EXPECT_EQ(w->grid()->model()->rowCount(), 1);
}

TEST_F(CashRegisterWindowTest, APaymentAddedThroughTheDialogIsStoredAndCounted) {
    w->ShowCashRegister();
    WhenModal([](QWidget* d) {
        EXPECT_EQ(d->objectName(), "TRegCasaChitPlataF");
        EXPECT_EQ(d->windowTitle(), "Adaugare plata");
        auto* docJus = Find<QComboBox>(d, "DocJus");
        // Rows 2 and 4 share one type, so the list holds each type once.
        ASSERT_EQ(docJus->count(), 2); // the bank transfer paid out is not offered
        EXPECT_EQ(docJus->itemText(0), "DEPUNERE NUMERAR");
        EXPECT_EQ(docJus->itemText(1), "STAT DE PLATA");
        EXPECT_EQ(docJus->currentText(), "DEPUNERE NUMERAR");
        EXPECT_EQ(DayOfDate(Find<QDateEdit>(d, "DocData")->date()), kToday);
        EXPECT_EQ(Find<QLineEdit>(d, "DocNr")->text(), "0");
        EXPECT_EQ(Find<QLineEdit>(d, "Suma")->text(), "0");
        EXPECT_EQ(Find<QLineEdit>(d, "DocSeria")->text(), "");
        EXPECT_EQ(Find<QLineEdit>(d, "Reprez")->text(), "");

        // The typed values differ on purpose from what is stored: type and series go to upper
        // case, double quotes are dropped and the number loses its leading zeros. The description
        // loses its quotes too but keeps its case.
        Type(d, "DocJus", "depunere \"banca\"");
        Type(d, "DocSeria", "ab");
        Type(d, "DocNr", "0012");
        Type(d, "Suma", "250.5");
        Type(d, "Reprez", "Depunere \"zilnica\"");
        Click(d, "MemoBut");
    });
    Click(w.get(), "AddPB");

    EXPECT_EQ(Rows(db(), "SELECT IDCHIT, IDAB, ANULAT, DOCJUS, DOCSERIA, DOCNR, DOCDATA, NUME, "
                         "INCASAT, PLATIT, REPREZ FROM Chitante WHERE IDCHIT = 8"),
              "8|-1||DEPUNERE BANCA|AB|12|" + std::to_string(kToday) +
                  "||0.0|250.5|Depunere zilnica;");
    EXPECT_TRUE(prompter.problems.empty());
    // Paid out is now 10 + 250.50 = 260.50, and 69.50 + 40.50 - 260.50 = -150.50: a payment larger
    // than the cash at hand is accepted and shown as a negative balance.
    expectShown("69.50", "40.50", "260.50", "-150.50");
    ASSERT_EQ(w->grid()->model()->rowCount(), 3);
    EXPECT_EQ(cell(2, 0), "DEPUNERE BANCA");
}

TEST_F(CashRegisterWindowTest, EnterInTheDescriptionAddsAReceipt) {
    w->ShowCashRegister();
    WhenModal([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Adaugare Incasare");
        auto* docJus = Find<QComboBox>(d, "DocJus");
        ASSERT_EQ(docJus->count(), 1); // receipts: CHITANTA; transfers are left out
        EXPECT_EQ(docJus->itemText(0), "CHITANTA");
        // The entry is dated a day after the one on screen, to show that the dialog's date decides
        // where it is counted.
        Find<QDateEdit>(d, "DocData")->setDate(DateOfDay(kToday + 1));
        Type(d, "Suma", "12");
        Type(d, "Reprez", "Chirie");
        QTest::keyClick(EditOf(d, "Reprez"), Qt::Key_Return);
    });
    Click(w.get(), "AddIB");
    EXPECT_EQ(Rows(db(), "SELECT DOCJUS, DOCDATA, INCASAT, PLATIT, REPREZ FROM Chitante "
                         "WHERE IDCHIT = 8"),
              "CHITANTA|" + std::to_string(kToday + 1) + "|12.0|0.0|Chirie;");
    // Listed on its own day, not on the day shown.
    expectShown("69.50", "40.50", "10.00", "100.00");
    // On its own day the receipt joins the payroll payment of the fixture: 100.00 + 12.00 - 7.00 =
    // 105.00.
    setDay(kToday + 1);
    expectShown("100.00", "12.00", "7.00", "105.00");
}

TEST_F(CashRegisterWindowTest, TheDialogRefusesAMissingAmountOrType) {
    CashEntryDialog& d = w->entryDialog();
    // The dialog is used here without opening the register. With an empty list of types both the
    // amount and the type are wanting, yet one problem is reported: the amount is checked first
    // and the check stops there.
    d.prepare(CashEntryKind::Payment, kToday, {});
    d.show();
    d.memorize();
    ASSERT_EQ(prompter.problems.size(), 1u);
    EXPECT_EQ(prompter.problems[0].text, "Suma incorecta!");
    EXPECT_EQ(prompter.problems[0].controlName, "Suma");
    EXPECT_TRUE(d.isVisible());

    Type(&d, "Suma", "5");
    Type(&d, "DocJus", "   ");
    // In this text the leading space goes, the double space becomes one and the quotes vanish,
    // while a single trailing space stays, giving "a b " with the space at its end.
    Type(&d, "Reprez", " a  \"b\" ");
    d.memorize();
    ASSERT_EQ(prompter.problems.size(), 2u);
    EXPECT_EQ(prompter.problems[1].text, "Nu ati scris ce reprezinta!");
    EXPECT_EQ(prompter.problems[1].controlName, "DocJus");
    EXPECT_TRUE(d.isVisible());
    // The texts were cleaned in their fields.
    EXPECT_EQ(EditOf(&d, "DocJus")->text(), "");
    EXPECT_EQ(EditOf(&d, "Reprez")->text(), "a b ");

    Type(&d, "DocJus", "avans");
    d.memorize();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.entry().docjus, "AVANS");
    EXPECT_EQ(d.entry().amount.text(), "5");
    EXPECT_EQ(d.entry().kind, CashEntryKind::Payment);
}

TEST_F(CashRegisterWindowTest, TheDialogsFieldsKeepToTheirColumns) {
    CashEntryDialog& d = w->entryDialog();
    d.prepare(CashEntryKind::Receipt, kToday, {"CHITANTA"});
    d.show();
    // Each typed value is longer than its column. The amount is not simply cut at ten characters,
    // which would give 12345678.5: the eighth whole digit is dropped, and the point and two
    // decimals after it still fit, giving 1234567.55.
    const struct {
        const char* name;
        QString typed;
        QString kept;
    } fields[] = {
        {"DocJus", "depunere numerar x", "DEPUNERE NUMERAR"},
        {"DocSeria", "seria-lunga-de-doua-zeci", "SERIA-LUNGA-DE-DOUA-"},
        {"DocNr", "123456789012", "1234567890"},
        {"Suma", "12345678.555", "1234567.55"},
        {"Reprez", QString(130, u'r'), QString(120, u'r')},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        Type(&d, f.name, f.typed);
        EXPECT_EQ(EditOf(&d, f.name)->text(), f.kept);
    }
    EXPECT_EQ(EditOf(&d, "DocJus")->maxLength(), 16);
}

TEST_F(CashRegisterWindowTest, CancellingTheDialogStoresNothing) {
    w->ShowCashRegister();
    // Both ways out run against the same open register, so an entry stored by either would show in
    // the count, which must stay at the seven rows of the fixture.
    for (bool byEsc : {false, true}) {
        WhenModal([byEsc](QWidget* d) {
            Type(d, "Suma", "99");
            if (byEsc)
                QTest::keyClick(EditOf(d, "Suma"), Qt::Key_Escape);
            else
                Click(d, "CloseBut");
        });
        Click(w.get(), "AddPB");
    }
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Chitante"), "7;");
    expectShown("69.50", "40.50", "10.00", "100.00");
}

TEST_F(CashRegisterWindowTest, DeletingAnEntryAsksFirst) {
    w->ShowCashRegister();
    // Row 1 is the own entry with IDCHIT 4; the receipt in row 0, current after opening, could not
    // be deleted.
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 0));
    prompter.answer(MessageAnswer::No);
    Click(w.get(), "DelLB");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Registru de casa");
    EXPECT_EQ(prompter.messages[0].text, "\nDoriti sa stergeti DEPUNERE NUMERAR?");
    EXPECT_EQ(prompter.messages[0].buttons, kYesNo);
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Chitante WHERE IDCHIT = 4"), "1;");

    prompter.answer(MessageAnswer::Yes);
    Click(w.get(), "DelLB");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Chitante WHERE IDCHIT = 4"), "0;");
    // Without the payment of 10 the day ends at 69.50 + 40.50 = 110.00. The receipt is the one row
    // left, so the delete button must go off again.
    expectShown("69.50", "40.50", "0.00", "110.00");
    EXPECT_EQ(w->grid()->model()->rowCount(), 1);
    EXPECT_FALSE(delEnabled());
}

TEST_F(CashRegisterWindowTest, AnEngineErrorIsShownAndTheWindowStaysUsable) {
    w->ShowCashRegister();
    // The register is already open, so the failure comes from the next computation, started by the
    // change of day.
    db().exec("DROP TABLE Chitante");
    setDay(kToday + 1);
    ASSERT_EQ(prompter.messages.size(), 1u);
    test::ExpectFailure(prompter.messages[0], "Registrul de casa nu a putut fi citit",
                        StoreErrorKind::Other, "no such table: Chitante");
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    EXPECT_FALSE(delEnabled());
}

// A table file spoiled under the running program: the clerk is told what to do about it.
TEST_F(CashRegisterWindowTest, ASpoiledTableFileIsShownWithWhatToDo) {
    const std::filesystem::path file = db().tablePath("Chitante");
    // The good bytes are kept both to build the damaged variant and to put the file back at the
    // end.
    const std::string sound = test::ReadFile(file);
    // The damaged variant replaces one byte and keeps the length: 0x1B is 27, against the 7
    // records the fixture stored. The other variant is too short to hold a table header, so it
    // must be told apart by its error kind.
    const struct {
        const char* name;
        std::string bytes;
        StoreErrorKind kind;
        const char* detail;
    } cases[] = {
        // The header counts 20 records more than the file holds.
        {"damaged", sound.substr(0, 4) + '\x1B' + sound.substr(5), StoreErrorKind::Damaged,
         "the header says 27 records, the file holds 7"},
        {"not a table", "Registru de casa 2024\r\n", StoreErrorKind::NotATable, "truncated header"},
    };
    w->ShowCashRegister();
    int day = kToday;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        test::WriteFile(file, c.bytes);
        // The day moves on in each case because an unchanged date would not read the file again.
        // Messages are cleared beforehand, so exactly one must come from this read.
        setDay(++day);
        ASSERT_EQ(prompter.messages.size(), 1u);
        test::ExpectFailure(prompter.messages[0], "Registrul de casa nu a putut fi citit", c.kind,
                            file.string() + ": " + c.detail);
        EXPECT_EQ(w->grid()->model()->rowCount(), 0);
        EXPECT_EQ(label("TotIncasat"), "0.00");
    }
    test::WriteFile(file, sound);
    setDay(kToday);
    EXPECT_EQ(label("TotIncasat"), "40.50") << "mended, the day reads again";
}

// A message dialog runs its own event loop: a change of day can arrive while it shows the error
// of one computation. This prompter makes that change from inside its first dialog.
class ChangingDayPrompter : public test::ScriptedPrompter {
public:
    std::function<void()> duringFirstMessage;
    int depth = 0;
    int deepest = 0;

    MessageAnswer present(const Message& message) override {
        ++depth;
        deepest = std::max(deepest, depth);
        const MessageAnswer result = ScriptedPrompter::present(message);
        // The base call has already recorded the message, so size 1 means the first one and the
        // callback runs once. It runs before depth is lowered; otherwise a nested dialog would go
        // unnoticed.
        if (messages.size() == 1 && duringFirstMessage)
            duringFirstMessage();
        --depth;
        return result;
    }
};

TEST_F(CashRegisterWindowTest, AChangeOfDayDuringAComputationRunsItOnceMoreAfterwards) {
    // The fixture's window reports to the usual prompter, so this test builds a second one on a
    // context that differs in the prompter and shares the workspace and the desktop.
    ChangingDayPrompter changing;
    AppContext changingCtx{t.ws(), changing, desktop, admin};
    CashRegisterWindow window(changingCtx);
    window.setModalShowing(false);
    window.ShowCashRegister();
    db().exec("DROP TABLE Chitante");
    auto* day = Find<QDateEdit>(&window, "LaData");
    changing.duringFirstMessage = [&] { day->setDate(DateOfDay(kToday + 3)); };

    // The computation for kToday + 2 fails and shows message 1, from which the day becomes kToday
    // + 3. That change must wait until the first computation ends and then run, giving message 2
    // at depth 1.
    day->setDate(DateOfDay(kToday + 2));
    EXPECT_EQ(changing.messages.size(), 2u); // one computation per day, in turn
    EXPECT_EQ(changing.deepest, 1) << "a computation ran inside another";
    EXPECT_EQ(window.shownDay().day, kToday + 3);

    // The guard is free again for the next change.
    day->setDate(DateOfDay(kToday + 4));
    EXPECT_EQ(changing.messages.size(), 3u);
    EXPECT_EQ(window.shownDay().day, kToday + 4);
}

TEST_F(CashRegisterWindowTest, EscClosesTheWindow) {
    w->ShowCashRegister();
    ASSERT_TRUE(w->isVisible());
    // The key goes to the date field, not to the window itself, so the field must not swallow
    // Escape.
    QTest::keyClick(Find<QDateEdit>(w.get(), "LaData"), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

} // namespace
} // namespace brendok

namespace brendok {
namespace {

// "&Listeaza" proposes the month before the chosen day's, and the register of the period
// confirmed opens as a workbook.
TEST_F(CashRegisterWindowTest, ListingProposesThePreviousMonthAndOpensTheRegister) {
    w->ShowCashRegister();
    int proposedStart = 0, proposedEnd = 0;
    WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Registru de casa");
        // The proposed days are noted before the lambda overwrites them, and are checked once the
        // click on the list button has returned.
        proposedStart = DayOfDate(Find<QDateEdit>(dialog, "Data0")->date());
        proposedEnd = DayOfDate(Find<QDateEdit>(dialog, "Data1")->date());
        Find<QDateEdit>(dialog, "Data0")->setDate(DateOfDay(kToday - 5));
        Find<QDateEdit>(dialog, "Data1")->setDate(DateOfDay(kToday + 1));
        Click(dialog, "MemoBut");
    });
    Click(w.get(), "ListB");
    // The chosen day lies in March 2024, so the proposal is February, whose last day in that leap
    // year is the 29th.
    EXPECT_EQ(proposedStart, DayNumber(2024, 2, 1));
    EXPECT_EQ(proposedEnd, DayNumber(2024, 2, 29));
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_TRUE(desktop.opened[0].endsWith(".xlsx")) << desktop.opened[0].toStdString();
    EXPECT_TRUE(prompter.messages.empty());

    // Cancelled: nothing is printed.
    WhenModal([](QWidget* dialog) { Click(dialog, "CloseBut"); });
    Click(w.get(), "ListB");
    EXPECT_EQ(desktop.opened.size(), 1u);
    w->closeRegister();
}

} // namespace
} // namespace brendok
