/*
 * Records and cancels collections through the register window, for a subscriber who owes one debit
 * of 30, and checks the receipts, the debits and the messages. A collection pays off the debit and
 * turns any surplus into a debit with a negative balance; cancelling it puts the debits back and
 * marks the receipt. Other tests make the disk fill up during a write, refuse an older document,
 * and follow the printed receipt to the file that is opened. Dialog handlers and queued answers
 * must be in place before the click that needs them.
 */
#include "documents/workbook.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "support/sql_rows.h"
#include "ui/billing/charges_window.h"
#include "ui/subscribers/register_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Rows;
using test::Type;
using test::WhenModal;

using test::kToday;

// Starts from rows inserted directly, not through the window, so that the amount owed and the ids
// are known: subscriber 1, debit 1, 30 to pay.
class RegisterCollectionsTest : public test::WindowTest {
protected:
    RegisterCollectionsTest() {
        db().exec("INSERT INTO Abonat (IDAB, NUME, CNP, DATAIN, DATAOUT) "
                  "VALUES (1, 'POP ION', '1800101123456', 43831, 0)");
        db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, DENUM, RATA, SOLD, "
                  "PENAL, PENALDATA) VALUES (1, 1, 1, 1, ?, 'Salubrizare - 02.2024', 30, 30, 0, 0)",
                  {DayNumber(2024, 2, 20)});
        // The rows bypass the counters, so the counter is moved past debit 1 by hand. The next
        // debit then gets id 2, as the first test expects.
        SetCounterText(t.ws(), "IDDEB", "2"); // as the start-up leaves it over these rows
        charges = std::make_unique<ChargesWindow>(ctx);
        w = std::make_unique<RegisterWindow>(ctx, *charges);
        w->setModalShowing(false);
        w->ShowRegister();
    }
    std::string label(const char* name) {
        return Find<QLabel>(w.get(), name)->text().toStdString();
    }

    std::unique_ptr<ChargesWindow> charges;
    std::unique_ptr<RegisterWindow> w;
};

TEST_F(RegisterCollectionsTest, ACollectionIsRecordedAndCancelledThroughTheWindow) {
    // All columns are kept, so that the cancellation is held to restoring the debits exactly and
    // not just their balances.
    const std::string debitsBefore = Rows(db(), "SELECT * FROM Debite");
    // There is no document yet, so there is nothing to cancel.
    EXPECT_FALSE(Find<QPushButton>(w.get(), "AnulChitB")->isEnabled());
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "Suma")->text(), "30.00"); // the total owed
        Type(dialog, "Suma", "50");
        Click(dialog, "MemoBut");
    });
    Click(w.get(), "AddChitB");
    EXPECT_EQ(Rows(db(), "SELECT IDAB, DOCJUS, INCASAT, ANULAT FROM Chitante"),
              "1|CHITANTA|50.0|;");
    // Of the 50 paid, 30 bring debit 1 to zero. The other 20 become debit 2 with a balance of -20,
    // shown as the advance.
    EXPECT_EQ(Rows(db(), "SELECT IDDEB, SOLD FROM Debite ORDER BY IDDEB"), "1|0.0;2|-20.0;");
    EXPECT_EQ(label("AvansL"), "20.00");
    EXPECT_EQ(w->documentsGrid()->model()->rowCount(), 1);
    EXPECT_TRUE(Find<QPushButton>(w.get(), "AnulChitB")->isEnabled());

    prompter.answer(MessageAnswer::Yes);
    Click(w.get(), "AnulChitB");
    EXPECT_EQ(Rows(db(), "SELECT ANULAT FROM Chitante"), "X;"); // a receipt stays, marked
    // Debit 1 owes 30 again and debit 2, which held the advance, is gone.
    EXPECT_EQ(Rows(db(), "SELECT * FROM Debite"), debitsBefore);
    // The question came first, so the report is the last message.
    EXPECT_EQ(prompter.messages.back().text, "\nIncasarea/plata a fost anulata!");
    EXPECT_EQ(label("RestL"), "30.00");
    EXPECT_FALSE(Find<QPushButton>(w.get(), "AnulChitB")->isEnabled());
}

// Nothing of a failed collection or cancellation stays, and the clerk reads which of them
// failed and what to do; a cancellation that failed is not reported as done.
TEST_F(RegisterCollectionsTest, AFullDiskStopsACollectionAndACancellationAndSaysSo) {
    const std::string debitsBefore = Rows(db(), "SELECT * FROM Debite");
    // The disk fills once the dialog has taken its number, as the collection is written.
    std::optional<test::FullDiskOnNextWrite> full;
    // Prepares the dialog but does not open it; the click on "AddChitB" has to follow. The flag is
    // copied into the handler because the parameter no longer exists when the dialog appears,
    // while the reference to full stays good.
    const auto collect = [&full](bool fillTheDisk) {
        WhenModal([&full, fillTheDisk](QWidget* dialog) {
            Type(dialog, "Suma", "50");
            // The dialog is confirmed first and the fault armed after it, so that the fault meets
            // the writing of the collection and not a write made by the dialog.
            Click(dialog, "MemoBut");
            if (fillTheDisk)
                full.emplace();
        });
    };
    collect(true);
    Click(w.get(), "AddChitB");
    // Without this check the test could not tell a handled fault from one that never happened.
    ASSERT_TRUE(full && full->fired());
    full.reset();
    ASSERT_EQ(prompter.messages.size(), 1u);
    test::ExpectFailure(prompter.messages[0], "Incasarea nu a fost inregistrata",
                        StoreErrorKind::DiskFull, "No space left on device");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Chitante"), "0;");
    // Debit 1 is still unpaid and no debit was made for the advance.
    EXPECT_EQ(Rows(db(), "SELECT * FROM Debite"), debitsBefore);
    EXPECT_EQ(label("RestL"), "30.00");

    // The same collection again, now with room on the disk, to have something to cancel.
    collect(false);
    Click(w.get(), "AddChitB");
    // Taken after the payment: a failed cancellation must leave this state, not the one from
    // before the collection.
    const std::string debitsPaid = Rows(db(), "SELECT * FROM Debite");
    prompter.messages.clear();
    prompter.answer(MessageAnswer::Yes);
    // Armed right before the click, as no dialog stands between the click and the write. The
    // question goes to the prompter.
    full.emplace();
    Click(w.get(), "AnulChitB");
    ASSERT_TRUE(full->fired());
    full.reset();
    ASSERT_EQ(prompter.messages.size(), 2u) << "the question and the failure, no success";
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Warning);
    test::ExpectFailure(prompter.messages[1], "Anularea nu a fost facuta", StoreErrorKind::DiskFull,
                        "No space left on device");
    EXPECT_EQ(Rows(db(), "SELECT ANULAT FROM Chitante"), ";");
    EXPECT_EQ(Rows(db(), "SELECT * FROM Debite"), debitsPaid);
    // The receipt is still valid, so the clerk can try the cancellation again.
    EXPECT_TRUE(Find<QPushButton>(w.get(), "AnulChitB")->isEnabled());
}

TEST_F(RegisterCollectionsTest, OnlyTheMostRecentValidDocumentCanBeCancelled) {
    // Two valid receipts, the second later by both number and date.
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCNR, DOCDATA) VALUES "
              "(1, 1, '', 'CHITANTA', 1, 45300), (2, 1, '', 'CHITANTA', 2, 45301)");
    w->ShowRegister();
    // Row 1 is the older receipt, which may not be cancelled while a later valid one exists.
    w->documentsGrid()->setCurrentIndex(w->documentsGrid()->model()->index(1, 0));
    Click(w.get(), "AnulChitB");
    // A single message, the refusal. No question is asked and no answer is queued.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Anulare incasare");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Error);
    // Both ANULAT fields are still empty.
    EXPECT_EQ(Rows(db(), "SELECT ANULAT FROM Chitante ORDER BY IDCHIT"), ";;");
}

} // namespace
} // namespace brendok

namespace brendok {
namespace {

// The payer leaves with the receipt: it opens as soon as the collection is recorded, and
// "Listeaza Document" prints it again, cancelled or not.
TEST_F(RegisterCollectionsTest, AReceiptIsPrintedAtOnceAndOnDemand) {
    WhenModal([](QWidget* dialog) {
        Type(dialog, "Suma", "30");
        Click(dialog, "MemoBut");
    });
    Click(w.get(), "AddChitB");
    EXPECT_TRUE(prompter.messages.empty());
    // The receipt opens from the collection itself, without a question and without a click on
    // "ListChitB".
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_TRUE(desktop.opened[0].contains("XLSTmp")) << desktop.opened[0].toStdString();
    EXPECT_TRUE(Find<QPushButton>(w.get(), "ListChitB")->isEnabled());

    prompter.answer(MessageAnswer::Yes);
    Click(w.get(), "AnulChitB");
    // The messages of the cancellation are dropped, so that the next check concerns the printing
    // alone.
    prompter.messages.clear();
    Click(w.get(), "ListChitB");
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_EQ(desktop.opened.size(), 2u);
    // Printed at the collection it is the receipt; printed again later, a duplicate, on both
    // copies (the document's state cell of each).
    const auto state = [&](std::size_t print, int row) {
        return Workbook::Open(desktop.opened[print].toStdString()).sheet(0).text(row, 5);
    };
    // The first file is read after the second was made, so the two prints need separate files. The
    // state cell of a first print holds a single space and is not empty.
    EXPECT_EQ(state(0, 6), " ");
    EXPECT_EQ(state(1, 6), "ANULAT - DUPLICAT");
    // Row 27 is the state cell of the second copy on the same sheet, and row 6 that of the first.
    EXPECT_EQ(state(1, 27), "ANULAT - DUPLICAT");
}

// Asked for a PDF where LibreOffice cannot make one, the clerk is told why and still gets the
// workbook.
TEST_F(RegisterCollectionsTest, APdfThatCannotBeMadeIsSaidAndTheWorkbookShown) {
    // Set before the click, because the receipt is produced while the collection is being
    // recorded.
    admin.receiptsAsPdf = true;
    qputenv("BRENDOK_SOFFICE", "");
    WhenModal([](QWidget* dialog) {
        Type(dialog, "Suma", "30");
        Click(dialog, "MemoBut");
    });
    Click(w.get(), "AddChitB");
    // The variable holds for the whole process. It is removed before the checks, since a failed
    // ASSERT leaves the test early and would skip the removal.
    qunsetenv("BRENDOK_SOFFICE");
    // The warning is the only message: the collection itself is not reported as failed.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Warning);
    EXPECT_TRUE(prompter.messages[0].text.contains("LibreOffice nu este instalat"))
        << prompter.messages[0].text.toStdString();
    ASSERT_EQ(desktop.opened.size(), 1u);
    // The workbook takes the place of the PDF, so one file is opened and not two.
    EXPECT_TRUE(desktop.opened[0].endsWith(".xlsx"));
}

} // namespace
} // namespace brendok
