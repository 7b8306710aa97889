// The enforcement window as the clerk uses it from the register: adding an act with the
// amounts the register shows, changing, deleting and printing it.
#include "enforcement/acts.h"
#include "store/counters.h"
#include "store/settings.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "ui/billing/charges_window.h"
#include "ui/enforcement/act_dialog.h"
#include "ui/enforcement/enforcement_window.h"
#include "ui/subscribers/register_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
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

// Puts the enforcement window behind a register with two subscribers: POP ION owes 30 and ZAHARIA
// ANA owes nothing. Each test picks one with open(), drives the window by widget name, then checks
// both the grid and the rows written to the database.
class EnforcementWindowTest : public test::WindowTest {
protected:
    EnforcementWindowTest() {
        db().exec("INSERT INTO Abonat (IDAB, NUME, CNP, LOC, STRADA, NR, ROL, NRCON, DATACON, "
                  "DATAIN, DATAOUT) VALUES (1, 'POP ION', '1800101123456', 'AGAPIA', 'Mare', "
                  "'3', 'R1', 'C7', ?, 43831, 0), (2, 'ZAHARIA ANA', '', 'AGAPIA', '', '', "
                  "'', '', 0, 43831, 0)",
                  {DayNumber(2020, 1, 2)});
        // The sole debt belongs to subscriber 1. Its SOLD of 30 and PENAL of 0 are the source of
        // the 30.00, 0.00 and 30.00 expected in the dialog, and having no row here is what makes
        // subscriber 2 a person without debts.
        db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, DENUM, RATA, SOLD, "
                  "PENAL, PENALDATA) VALUES (1, 1, 1, 1, ?, 'Salubrizare - 02.2024', 30, 30, 0, "
                  "0)",
                  {DayNumber(2024, 2, 20)});
        charges = std::make_unique<ChargesWindow>(ctx);
        reg = std::make_unique<RegisterWindow>(ctx, *charges);
        reg->setModalShowing(false);
        reg->ShowRegister();
        acts().setModalShowing(false);
    }
    EnforcementWindow& acts() { return reg->enforcementWindow(); }
    // A failed ASSERT returns from this helper alone, so the calling test would still run its next
    // lines.
    void open(RecordId idab) {
        ASSERT_TRUE(reg->selectSubscriber(idab));
        Click(reg.get(), "ExecutareB");
        ASSERT_TRUE(acts().isVisible());
    }
    // Adds an act through the dialog, typing `number` over the proposal unless empty.
    void addAct(const QString& number = {}) {
        // The handler is set up before the click because the dialog opens, is filled in and closes
        // all within that click.
        WhenModal([number](QWidget* dialog) {
            if (!number.isEmpty()) {
                // Emptied first so that the field ends up holding just the typed number, not the
                // proposal with digits added to it.
                Find<QLineEdit>(dialog, "UNr")->clear();
                Type(dialog, "UNr", number);
            }
            Click(dialog, "MemoBut");
        });
        Click(&acts(), "AddBut");
    }
    QString text(QWidget* w, const char* name) { return Find<QLabel>(w, name)->text(); }
    // Takes the newest history entry by highest IDLOG. Rows() ends every row with ";" and parts
    // columns with "|", hence the trailing semicolon in the expected texts.
    std::string lastHistory() {
        return Rows(db(), "SELECT ACTIUNE FROM Log WHERE IDLOG = (SELECT MAX(IDLOG) FROM Log)");
    }

    // Declared before reg because the register window holds on to this one: members are destroyed
    // in reverse order, so the register goes first.
    std::unique_ptr<ChargesWindow> charges;
    std::unique_ptr<RegisterWindow> reg;
};

TEST_F(EnforcementWindowTest, AnActTakesTheAmountsTheRegisterShowsAndTheProposedNumber) {
    open(RecordId(1));
    EXPECT_EQ(text(&acts(), "NumeL"), "POP ION");
    // With no act in the grid there is nothing to change, delete or print; the same three buttons
    // are checked again once an act exists.
    for (const char* b : {"EditBut", "DelBut", "ListBut"})
        EXPECT_FALSE(Find<QPushButton>(&acts(), b)->isEnabled()) << b;
    SetCounterText(t.ws(), kNoticeAct, "7");
    WhenModal([this](QWidget* dialog) {
        EXPECT_EQ(text(dialog, "Heading"), "Adaugare Urmarire");
        EXPECT_EQ(text(dialog, "NumeL"), "POP ION");
        EXPECT_EQ(Find<QComboBox>(dialog, "TipAct")->currentText(), kNoticeAct);
        EXPECT_EQ(Find<QLineEdit>(dialog, "UNr")->text(), "7");
        EXPECT_EQ(Find<QLineEdit>(dialog, "UNr")->maxLength(), 16);
        EXPECT_EQ(text(dialog, "DebitL"), "30.00");
        EXPECT_EQ(text(dialog, "penalL"), "0.00");
        EXPECT_EQ(text(dialog, "TotalL"), "30.00");
        EXPECT_EQ(Find<QDateEdit>(dialog, "UData")->date(), QDate(2024, 3, 15));
        Click(dialog, "MemoBut");
    });
    Click(&acts(), "AddBut");
    // The act row carries its own copy of the subscriber's details and amounts, with TOTAL = 30 +
    // 0.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, TIPACT, UNR, UDATA, NUME, LOC, STRADA, NR, ROL, CNP, "
                         "NRCON, DEBIT, PENAL, TOTAL FROM Urmarire"),
              "1|Instiintare de plata|7|2024-03-15|POP ION|AGAPIA|Mare|3|R1|1800101123456|C7|"
              "30.0|0.0|30.0;");
    // Saving number 7 moves the counter for this kind of act to 8, the next proposal.
    EXPECT_EQ(ReadDataSetting(t.ws(), "INDEX", kNoticeAct), "8");
    EXPECT_EQ(lastHistory(), "Adaugare Instiintare de plata: POP ION=30.00 lei.;");
    EXPECT_EQ(acts().grid()->model()->rowCount(), 1);
    EXPECT_EQ(acts().grid()->model()->index(0, 2).data().toString(), "15.03.2024");
    for (const char* b : {"EditBut", "DelBut", "ListBut"})
        EXPECT_TRUE(Find<QPushButton>(&acts(), b)->isEnabled()) << b;
}

// The refusal comes before any dialog, so no modal handler is set up here. The counter must stay
// unset too: a refused act uses up no number.
TEST_F(EnforcementWindowTest, NoActForASubscriberWhoOwesNothing) {
    open(RecordId(2));
    Click(&acts(), "AddBut");
    expectMessages({{"Adaugare Act", "\nAcest Abonat NU are datorii!", MessageButton::Ok,
                     MessageKind::Error}});
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "0;");
    EXPECT_EQ(ReadDataSetting(t.ws(), "INDEX", kNoticeAct), "");
}

TEST_F(EnforcementWindowTest, ChangingTakesTheNewKindsProposalAndMovesNoNumbering) {
    open(RecordId(1));
    // Typing 12 over the proposal moves the counter to 13, since it follows the number saved, not
    // the one proposed.
    addAct("12");
    WhenModal([this](QWidget* dialog) {
        EXPECT_EQ(text(dialog, "Heading"), "Modificare Urmarire");
        EXPECT_EQ(Find<QLineEdit>(dialog, "UNr")->text(), "12");
        Find<QComboBox>(dialog, "TipAct")->setCurrentText(kSummonsAct);
        // Picking another kind replaces 12 with that kind's own proposal, which is 1 while it has
        // no counter stored.
        EXPECT_EQ(Find<QLineEdit>(dialog, "UNr")->text(), "1");
        Find<QDateEdit>(dialog, "UData")->setDate(QDate(2024, 1, 9));
        Click(dialog, "MemoBut");
    });
    // A double click on the grid changes the act, as the button does.
    emit acts().grid()->doubleClicked(acts().grid()->model()->index(0, 0));
    EXPECT_EQ(Rows(db(), "SELECT TIPACT, UNR, UDATA, TOTAL FROM Urmarire"),
              "Somatie/Titlu executoriu|1|2024-01-09|30.0;");
    // Still the 13 left by adding. The change saved a summons numbered 1, yet the summons counter
    // stays empty, because only adding advances a counter.
    EXPECT_EQ(ReadDataSetting(t.ws(), "INDEX", kNoticeAct), "13");
    EXPECT_EQ(ReadDataSetting(t.ws(), "INDEX", kSummonsAct), "");
    EXPECT_EQ(lastHistory(), "Modificare Somatie/Titlu executoriu: POP ION=30.00 lei.;");

    // The dialog keeps the date of the act last opened for a change.
    WhenModal([](QWidget* dialog) {
        EXPECT_EQ(Find<QDateEdit>(dialog, "UData")->date(), QDate(2024, 1, 9));
    });
    // The handler never presses MemoBut, so this dialog ends without saving and the count stays at
    // one.
    Click(&acts(), "AddBut");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "1;");
}

TEST_F(EnforcementWindowTest, DeletingAsksThenNotesItAndEndsOnTheLastRow) {
    open(RecordId(1));
    addAct("1");
    addAct("2");
    acts().grid()->selectRow(0);
    Click(&acts(), "DelBut"); // answered Nu
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "2;");
    // The answer is queued before the click because the question is asked during it.
    prompter.answer(MessageAnswer::Yes);
    Click(&acts(), "DelBut");
    expectMessages(
        {{"Stergere Act", "\nDoriti sa stergeti Actul selectat?", kYesNo, MessageKind::Warning},
         {"Stergere Act", "\nDoriti sa stergeti Actul selectat?", kYesNo, MessageKind::Warning}});
    // This is the number of the act left over, not a count: row 0, act 1, was the one deleted.
    EXPECT_EQ(Rows(db(), "SELECT UNR FROM Urmarire"), "2;");
    // A deletion is noted with the bare amount, 30, whereas adding and changing write 30.00.
    EXPECT_EQ(lastHistory(), "Stergere Instiintare de plata: POP ION=30 lei.;");
    EXPECT_EQ(acts().currentAct()->number, "2");
    prompter.answer(MessageAnswer::Yes);
    Click(&acts(), "DelBut");
    // Deleting the last act leaves no current one, so the buttons go back to disabled.
    EXPECT_FALSE(Find<QPushButton>(&acts(), "EditBut")->isEnabled());
}

TEST_F(EnforcementWindowTest, PrintingOpensTheFilledLetter) {
    admin.unitName = "Primăria Agapia";
    open(RecordId(1));
    addAct("5");
    Click(&acts(), "ListBut");
    EXPECT_TRUE(prompter.messages.empty());
    ASSERT_EQ(desktop.opened.size(), 1u);
    const std::filesystem::path letter = desktop.opened[0].toStdString();
    EXPECT_EQ(letter.parent_path(), t.paths().tempFolder);
    EXPECT_TRUE(letter.filename().string().starts_with("Executare")) << letter;
    const std::string bytes = test::ReadFile(letter);
    EXPECT_NE(bytes.find("POP ION"), std::string::npos);
    // The unit name is printed in capitals and in a single-byte encoding: \xc3 is the letter Ă in
    // Windows-1250, where UTF-8 would need two bytes.
    EXPECT_NE(bytes.find("PRIM\xc3RIA AGAPIA"), std::string::npos);
}

TEST_F(EnforcementWindowTest, AMissingTemplateIsNamedAndTheActStays) {
    std::filesystem::remove(t.dataFolder() / "Instiintare.rtf");
    open(RecordId(1));
    addAct("5");
    Click(&acts(), "ListBut");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Eroare");
    EXPECT_TRUE(prompter.messages[0].text.contains("Actul nu a fost listat"));
    EXPECT_TRUE(prompter.messages[0].text.contains(
        QString::fromStdString((t.dataFolder() / "Instiintare.rtf").string())));
    EXPECT_TRUE(desktop.opened.empty());
    // The act was saved before printing was tried, so a failed printout does not undo it.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Urmarire"), "1;");
}

TEST_F(EnforcementWindowTest, TheDayTheCurrentActWasReceived) {
    open(RecordId(1));
    addAct("5");
    QTableView* grid = acts().grid();
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), "Primit la");
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), "");
    WhenModal([this](QWidget* dialog) {
        EXPECT_EQ(text(dialog, "ScopeL"), "Instiintare de plata nr. 5 din 15.03.2024");
        EXPECT_FALSE(Find<QWidget>(dialog, "NumereAct")->isVisible());
        // The act is dated 15.03.2024 too, so this covers the earliest day accepted: receipt on
        // the day of the act itself.
        Find<QDateEdit>(dialog, "DataPrim")->setDate(QDate(2024, 3, 15));
        Click(dialog, "MemoBut");
    });
    Click(&acts(), "PrimitBut");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(Rows(db(), "SELECT DATAPRIM FROM Urmarire"), "2024-03-15;");
    EXPECT_EQ(grid->model()->index(0, 6).data().toString(), "15.03.2024");

    // A day before the act's own is refused, and the day recorded stays.
    WhenModal([](QWidget* dialog) {
        Find<QDateEdit>(dialog, "DataPrim")->setDate(QDate(2024, 3, 1));
        Click(dialog, "MemoBut");
    });
    Click(&acts(), "PrimitBut");
    // No message had been shown up to the first recording, so this single one comes from the
    // refused date, 1 March, two weeks before the act.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Eroare");
    EXPECT_TRUE(prompter.messages[0].text.contains("Data primirii nu a fost trecuta"));
    EXPECT_EQ(Rows(db(), "SELECT DATAPRIM FROM Urmarire"), "2024-03-15;");
}

} // namespace
} // namespace brendok
