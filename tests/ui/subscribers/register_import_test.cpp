// The register window with no subscriber offers the import from the agricultural register
// before it shows itself: the questions and messages in order, the backup chosen through the
// desktop's file dialog, the start date from the date dialog, and the lists filled afterwards.
#include "store/calendar.h"
#include "support/register_backup.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "ui/billing/charges_window.h"
#include "ui/day_date.h"
#include "ui/subscribers/register_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Rows;
using test::ShownMessage;

// The backup's order differs from the expected result: SAT NOU is volume 1, but AGAPIA sorts
// first, so household 2 becomes subscriber 1. Household 1 has two members for 2024 and only Ion,
// with RAND 1, gives the subscriber's name. Household 2 has no block or flat, so both address
// forms are covered: "3" and "12 BL.A2 AP.5".
const char* const kBackup = R"({
 "volumes": [{"IDVOL": 1, "LOCALIT": "SAT NOU", "TIPRA": 1}, {"IDVOL": 2, "LOCALIT": "AGAPIA", "TIPRA": 1}],
 "households": [
  {"IDID": 1, "IDVOL": 1, "ROL": "R1", "STRADA1": "Mare", "NR1": "12", "BLOC1": "A2", "APART1": "5"},
  {"IDID": 2, "IDVOL": 2, "ROL": "R2", "STRADA1": "Lunga", "NR1": "3"}],
 "members": [
  {"IDID": 1, "ANUL": 2024, "RAND": 1, "NUME": "Popescu", "INIT": "i", "PRENUME": "Ion"},
  {"IDID": 1, "ANUL": 2024, "RAND": 2, "NUME": "Popescu", "PRENUME": "Ana"},
  {"IDID": 2, "ANUL": 2024, "RAND": 1, "NUME": "Ţugui", "PRENUME": "Dan"}]
})";

// Heads the expected messages of every case, because the question comes before anything else;
// after a refusal it is the only one.
const ShownMessage kOffer{"Preluare date din Reg.Agr.",
                          "\nDoriti preluarea datelor dintr-o salvare din Registrul Agricol?",
                          kYesNo, MessageKind::Confirmation};

// Acts on the date dialog once it is the modal window. It polls: the progress pop-up before it
// lets events through, which would run a zero timer before the dialog is up.
class OnDateDialog {
public:
    // The connection has no context object and captures this, so it must not outlive the object.
    // It can't: m_timer is a member, and its destruction ends the polling even when the dialog
    // never came up.
    explicit OnDateDialog(std::function<void(QWidget*)> act) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, act = std::move(act)] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || modal->objectName() != "TSelDataS")
                return;
            // Stopped before act runs: a click inside act can process events, and another timeout
            // would run act on the same dialog again.
            m_timer.stop();
            m_shown = true;
            act(modal);
            // If act leaves the dialog open, its modal loop would never return to the test, so it
            // is rejected here. The case with chooseDate false relies on this.
            if (modal->isVisible())
                modal->reject();
        });
        m_timer.start(5);
    }
    // Lets a test prove that act ran; otherwise the expectations inside act would be skipped
    // without a failure.
    bool shown() const { return m_shown; }

private:
    QTimer m_timer;
    bool m_shown = false;
};

void ChooseDay(QWidget* dialog, int day) {
    EXPECT_EQ(dialog->windowTitle(), "Preluare date R.A.");
    Find<QDateEdit>(dialog, "LaData")->setDate(DateOfDay(day));
    Click(dialog, "MemoBut");
}

// Provides one charge definition and no subscriber, and builds the window without showing it. A
// test scripts the answers, the file and the date first, then calls ShowRegister().
class RegisterImportTest : public test::WindowTest {
protected:
    RegisterImportTest() {
        // The definition starts on 1 January 2020, well before the start day of 10 January 2024
        // that the tests choose.
        db().exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, ZIUAIMP, PERLUNI, "
                  "MINPERS, MAXPERS, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, "
                  "DATASTOP) VALUES (1, 'Salubrizare', 10, '', '-', 5, 1, 0, 0, 0, 'luna', 0, "
                  "'ziua', '-', ?, 0)",
                  {DayNumber(2020, 1, 1)});
        charges = std::make_unique<ChargesWindow>(ctx);
        w = std::make_unique<RegisterWindow>(ctx, *charges);
        // With modal showing off, ShowRegister() returns while the window is still up, so the test
        // can inspect it.
        w->setModalShowing(false);
    }
    ~RegisterImportTest() override { w->closeLists(); }

    bool workFoldersLeft() const {
        const auto temp = t.paths().tempFolder;
        // directory_iterator throws on a path that does not exist, and a temp folder never created
        // means nothing was left.
        if (!std::filesystem::exists(temp))
            return false;
        // rfind with position 0 can match only at the start, so this is a prefix test: "TmpRA7"
        // counts, "oldTmpRA" does not.
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            if (entry.path().filename().string().rfind("TmpRA", 0) == 0)
                return true;
        return false;
    }

    test::TempFolder files;
    std::filesystem::path archive = files / "salvare.rg3";
    // Declared before w, which is built on it, so that w is destroyed first.
    std::unique_ptr<ChargesWindow> charges;
    std::unique_ptr<RegisterWindow> w;
};

TEST_F(RegisterImportTest, FillsTheEmptyRegisterFromTheChosenBackupBeforeShowing) {
    test::MakeRegisterBackup(archive, kBackup);
    prompter.answer(MessageAnswer::Yes);
    desktop.nextFile = QString::fromStdString(archive.string());
    const int start = DayNumber(2024, 1, 10);
    // Must exist before ShowRegister(), since the date dialog opens and closes inside that call.
    OnDateDialog date([&](QWidget* d) { ChooseDay(d, start); });

    w->ShowRegister();

    EXPECT_TRUE(date.shown());
    expectMessages({kOffer,
                    {"Preluare date Reg.Agricol", "\nAbonatii au fost adaugati cu succes!",
                     MessageButton::Ok, MessageKind::Information}});
    ASSERT_EQ(desktop.fileChoices.size(), 1u);
    EXPECT_EQ(desktop.fileChoices[0].title, "Alegeti o salvare din Reg.Agricol");
    EXPECT_EQ(desktop.fileChoices[0].filter, "Salvare Reg.Agricol (*.rg3)");
    EXPECT_EQ(desktop.fileChoices[0].defaultSuffix, "rg3");
    // AGAPIA comes first; the debits run from January's billing day.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, NUME, NR, DATAIN FROM Abonat ORDER BY IDAB"),
              "1|ŢUGUI DAN|3|" + std::to_string(start) + ";2|POPESCU I. ION|12 BL.A2 AP.5|" +
                  std::to_string(start) + ";");
    // Three debits for each of the two subscribers; the grid below shows the three of the current
    // one.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Debite"), "6;");
    EXPECT_FALSE(workFoldersLeft());

    // The window shows what was imported, its filter lists included.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->subscribersGrid()->model()->rowCount(), 2);
    EXPECT_EQ(w->shownCount(), 2);
    // findText gives -1 for a missing text and entry 0 is the "any" choice, so an index of at
    // least 1 means a real locality.
    const auto* localities = Find<QComboBox>(w.get(), "LocC");
    EXPECT_GE(localities->findText("SAT NOU"), 1);
    EXPECT_GE(localities->findText("AGAPIA"), 1);
    ASSERT_NE(w->currentSubscriber(), nullptr);
    EXPECT_EQ(w->debitsGrid()->model()->rowCount(), 3);
}

TEST_F(RegisterImportTest, AFailedImportIsShownAndLeavesTheRegisterEmpty) {
    test::MakeRegisterBackup(archive, kBackup);
    prompter.answer(MessageAnswer::Yes);
    desktop.nextFile = QString::fromStdString(archive.string());
    // Empty until the date dialog is up, and declared outside the callback so that the fault stays
    // armed after the callback returns, while the import writes.
    std::optional<test::FullDiskOnNextWrite> fullDisk;
    OnDateDialog date([&](QWidget* d) {
        fullDisk.emplace(); // the backup is unpacked: the data folder's disk is full
        ChooseDay(d, DayNumber(2024, 1, 10));
    });

    w->ShowRegister();

    // Checks first that the callback armed the fault and that a write met it; without this, a
    // failure from another cause could pass for the full disk.
    ASSERT_TRUE(fullDisk && fullDisk->fired());
    ASSERT_EQ(prompter.messages.size(), 2u);
    test::ExpectFailure(prompter.messages[1], "Datele din Registrul Agricol nu au fost preluate",
                        StoreErrorKind::DiskFull, "No space left on device");
    // Nothing may stay half written: subscribers, subscriptions, debits and the log entry all have
    // to be absent together.
    for (const char* table : {"Abonat", "AbOm", "Debite", "Log"})
        EXPECT_EQ(Rows(db(), std::string("SELECT COUNT(*) FROM ") + table), "0;") << table;
    EXPECT_EQ(w->subscribersGrid()->model()->rowCount(), 0);
    EXPECT_FALSE(workFoldersLeft());
}

TEST_F(RegisterImportTest, EachWayOutLeavesTheRegisterEmpty) {
    const ShownMessage unreadable{"Dezarhivare date R.A.", "\nSalvarea nu poate fi deschisa!",
                                  MessageButton::Ok, MessageKind::Error};
    // Expected for the backup whose JSON has volumes and households but no members list.
    const ShownMessage notRegister{"Verificare salvare R.A.",
                                   "\nSalvarea nu contine datele din Reg.Agricol!",
                                   MessageButton::Ok, MessageKind::Error};
    // That case's household is of type 1 and its only member is listed under 2023, so the year
    // alone rules it out.
    const ShownMessage noHouseholds{"Preluare date Reg.Agr.",
                                    "\nNu exista gospodarii pe Tip 1 in anul 2024 !",
                                    MessageButton::Ok, MessageKind::Error};
    const struct {
        const char* name;
        MessageAnswer answer;
        const char* backup; // null: no file chosen; "": a file that is no archive
        bool chooseDate;
        std::vector<ShownMessage> messages;
    } cases[] = {
        {"declined", MessageAnswer::No, kBackup, true, {kOffer}},
        {"no file chosen", MessageAnswer::Yes, nullptr, true, {kOffer}},
        {"not an archive", MessageAnswer::Yes, "", true, {kOffer, unreadable}},
        {"no Cap1",
         MessageAnswer::Yes,
         R"({"volumes": [], "households": []})",
         true,
         {kOffer, notRegister}},
        {"date dialog closed", MessageAnswer::Yes, kBackup, false, {kOffer}},
        {"no household this year",
         MessageAnswer::Yes,
         R"({"volumes": [{"IDVOL": 1, "LOCALIT": "SAT", "TIPRA": 1}],
             "households": [{"IDID": 1, "IDVOL": 1, "NR1": "1"}],
             "members": [{"IDID": 1, "ANUL": 2023, "RAND": 1, "NUME": "Vechi"}]})",
         true,
         {kOffer, noHouseholds}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window and prompter are shared by the cases, so the messages of the previous one
        // must go before this one's are compared.
        prompter.messages.clear();
        prompter.answer(c.answer);
        desktop.nextFile.clear();
        if (c.backup) {
            // The pointer was tested for null above; this looks at the first character, so ""
            // takes the branch that writes a plain text file under the archive's name.
            if (*c.backup)
                test::MakeRegisterBackup(archive, c.backup);
            else
                test::WriteFile(archive, "no archive");
            desktop.nextFile = QString::fromStdString(archive.string());
        }
        // Lives for one pass only, so in the cases that stop before the date its timer ends with
        // the pass and cannot act on a later dialog.
        OnDateDialog date([&](QWidget* d) {
            if (c.chooseDate)
                ChooseDay(d, DayNumber(2024, 1, 10));
        });
        w->ShowRegister();
        expectMessages(c.messages);
        EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Abonat"), "0;");
        EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Log"), "0;");
        EXPECT_EQ(w->subscribersGrid()->model()->rowCount(), 0);
        EXPECT_FALSE(workFoldersLeft());
        // Closes what this pass opened, so that the next ShowRegister() starts from a closed
        // window and makes its offer again.
        w->closeLists();
    }
}

} // namespace
} // namespace brendok
