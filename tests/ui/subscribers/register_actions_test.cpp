/*
 * Drives the subscriber register through its buttons and dialogs, and after an action compares the
 * rows in the database with what the window shows. The fixture defines three charges and opens an
 * empty register; tests then add a subscriber through the window, and billing follows from that.
 * Dialogs are modal, so the handler that fills one in is set up before the click that opens it,
 * and answers to questions are queued in the same way. Rows inserted directly into the database
 * reach the window when the register is shown again. Amounts build on 2 persons at 10 each, which
 * is 20 a month.
 */
#include "store/calendar.h"
#include "support/sql_rows.h"
#include "ui/billing/charges_window.h"
#include "ui/day_date.h"
#include "ui/subscribers/register_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Rows;
using test::Type;
using test::WhenModal;

using test::kToday;

// Puts a day number into the expected row texts, where Rows parts the fields with "|" and ends a
// row with ";".
std::string N(int value) {
    return std::to_string(value);
}

// Two of the charges are per person and monthly: 10 each for 1 to 2 persons, 9 each for 3 to 5.
// The third, "Container", is a fixed 150 charged once. So 2 persons owe 20 a month and 4 persons
// owe 36.
class RegisterActionsTest : public test::WindowTest {
protected:
    RegisterActionsTest() {
        // Bound once and used by all three rows through ?1, so the charges start on the same day
        // that the subscriber joins.
        const int start = DayNumber(2024, 1, 1);
        db().exec(
            "INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, MINPERS, MAXPERS, "
            "PERLUNI, ZIUAIMP, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, "
            "DATASTOP) VALUES "
            "(1, 'Salubrizare 1-2', 10, '', 'X', 1, 2, 1, 10, 0, 'luna', 0, 'ziua', '-', ?1, 0),"
            "(2, 'Salubrizare 3-5', 9, '', 'X', 3, 5, 1, 10, 0, 'luna', 0, 'ziua', '-', ?1, 0),"
            "(3, 'Container', 150, 'X', '-', 0, 0, 0, 0, 2, 'luna', 1, 'luna', 'X', ?1, 0)",
            {start});
        // The register window takes a reference to the charges window, which must therefore be
        // created first.
        charges = std::make_unique<ChargesWindow>(ctx);
        w = std::make_unique<RegisterWindow>(ctx, *charges);
        // Set before the window is shown, so that ShowRegister returns and the test can go on to
        // use the window.
        w->setModalShowing(false);
        w->ShowRegister();
        // The empty register offered the import from the agricultural register: declined.
        EXPECT_EQ(prompter.messages.size(), 1u);
        // The tests count messages from zero, so the one from the opening must not stay.
        prompter.messages.clear();
    }
    std::string label(const char* name) {
        return Find<QLabel>(w.get(), name)->text().toStdString();
    }

    // Adds POP ION (2 persons, from 1 January) through the window.
    void addThroughTheWindow() {
        // Set up before the click below, which does not return until the dialog has closed. The
        // name is typed in small letters and is expected in capitals in the database.
        WhenModal([](QWidget* d) {
            Type(d, "Nume", "pop ion");
            Find<QComboBox>(d, "Loc")->setEditText("SAT NOU");
            Type(d, "NrPers", "2");
            Find<QDateEdit>(d, "DataInD")->setDate(QDate(2024, 1, 1));
            Click(d, "MemoBut");
        });
        Click(w.get(), "AddAbonB");
    }

    // Declared before the register window and so destroyed after it, which keeps the register's
    // reference valid to the end.
    std::unique_ptr<ChargesWindow> charges;
    std::unique_ptr<RegisterWindow> w;
};

TEST_F(RegisterActionsTest, AddingASubscriberAssignsBillsAndSelectsIt) {
    addThroughTheWindow();
    // The last field, DATAOUT, is 0 for a subscriber who has not left.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, NUME, LOC, NRPERS, DATAIN, DATAOUT FROM Abonat"),
              "1|POP ION|SAT NOU|2|" + N(DayNumber(2024, 1, 1)) + "|0;");
    // Two persons fall in the 1 to 2 band, so charge 1 alone is assigned, at 2 x 10 = 20.0.
    EXPECT_EQ(Rows(db(), "SELECT IDCON, RATA FROM AbOm"), "1|20.0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Debite"), "3;"); // January to March
    ASSERT_NE(w->currentSubscriber(), nullptr);
    EXPECT_EQ(w->currentSubscriber()->nume, "POP ION");
    EXPECT_EQ(w->subscriptionsGrid()->model()->rowCount(), 1);
    EXPECT_EQ(w->debitsGrid()->model()->rowCount(), 3);
    // Three months at 20 each.
    EXPECT_EQ(label("RestL"), "60.00");
    EXPECT_EQ(label("NrCon"), "1");
    // findText gives -1 for a missing entry, so at least 1 means that the new place was added
    // after the first entry. The list itself stays on that first entry.
    EXPECT_GE(Find<QComboBox>(w.get(), "LocC")->findText("SAT NOU"), 1);
    EXPECT_EQ(Find<QComboBox>(w.get(), "LocC")->currentIndex(), 0);
}

TEST_F(RegisterActionsTest, ASubscriberAddedWhileTheFilterHidesThemClearsTheFilter) {
    db().exec("INSERT INTO Abonat (IDAB, NUME, LOC, DATAIN, DATAOUT, NRPERS) VALUES "
              "(7, 'VASILE ANA', 'SAT', 0, 0, 1), (8, 'VASILE DAN', 'SAT', 0, 0, 1)");
    // The two rows went straight into the database. Closing the lists and showing the register
    // again makes the window read them.
    w->closeLists();
    w->ShowRegister();
    Type(w.get(), "NumeP", "vas");
    ASSERT_EQ(label("NrCon"), "2");
    addThroughTheWindow();
    ASSERT_NE(w->currentSubscriber(), nullptr);
    EXPECT_EQ(w->currentSubscriber()->nume, "POP ION");
    // "VAS" does not match POP ION, so the filter is emptied and all three subscribers are listed.
    EXPECT_EQ(Find<QLineEdit>(w.get(), "NumeP")->text(), "");
    EXPECT_EQ(label("NrCon"), "3");

    // A filter that still shows them stays.
    Type(w.get(), "NumeP", "po");
    addThroughTheWindow();
    EXPECT_EQ(Find<QLineEdit>(w.get(), "NumeP")->text(), "PO");
    // The second POP ION also matches "PO". Two of the four subscribers are listed and the filter
    // stays as typed.
    EXPECT_EQ(label("NrCon"), "2");
}

TEST_F(RegisterActionsTest, MorePersonsMoveTheSubscriberToTheOtherBand) {
    addThroughTheWindow();
    // The dialog must open with the stored name, which shows that the selected subscriber is being
    // edited and not a new one added.
    WhenModal([](QWidget* d) {
        EXPECT_EQ(Find<QLineEdit>(d, "Nume")->text(), "POP ION");
        Type(d, "NrPers", "4");
        Click(d, "MemoBut");
    });
    Click(w.get(), "EditAbonB");
    // The 1..2 subscription was billed, so it is stopped today; 3..5 starts next period.
    EXPECT_EQ(Rows(db(), "SELECT IDCON, RATA, DATASTOP, LUNAADD FROM AbOm ORDER BY IDSERV"),
              "1|20.0|" + N(kToday) + "|202403;2|36.0|0|202403;");
    EXPECT_EQ(Rows(db(), "SELECT NRPERS FROM Abonat"), "4;");
    // The change of persons is logged before the edit as a whole. The LIKE leaves out what adding
    // the subscriber wrote to the log.
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE FROM Log WHERE ACTIUNE LIKE 'Modif%' ORDER BY IDLOG"),
              "Modifiare numar persoane abonat POP ION: de la 2 la 4;Modificare Abonat: POP ION;");
    EXPECT_EQ(w->currentSubscriber()->nrpers, 4);
    // The stopped subscription stays in the grid beside the new one, which costs 4 x 9 = 36.
    EXPECT_EQ(w->subscriptionsGrid()->model()->rowCount(), 2);
}

TEST_F(RegisterActionsTest, ALeavingDateStopsBillingAndManualDebits) {
    addThroughTheWindow();
    WhenModal([](QWidget* d) {
        Find<QCheckBox>(d, "DataOutCheck")->click();
        Find<QDateEdit>(d, "DataOut")->setDate(QDate(2024, 2, 1));
        Click(d, "MemoBut");
    });
    Click(w.get(), "EditAbonB");
    // One day number serves twice: the leaving date of the subscriber also becomes the stop date
    // of the subscription.
    const std::string left = N(DayNumber(2024, 2, 1));
    EXPECT_EQ(Rows(db(), "SELECT DATAOUT FROM Abonat"), left + ";");
    EXPECT_EQ(Rows(db(), "SELECT DATASTOP FROM AbOm"), left + ";");
    // Bills are dated the 10th. With 1 February as the leaving date, 10 January is kept and the
    // later two are removed.
    EXPECT_EQ(Rows(db(), "SELECT DATADEB FROM Debite"), N(DayNumber(2024, 1, 10)) + ";");
    EXPECT_EQ(w->debitsGrid()->model()->rowCount(), 1);
    // Nothing can be charged by hand to a subscriber who has left.
    EXPECT_FALSE(Find<QPushButton>(w.get(), "AddDebB")->isEnabled());
}

TEST_F(RegisterActionsTest, DeletingASubscriberWithDocumentsAsksTwice) {
    addThroughTheWindow();
    db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (7, 'ANA')");
    // The receipt and its detail row make subscriber 1 one with documents, which is what brings up
    // the second question.
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB) VALUES (1, 1)");
    db().exec("INSERT INTO DetChit (IDDCHIT, IDCHIT, IDAB) VALUES (1, 1, 1)");
    w->ShowRegister();
    // Selected by id after the reload, so the test does not depend on the order of the list or on
    // which row the reload selects.
    ASSERT_TRUE(w->selectSubscriber(RecordId(1)));

    // Answers are used in the order they are queued. Yes to the first question and No to the
    // second must leave everything in place.
    prompter.answer(MessageAnswer::Yes);
    prompter.answer(MessageAnswer::No); // not when documents go too
    Click(w.get(), "DelAbonB");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Abonat"), "2;");

    prompter.answer(MessageAnswer::Yes);
    prompter.answer(MessageAnswer::Yes);
    Click(w.get(), "DelAbonB");
    // Two questions for each of the two attempts. The first pair is checked below.
    ASSERT_EQ(prompter.messages.size(), 4u);
    EXPECT_EQ(prompter.messages[0].text, "\nDoriti sa stergeti pe POP ION?");
    EXPECT_EQ(
        prompter.messages[1].text,
        "!! ATENTIE !!\nSe vor sterge si chitantele!\nSunteti sigur ca doriti sa continuati?");
    EXPECT_EQ(Rows(db(), "SELECT IDAB FROM Abonat"), "7;");
    for (const char* table : {"AbOm", "Debite", "Chitante", "DetChit"})
        EXPECT_EQ(Rows(db(), std::string("SELECT COUNT(*) FROM ") + table), "0;") << table;
    ASSERT_NE(w->currentSubscriber(), nullptr);
    EXPECT_EQ(w->currentSubscriber()->idab, RecordId(7)); // the one before it in the list
}

TEST_F(RegisterActionsTest, ManualDebitIsAddedFromAOneOffChargeAndDeletedAgain) {
    addThroughTheWindow();
    // The handler of the first dialog sets up the one for the second before it clicks, because
    // that click leads to the amount dialog.
    WhenModal([](QWidget* list) {
        EXPECT_EQ(list->objectName(), "TContListF");
        // The amount dialog comes next, once the charge is chosen.
        WhenModal([](QWidget* amount) {
            EXPECT_EQ(Find<QLabel>(amount, "Descr")->text(), "Container");
            EXPECT_EQ(Find<QLineEdit>(amount, "Rata")->text(), "150");
            // An earlier date than the March bill of the 10th. It decides both the penalty date
            // and the row of this debit in the grid.
            Find<QDateEdit>(amount, "DataDeb")->setDate(QDate(2024, 3, 1));
            Type(amount, "Rata", "120");
            Click(amount, "MemoBut");
        });
        Click(list, "AlesBut");
    });
    Click(w.get(), "AddDebB");
    const std::string day = N(DayNumber(2024, 3, 1));
    // IDSERV is -1 because the debit belongs to no subscription. The amount is the 120 typed, not
    // the 150 offered, and PENALDATA falls one month after 1 March, as the charge defines.
    EXPECT_EQ(Rows(db(), "SELECT IDSERV, IDCON, DATADEB, DENUM, RATA, SOLD, PENALDATA FROM Debite "
                         "WHERE IDSERV = -1"),
              "-1|3|" + day + "|Container|120.0|120.0|" + N(DayNumber(2024, 4, 1)) + ";");
    ASSERT_NE(w->currentDebit(), nullptr);
    EXPECT_EQ(w->currentDebit()->name, "Container");
    // Three bills of 20 and the 120 just added.
    EXPECT_EQ(label("RestL"), "180.00");

    // A debit of the subscription is refused; the manual one goes after the question.
    w->debitsGrid()->setCurrentIndex(w->debitsGrid()->model()->index(0, 0));
    // No answer is queued: the refusal is an error message, and no question comes before it.
    Click(w.get(), "DelDebB");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Stergere Debit");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Error);

    // The debits stand in date order: 10 January, 10 February, 1 March, 10 March. With 4 rows, 4 -
    // 2 = 2 is the index of the manual one.
    const int manual = w->debitsGrid()->model()->rowCount() - 2; // dated 1 March, before the 10th
    w->debitsGrid()->setCurrentIndex(w->debitsGrid()->model()->index(manual, 0));
    ASSERT_EQ(w->currentDebit()->name, "Container");
    prompter.answer(MessageAnswer::Yes);
    Click(w.get(), "DelDebB");
    EXPECT_EQ(prompter.messages[1].text, "\nDoriti sa stergeti debitul Container ?");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Debite WHERE IDSERV = -1"), "0;");
    // Back to 180 - 120.
    EXPECT_EQ(label("RestL"), "60.00");
}

TEST_F(RegisterActionsTest, NewAmountsOfADebitAndOfASubscription) {
    addThroughTheWindow();
    w->debitsGrid()->setCurrentIndex(w->debitsGrid()->model()->index(1, 0));
    // The id and the amount are kept from before the change, so the same debit can be found and
    // compared afterwards.
    const RecordId iddeb = w->currentDebit()->id;
    const QString current = QString::fromStdString(w->currentDebit()->amount.text());
    // A zero amount would prove little about whether the dialog loads the debit's own value.
    ASSERT_NE(current, "0");
    WhenModal([&](QWidget* amount) {
        EXPECT_FALSE(Find<QDateEdit>(amount, "DataDeb")->isEnabled());
        // It opens with the amount the debit has now.
        EXPECT_EQ(test::EditOf(amount, "Rata")->text(), current);
        Type(amount, "Rata", "30");
        Click(amount, "MemoBut");
    });
    w->changeDebitAmount();
    // Nothing has been paid on this debit, so the amount and the balance both become 30.
    EXPECT_EQ(Rows(db(), "SELECT RATA, SOLD FROM Debite WHERE IDDEB = ?", {iddeb}), "30.0|30.0;");
    EXPECT_EQ(w->currentDebit()->id, iddeb);
    // The February bill went from 20 to 30, so the total is 20 + 30 + 20.
    EXPECT_EQ(label("RestL"), "70.00");

    const QString subscription = QString::fromStdString(w->currentSubscription()->amount.text());
    WhenModal([&](QWidget* amount) {
        EXPECT_EQ(test::EditOf(amount, "Rata")->text(), subscription);
        Type(amount, "Rata", "25");
        Click(amount, "MemoBut");
    });
    w->changeSubscriptionAmount();
    // The new rate is stored on the subscription alone; bills already made are not recalculated.
    EXPECT_EQ(Rows(db(), "SELECT RATA FROM AbOm"), "25.0;");
    EXPECT_EQ(label("RestL"), "70.00"); // the debits keep their amounts
}

} // namespace
} // namespace brendok
