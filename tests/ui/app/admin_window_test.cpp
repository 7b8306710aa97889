/*
 * Drives the administration window the way a user would, with mouse clicks and single key presses,
 * and checks what it shows, what it stores and which messages it raises. Most tests share a
 * fixture that builds the window over a temporary workspace. A scripted prompter supplies the
 * answers and records the questions, and a fake desktop supplies the chosen folder, so both must
 * be set before the click that uses them. Results are read back from the stored settings as well
 * as from the controls. Two tests build their own window, because they need a different data
 * folder or a different hook.
 */
#include "app/password_code.h"
#include "store/carried_files.h"
#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "ui/app/admin_window.h"
#include "window_test_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScriptedPrompter;
using test::ShownMessage;
using test::TempFolder;
using test::TestWorkspace;
using test::WindowContext;
using test::WriteFile;

// Everything a test may expect to find unchanged: the three settings files.
std::string SettingsFiles(const TestWorkspace& t) {
    std::string all;
    for (const fs::path& f : {t.dataFolder() / "Brendok.set", t.paths().programFolder / "Local.set",
                              t.paths().machineFolder / "GMT.dII"})
        all += fs::exists(f) ? ReadFile(f) : std::string("<none>");
    return all;
}

// Fixture that opens a fresh window for each test. The base class provides the workspace,
// prompter, desktop, context and settings used here. The members below are initialised before the
// constructor body calls open(), so the hooks can capture this and count into them.
class AdminWindowTest : public test::WindowTest {
protected:
    AdminWindowTest() { open(); }

    void open() {
        // openCharges is left unset on purpose of the default case: ControlsCarryTheirTexts
        // expects the ContB button to be disabled when that hook is missing.
        AdminWindowHooks hooks;
        hooks.endProgram = [this] { ++ended; };
        hooks.beep = [this] { ++beeps; };
        w = std::make_unique<AdminWindow>(ctx, hooks);
        // Without this, ShowAdministration would not hand control back while the window is up, and
        // the tests type and click after it returns.
        w->setModalShowing(false);
    }

    // Finds a child by object name and type. EXPECT is used because a gtest ASSERT cannot stand in
    // a function that returns a value. A wrong name is reported, but the null pointer still goes
    // back to the caller.
    template <class T> T* get(const char* name) {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) { return get<QLineEdit>(name); }
    QLabel* label(const char* name) { return get<QLabel>(name); }
    void click(const char* name) { QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton); }
    // Selecting the old text first makes the first key replace it. An empty text sends no key at
    // all, so the field keeps what it had; tests that pass "" rely on the field being empty
    // already.
    void type(const char* name, const QString& text) {
        QLineEdit* e = edit(name);
        e->selectAll();
        for (const QChar ch : text) {
            // Real key events are sent instead of setText, so that validators, length limits and
            // the change to capitals act as they do for a user.
            if (ch.unicode() < 128)
                QTest::keyClick(e, ch.toLatin1());
            else // keys beyond ASCII carry their text alone
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Fires the action directly, so the popup menu need not be open.
    void trigger(const char* action) { get<QAction>(action)->trigger(); }

    // Reads the stored value and not the control, which shows whether a save really reached the
    // data settings.
    std::string data(const char* section, const char* key) {
        return ReadDataSetting(ws, section, key);
    }

    Workspace& ws = t.ws();
    // Raised by the endProgram hook. Connecting to and disconnecting from a server must raise it
    // exactly once, and refusals must leave it at 0.
    int ended = 0;
    int beeps = 0;
    // Being a member of the derived class, the window is destroyed before the base class objects
    // it was built on.
    std::unique_ptr<AdminWindow> w;
};

TEST_F(AdminWindowTest, ControlsCarryTheirTexts) {
    EXPECT_EQ(w->objectName(), "TForm4");
    EXPECT_EQ(w->windowTitle(), "Administrare program");
    const std::pair<const char*, const char*> buttons[] = {
        {"MemoPassB", "&Schimba parola"},  {"ContB", "Definire Conturi"},
        {"ModListB", "Modele de Listare"}, {"SaveBut", "&Memoreaza"},
        {"CloseBut", "&Renunt"},           {"ChitPDF", "Listeaza Chitanta in format PDF"},
    };
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(get<QAbstractButton>(name)->text(), text) << name;
    const std::pair<const char*, const char*> tips[] = {
        {"ModiCaleB", "Modificare cale server."},
        {"DelCaleB", "Stergere cale server. Lucru local."},
        {"ModiSaveB", "Modificare cale salvari automate."},
        {"DelSaveB", "Stergere cale salvari automate."},
    };
    for (const auto& [name, tip] : tips)
        EXPECT_EQ(get<QToolButton>(name)->toolTip(), tip) << name;

    QStringList captions;
    // These labels are looked up by caption and not by object name, so the check does not depend
    // on how they are named or in which order they are created.
    for (QLabel* l : w->findChildren<QLabel*>())
        captions << l->text();
    for (const char* caption :
         {"Denumirea unitatii", "Judetul", "Localitatea", "Urmeaza Chitanta Seria", "Numarul",
          "Nota Contabila nr.", "Cale Server :", "Cale Salvari :", "Parola noua", "Inca odata"})
        EXPECT_TRUE(captions.contains(caption)) << caption;
    QStringList panels;
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        panels << g->title();
    EXPECT_TRUE(panels.contains("Numerotare automata acte:"));
    EXPECT_TRUE(panels.contains(" Schimbare parola  "));

    // The position in this list is what gets stored as JUDET, so count and order matter: 0 is
    // ALBA, 1 is ARAD, 41 is BUCURESTI. Inserting an entry would shift the meaning of values
    // already saved.
    QComboBox* counties = get<QComboBox>("JudetC");
    ASSERT_EQ(counties->count(), 42);
    EXPECT_EQ(counties->itemText(0), "ALBA");
    EXPECT_EQ(counties->itemText(41), "BUCURESTI");
    EXPECT_EQ(edit("Edit1")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(get<QPushButton>("ContB")->isEnabled()) << "no charges window yet";

    QMenu* menu = get<QMenu>("PopupMenu1");
    QStringList titles;
    for (QAction* a : menu->actions())
        titles << a->text();
    // The order of the titles matches the numbers in the action names: 1 is the receipt, 2 the
    // notice, 3 the Somatie/Titlu executoriu model.
    EXPECT_EQ(titles, QStringList({"Model Chitanta", "Model Instiintare de plata",
                                   "Model Somatie/Titlu executoriu"}));
    for (const char* name : {"Modificare1", "Modificare2", "Modificare3"})
        EXPECT_EQ(get<QAction>(name)->text(), "Modifica Modelul");
    for (const char* name : {"Refa1", "Refa2", "Refa3"})
        EXPECT_EQ(get<QAction>(name)->text(), "Refa Modelul initial");
}

// One row of keys sent to a field and the text the field must hold afterwards.
struct TypingCase {
    const char* control;
    QString typed;
    QString shown;
};

TEST_F(AdminWindowTest, FieldsTakeCapitalsDigitsAndLengthsAsTyped) {
    // The limits can be read from the rows. DocSeria gets 3 + 18 = 21 characters and keeps 20,
    // DocNr gets 12 digits and keeps 10, and the password gets 40 and keeps 32. Number fields drop
    // anything that is not a digit, so "0,5" becomes "05". Passwords keep their blanks and letter
    // case.
    const TypingCase cases[] = {
        {"UnitateE", "primaria \u015Firia", "PRIMARIA \u015EIRIA"},
        {"Localit", "arad", "ARAD"},
        {"DocSeria", "ab 123456789012345678", "AB 12345678901234567"},
        {"DocNr", "12a3-4", "1234"},
        {"DocNr", "123456789012", "1234567890"},
        {"NCNr", "0,5", "05"},
        {"Edit1", QString(40, 'x'), QString(32, 'x')},
        {"Edit2", " a b ", " a b "},
    };
    w->ShowAdministration();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // DocNr and its neighbours may appear in several rows, since type() replaces what an
        // earlier row left behind.
        type(c.control, c.typed);
        EXPECT_EQ(edit(c.control)->text(), c.shown);
    }
}

TEST_F(AdminWindowTest, LoadShowsTheSettings) {
    TempFolder volume;
    WriteDataSetting(ws, "CONST", "UNITATE", "PRIMARIA SIRIA");
    WriteDataSetting(ws, "CONST", "LOCALIT", "SIRIA");
    // A list position counted from 0, so "1" selects the second county, ARAD.
    WriteDataSetting(ws, "CONST", "JUDET", "1");
    WriteDataSetting(ws, "CONST", "CHITPDF", "DA");
    WriteLocalSetting(ws, "CONST", "SERVER", "/srv/date");
    // No automatic-save folder is stored yet, so the one passed in is adopted: it is shown in the
    // label and also written to the machine settings, as the checks below confirm.
    w->LoadSettings({volume / "Salvari_Date"});
    EXPECT_EQ(edit("UnitateE")->text(), "PRIMARIA SIRIA");
    EXPECT_EQ(edit("Localit")->text(), "SIRIA");
    EXPECT_EQ(get<QComboBox>("JudetC")->currentText(), "ARAD");
    EXPECT_TRUE(get<QCheckBox>("ChitPDF")->isChecked());
    EXPECT_EQ(label("CaleServer")->text(), "/srv/date");
    const QString found = QString::fromStdString((volume / "Salvari_Date").string());
    EXPECT_EQ(label("CaleSalvari")->text(), found);
    EXPECT_EQ(QString::fromStdString(ReadMachineSetting(ws, "CALESALVARI")), found);
    // Loading also fills the settings object shared through the context, which other windows can
    // read without opening this one.
    EXPECT_EQ(admin.unitName, "PRIMARIA SIRIA");

    // The second load covers the fallbacks: a county that is not a number selects entry 0, an
    // empty server path is shown as "-", and a stored "-" stays "-".
    WriteDataSetting(ws, "CONST", "JUDET", "x");
    WriteLocalSetting(ws, "CONST", "SERVER", "");
    WriteMachineSetting(ws, "CALESALVARI", "-");
    w->LoadSettings({});
    EXPECT_EQ(get<QComboBox>("JudetC")->currentIndex(), 0) << "unreadable county";
    EXPECT_EQ(label("CaleServer")->text(), "-");
    EXPECT_EQ(label("CaleSalvari")->text(), "-");
}

TEST_F(AdminWindowTest, OpeningShowsTheNumberingAndEmptiesThePassword) {
    WriteDataSetting(ws, "CONST", "CHITSERIA", "AR");
    SetCounterText(ws, "CHITNR", "15");
    w->ShowAdministration();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(edit("DocSeria")->text(), "AR");
    EXPECT_EQ(edit("DocNr")->text(), "15");
    EXPECT_EQ(edit("NCNr")->text(), "1") << "a missing counter is 1";
    EXPECT_EQ(w->focusWidget(), edit("UnitateE"));
    // Two different passwords and an unsaved name are left behind when the window closes, so the
    // next opening has something to discard.
    type("Edit1", "abc");
    type("Edit2", "abd");
    type("UnitateE", "nesalvat");
    w->close();
    // Changed while the window is closed. The second opening must show 7, which proves the
    // counters are read again at each showing and not kept from the first one.
    SetCounterText(ws, "NCNR", "7");
    w->ShowAdministration();
    EXPECT_EQ(edit("Edit1")->text(), "");
    EXPECT_EQ(edit("Edit2")->text(), "");
    EXPECT_EQ(edit("NCNr")->text(), "7");
    EXPECT_EQ(edit("UnitateE")->text(), "") << "what was not saved is not shown again";
}

// Covers how each field is normalised on saving, and the rule that a number the user left alone is
// not written back.
TEST_F(AdminWindowTest, SaveWritesWhatIsShownAndOnlyTheNumbersChanged) {
    SetCounterText(ws, "CHITNR", "15");
    SetCounterText(ws, "NCNR", "3");
    w->ShowAdministration();
    // The window still shows 15 while the store now holds 16. Saving must leave the 16 in place;
    // writing the shown 15 back would make the next receipt repeat a number already used.
    SetCounterText(ws, "CHITNR", "16"); // a receipt written at another workstation meanwhile
    // The stored name loses its quotes and outer blanks and has inner runs of blanks reduced to
    // one, giving PRIMARIA SIRIA NORD.
    type("UnitateE", "  primaria  \"siria\" nord ");
    type("Localit", "siria");
    get<QComboBox>("JudetC")->setCurrentIndex(12);
    // Unlike the unit name, the series is not trimmed: "ar " is stored as "AR " with its blank.
    type("DocSeria", "ar ");
    // Leading zeros survive, so the counter is stored as the text "0009" and not as the number 9.
    type("NCNr", "0009");
    click("ChitPDF");
    click("SaveBut");

    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(data("CONST", "UNITATE"), "PRIMARIA SIRIA NORD");
    EXPECT_EQ(data("CONST", "LOCALIT"), "SIRIA");
    EXPECT_EQ(data("CONST", "JUDET"), "12");
    EXPECT_EQ(data("CONST", "CHITSERIA"), "AR ");
    EXPECT_EQ(data("INDEX", "CHITNR"), "16");
    EXPECT_EQ(data("INDEX", "NCNR"), "0009");
    EXPECT_EQ(data("CONST", "CHITPDF"), "DA");
    // The shared settings must follow the save at once, without another LoadSettings.
    EXPECT_EQ(admin.unitName, "PRIMARIA SIRIA NORD");
    EXPECT_EQ(admin.county, 12);
    EXPECT_TRUE(admin.receiptsAsPdf);
    EXPECT_TRUE(prompter.messages.empty());

    w->ShowAdministration();
    EXPECT_EQ(edit("UnitateE")->text(), "PRIMARIA SIRIA NORD");
    // The field opens with 16. "016" is the same number but a different text, and that difference
    // is enough for it to be written.
    type("DocNr", "016");
    // The box was saved as checked, so this click clears it and the stored value goes from DA to
    // NU.
    click("ChitPDF");
    click("SaveBut");
    EXPECT_EQ(data("INDEX", "CHITNR"), "016") << "a changed number is stored as typed";
    EXPECT_EQ(data("CONST", "CHITPDF"), "NU");
}

TEST_F(AdminWindowTest, SettingsThatCannotBeWrittenKeepTheWindowOpenAndSaySo) {
    w->ShowAdministration();
    // Taken after the window opens, so the comparison covers only what the failed save might have
    // changed.
    const std::string before = SettingsFiles(t);
    type("UnitateE", "primaria");
    {
        // Makes the next write fail as on a full disk, within this block only. The check on
        // fired() guards against the test passing because no write was attempted.
        test::FullDiskOnNextWrite full;
        click("SaveBut");
        EXPECT_TRUE(full.fired());
    }
    ASSERT_EQ(prompter.messages.size(), 1u);
    test::ExpectFailure(prompter.messages[0], "Setarile nu au fost salvate",
                        StoreErrorKind::DiskFull, "No space left on device");
    EXPECT_TRUE(w->isVisible()) << "what was typed is still there to save again";
    EXPECT_EQ(edit("UnitateE")->text(), "PRIMARIA");
    // A failed save must leave the files exactly as they were, with no part of the new settings in
    // them.
    EXPECT_EQ(SettingsFiles(t), before);
}

// Both ways of leaving without saving go through the same steps. The snapshot is taken anew on
// each pass, after the window is shown.
TEST_F(AdminWindowTest, RenuntAndEscapeWriteNothing) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Renunt");
        w->ShowAdministration();
        const std::string before = SettingsFiles(t);
        type("UnitateE", "alta");
        type("DocNr", "99");
        click("ChitPDF");
        if (escape)
            QTest::keyClick(edit("DocNr"), Qt::Key_Escape);
        else
            click("CloseBut");
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(SettingsFiles(t), before);
        // The shared settings must not pick up the abandoned text either.
        EXPECT_EQ(admin.unitName, "");
    }
}

TEST_F(AdminWindowTest, EnterMovesToTheNextFieldAndInTheSecondPasswordChangesIt) {
    w->ShowAdministration();
    // Each pair is tried on its own by setting the focus first, so one wrong step does not upset
    // the following ones.
    const std::pair<const char*, const char*> steps[] = {
        {"UnitateE", "JudetC"}, {"JudetC", "Localit"}, {"Localit", "DocSeria"},
        {"NCNr", "ChitPDF"},    {"ChitPDF", "Edit1"},  {"Edit1", "Edit2"},
    };
    for (const auto& [from, to] : steps) {
        SCOPED_TRACE(from);
        QWidget* start = get<QWidget>(from);
        start->setFocus();
        // Key_Return is the main Enter key; the password check further down uses Key_Enter, the
        // keypad one, so both are exercised.
        QTest::keyClick(start, Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), get<QWidget>(to));
    }
    EXPECT_TRUE(w->isVisible()) << "Enter neither saves nor closes";
    // Enter passed through the check box on the way to Edit1 and must only have moved on, not
    // ticked it.
    EXPECT_FALSE(get<QCheckBox>("ChitPDF")->isChecked());
    // The file does not exist until something is saved, so its absence shows that neither opening
    // the window nor moving through it wrote any data setting.
    EXPECT_FALSE(fs::exists(t.dataFolder() / "Brendok.set"));

    type("Edit1", "abc");
    type("Edit2", "abc");
    QTest::keyClick(edit("Edit2"), Qt::Key_Enter);
    // The password is stored in the form CodeazaSetting gives it, not as typed.
    EXPECT_EQ(data("INIT", "WIN"), CodeazaSetting("abc"));
    EXPECT_TRUE(w->isVisible());

    QWidget* close = get<QWidget>("CloseBut");
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible()) << "Enter on a button presses it";
}

// One attempt to change the password: what is typed in the two fields, and the stored value,
// message, beeps and field contents that must follow.
struct PasswordCase {
    const char* name;
    QString first;
    QString second;
    std::optional<MessageAnswer> answer; // to the question, when one is asked
    const char* stored;                  // [INIT] WIN afterwards
    ShownMessage message;                // what the window says
    int beeps;
    bool fieldsEmptied;
};

TEST_F(AdminWindowTest, PasswordChange) {
    // Kept in a named variable because the table below holds a pointer into it through c_str(); a
    // temporary would be gone before the loop reads it.
    const std::string set = CodeazaSetting(" parola  mea ");
    const ShownMessage mismatch{"Eroare la completare",
                                "Nu ati scris parola noua la fel in cele doua casute !",
                                MessageButton::Ok, MessageKind::Error};
    const ShownMessage ask{"Eroare la completare",
                           "ATENTIE !\nDoriti sa dezactivati parola de administrator?", kYesNo,
                           MessageKind::Warning};
    // Three outcomes are covered. Different texts beep, change nothing and stay in the fields;
    // even one trailing blank counts as a difference. Equal texts are stored with their blanks.
    // Two empty fields ask whether to remove the password: Da stores an empty value, Nu keeps
    // "old".
    const PasswordCase cases[] = {
        {"mismatch", "abc", "abd", {}, "old", mismatch, 1, false},
        {"trailing blank differs", "abc", "abc ", {}, "old", mismatch, 1, false},
        {"set, blanks kept",
         " parola  mea ",
         " parola  mea ",
         {},
         set.c_str(),
         {"Confirmare", "Parola a fost schimbata cu succes!", MessageButton::Ok,
          MessageKind::Information},
         0,
         true},
        {"remove: Da", "", "", MessageAnswer::Yes, "", ask, 0, true},
        {"remove: Nu", "", "", MessageAnswer::No, "old", ask, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each row, since an earlier row may have replaced or removed the stored
        // value.
        WriteDataSetting(ws, "INIT", "WIN", "old");
        prompter.messages.clear();
        beeps = 0;
        // An answer is queued only for rows that raise a question; a leftover one would be waiting
        // for the next row.
        if (c.answer)
            prompter.answer(*c.answer);
        // Showing the window empties both password fields. The rows that type "" depend on it,
        // because type() does not clear a field for an empty text.
        w->ShowAdministration();
        type("Edit1", c.first);
        type("Edit2", c.second);
        click("MemoPassB");
        EXPECT_EQ(data("INIT", "WIN"), c.stored);
        expectMessages({c.message});
        EXPECT_EQ(beeps, c.beeps);
        // True only when both fields are empty, so a mismatch row passes as long as at least one
        // still holds its text.
        EXPECT_EQ(edit("Edit1")->text().isEmpty() && edit("Edit2")->text().isEmpty(),
                  c.fieldsEmptied);
        w->close();
    }
}

// A data folder with every table, as the server's would be.
struct ServerFolder {
    ServerFolder() {
        CreateTables(server.ws());
        // The table gets an upper-case name, so on a file system that tells letter case apart the
        // folder is complete only if the check ignores case.
        fs::rename(path() / "Abonat.dbf", path() / "ABONAT.DBF"); // copied from Windows
    }
    fs::path path() const { return server.dataFolder(); }
    QString text() const { return QString::fromStdString(path().string()); }
    TestWorkspace server;
};

TEST_F(AdminWindowTest, ConnectRefusesOurOwnAndIncompleteFolders) {
    ServerFolder incomplete;
    // A single missing table is enough for the folder to be refused.
    fs::remove(incomplete.path() / "Urmarire.dbf");
    const QString local = QString::fromStdString(t.paths().localDataFolder.string());
    const ShownMessage ours{"Selectare Cale salvari", "Nu puteti salva aici!", MessageButton::Ok,
                            MessageKind::Error};
    // The second row is the local folder in capitals with a slash at the end. It must be
    // recognised as our own all the same, so neither letter case nor a final slash may get round
    // the comparison. The message for the incomplete folder shows the path without its final
    // slash.
    const std::pair<QString, ShownMessage> cases[] = {
        {local, ours},
        {local.toUpper() + "/", ours},
        {incomplete.text() + "/",
         {"Conectare server",
          "Baza de date " + incomplete.text() + "\nNU este corecta!\nVerificati ce-ati ales!",
          MessageButton::Ok, MessageKind::Error}},
    };
    w->ShowAdministration();
    const std::string before = SettingsFiles(t);
    for (const auto& [chosen, message] : cases) {
        SCOPED_TRACE(chosen.toStdString());
        prompter.messages.clear();
        desktop.nextFolder = chosen;
        click("ModiCaleB");
        expectMessages({message});
    }
    prompter.messages.clear();
    desktop.nextFolder.clear(); // cancelled
    click("ModiCaleB");
    EXPECT_TRUE(prompter.messages.empty());
    // The picker's title is recorded even when the user cancels, which shows that it was opened
    // and the empty result came from it.
    EXPECT_EQ(desktop.folderTitles.back(), "Indicati baza de date din retea");
    // Checked once after the three refusals and the cancel, since none of them may leave a trace.
    EXPECT_EQ(SettingsFiles(t), before);
    EXPECT_EQ(label("CaleServer")->text(), "-");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended, 0);
}

TEST_F(AdminWindowTest, ConnectToACompleteFolderEndsTheProgram) {
    ServerFolder server;
    w->ShowAdministration();
    // Chosen with a final slash but stored and shown without it.
    desktop.nextFolder = server.text() + "/";
    click("ModiCaleB");
    EXPECT_EQ(ReadLocalSetting(ws, "CONST", "SERVER"), server.path().string());
    EXPECT_EQ(label("CaleServer")->text(), server.text());
    expectMessages(
        {{"Conectat la server", "Conectarea la server a reusit!\nPorniti programul din nou !",
          MessageButton::Ok, MessageKind::Information}});
    EXPECT_FALSE(w->isVisible());
    // The new server path takes effect at the next start, so a successful connection closes the
    // window and ends the program once.
    EXPECT_EQ(ended, 1);
}

TEST_F(AdminWindowTest, Disconnect) {
    w->ShowAdministration();
    click("DelCaleB");
    // With no server set, the window reports a problem tied to a control. The prompter keeps those
    // apart from messages, so both lists are checked.
    ASSERT_EQ(prompter.problems.size(), 1u);
    EXPECT_EQ(prompter.problems[0].text, "Nu aveti ce sterge.");
    EXPECT_EQ(prompter.problems[0].controlName, "CaleServer");
    EXPECT_TRUE(prompter.messages.empty());

    // Written straight to the file, behind the window's back; LoadSettings is what brings the path
    // into it.
    WriteLocalSetting(ws, "CONST", "SERVER", "/srv/date");
    w->LoadSettings({});
    w->ShowAdministration();
    const ShownMessage ask{"Stergere cale server", "\nDoriti sa va deconectati de la server?",
                           kYesNo, MessageKind::Confirmation};
    // Answers are queued before the click, because the question is asked and answered while the
    // click is being handled.
    prompter.answer(MessageAnswer::No);
    click("DelCaleB");
    expectMessages({ask});
    EXPECT_EQ(ReadLocalSetting(ws, "CONST", "SERVER"), "/srv/date");
    EXPECT_EQ(ended, 0);

    prompter.messages.clear();
    prompter.answer(MessageAnswer::Yes);
    click("DelCaleB");
    expectMessages({ask,
                    {"Deconectat de la server",
                     "\nSunteti deconectat de la server!\nPorniti programul din nou !",
                     MessageButton::Ok, MessageKind::Information}});
    EXPECT_EQ(ReadLocalSetting(ws, "CONST", "SERVER"), "");
    // Looks at the raw file because the key must stay with an empty value, on a line ended by CR
    // LF. Reading the setting alone would not show that.
    EXPECT_NE(ReadFile(t.paths().programFolder / "Local.set").find("SERVER=\r\n"),
              std::string::npos);
    EXPECT_EQ(label("CaleServer")->text(), "-");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ended, 1);
}

TEST_F(AdminWindowTest, ChooseAutoSaveFolder) {
    TempFolder target;
    const QString folder = QString::fromStdString(target.path().string());
    // An ordinary file, offered below as if it were a folder. Nothing can be created inside it,
    // which gives a refusal that does not depend on access rights.
    WriteFile(target / "a-file", "x");
    w->ShowAdministration();
    // An empty choice is a cancelled picker and brings no message; the path that cannot be written
    // to brings an error. Neither may store anything.
    const std::pair<QString, std::vector<ShownMessage>> refused[] = {
        {"", {}},
        {folder + "/a-file/",
         {{"Stabilire cale salvari",
           "Nu pot scrie in " + folder + "/a-file !\nAlegeti alta cale, unde sa pot scrie!",
           MessageButton::Ok, MessageKind::Error}}},
    };
    for (const auto& [chosen, messages] : refused) {
        SCOPED_TRACE(chosen.toStdString());
        prompter.messages.clear();
        desktop.nextFolder = chosen;
        click("ModiSaveB");
        expectMessages(messages);
        EXPECT_EQ(ReadMachineSetting(ws, "CALESALVARI"), "");
    }
    EXPECT_EQ(desktop.folderTitles.back(), "Indicati calea salvarilor automate");

    prompter.messages.clear();
    desktop.nextFolder = folder + "/";
    click("ModiSaveB");
    EXPECT_EQ(QString::fromStdString(ReadMachineSetting(ws, "CALESALVARI")), folder);
    EXPECT_EQ(label("CaleSalvari")->text(), folder);
    // No file of this name may stay behind in the folder the user has chosen.
    EXPECT_FALSE(fs::exists(target / "test.txt"));
    expectMessages(
        {{"Salvari automate", "Calea pentru Salvari Automate este acum \n" + folder + ".",
          MessageButton::Ok, MessageKind::Information}});
    EXPECT_TRUE(w->isVisible());
}

TEST(AdminWindow, OnlyTheLocalDataFolderChoosesAnAutoSaveFolder) {
    TestWorkspace t;
    TestWorkspace server;
    CreateTables(server.ws());
    WorkspacePaths paths = t.paths();
    // Only the data folder is pointed at the other workspace, while the local data folder remains
    // that of t. The two now differ, as on a workstation connected to a server.
    paths.dataFolder = server.dataFolder();
    Workspace remote(paths, t.clock(), "PC - ion");
    ScriptedPrompter prompter;
    test::FakeDesktop desktop;
    AdminSettings admin;
    AppContext ctx{remote, prompter, desktop, admin};
    AdminWindow w(ctx, {});
    w.setModalShowing(false);
    w.ShowAdministration();
    // A folder is ready to be picked, yet folderTitles must stay empty: the refusal has to come
    // before the picker opens.
    desktop.nextFolder = QString::fromStdString(t.paths().programFolder.string());
    QTest::mouseClick(w.findChild<QToolButton*>("ModiSaveB"), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Salvare Automata");
    EXPECT_EQ(prompter.messages[0].text, "Numai Serverul poate salva automat!");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(desktop.folderTitles.empty());
    EXPECT_EQ(ReadMachineSetting(remote, "CALESALVARI"), "");
}

TEST_F(AdminWindowTest, SwitchOffAutoSave) {
    w->ShowAdministration();
    click("DelSaveB");
    // Switching off what is already off is reported as a problem on the label, without a question.
    ASSERT_EQ(prompter.problems.size(), 1u);
    EXPECT_EQ(prompter.problems[0].text, "Salvarea automata este deja dezactivata.");
    EXPECT_EQ(prompter.problems[0].controlName, "CaleSalvari");

    WriteMachineSetting(ws, "CALESALVARI", "/media/ion/USB/Salvari_Date");
    w->LoadSettings({});
    const ShownMessage ask{"Stergere cale salvari", "Doriti sa dezactivati salvarea automata?",
                           kYesNo, MessageKind::Confirmation};
    prompter.answer(MessageAnswer::No);
    click("DelSaveB");
    expectMessages({ask});
    EXPECT_EQ(ReadMachineSetting(ws, "CALESALVARI"), "/media/ion/USB/Salvari_Date");

    prompter.messages.clear();
    prompter.answer(MessageAnswer::Yes);
    click("DelSaveB");
    expectMessages({ask,
                    {"Salvare Automata", "Salvarea automata a fost dezactivata!", MessageButton::Ok,
                     MessageKind::Information}});
    // Switching off stores "-" and not an empty value, and the label and the shared settings carry
    // the same mark.
    EXPECT_EQ(ReadMachineSetting(ws, "CALESALVARI"), "-");
    EXPECT_EQ(label("CaleSalvari")->text(), "-");
    EXPECT_EQ(admin.autoSaveFolder, "-");
    // Unlike a change of server, this one needs no restart.
    EXPECT_EQ(ended, 0);
}

TEST_F(AdminWindowTest, TemplatesMenuOpensAndRestoresTheModels) {
    w->ShowAdministration();
    click("ModListB");
    QMenu* menu = get<QMenu>("PopupMenu1");
    EXPECT_TRUE(menu->isVisible());
    // The menu may open level with the top of its button or lower, but not above it.
    EXPECT_GE(menu->pos().y(), get<QWidget>("ModListB")->mapToGlobal(QPoint(0, 0)).y());
    menu->close();

    // The user's edited notice, in other letter case, in place of the one every start writes.
    fs::remove(t.dataFolder() / "Instiintare.rtf");
    WriteFile(t.dataFolder() / "INSTIINTARE.RTF", "edited");
    // The notice must be opened under the name it really has on disk, INSTIINTARE.RTF, so the
    // template is searched for without regard to letter case.
    const std::pair<const char*, fs::path> edits[] = {
        {"Modificare1", t.dataFolder() / "ModelChitanta.xlsx"},
        {"Modificare2", t.dataFolder() / "INSTIINTARE.RTF"},
        {"Modificare3", t.dataFolder() / "SomTit.rtf"},
    };
    for (const auto& [action, path] : edits) {
        trigger(action);
        EXPECT_EQ(desktop.opened.back(), QString::fromStdString(path.string())) << action;
    }
    EXPECT_TRUE(prompter.messages.empty());

    // Emptied so that the count at the end covers only what the restore action opens.
    desktop.opened.clear();
    const ShownMessage ask{"Restabilire Model", "\nDoriti sa restabiliti modelul initial?", kYesNo,
                           MessageKind::Confirmation};
    prompter.answer(MessageAnswer::No);
    trigger("Refa2");
    expectMessages({ask});
    // Answering Nu keeps the edited text and opens nothing.
    EXPECT_EQ(ReadFile(t.dataFolder() / "INSTIINTARE.RTF"), "edited");
    EXPECT_TRUE(desktop.opened.empty());

    prompter.messages.clear();
    prompter.answer(MessageAnswer::Yes);
    trigger("Refa2");
    expectMessages({ask});
    // Whether the program carries its own copy of the notice depends on the list of templates, so
    // the test finds out first and then expects one of two results.
    bool carried = false;
    for (const CarriedFile& f : DataFolderTemplates())
        if (f.fileName == "Instiintare.rtf") {
            carried = true;
            // The user's upper-case file must go; otherwise two notices differing only in letter
            // case would lie side by side.
            EXPECT_FALSE(fs::exists(t.dataFolder() / "INSTIINTARE.RTF"));
            EXPECT_EQ(ReadFile(t.dataFolder() / f.fileName), std::string(f.bytes));
        }
    // Without a carried copy the user's template is kept and opened as it is.
    const fs::path opened =
        carried ? t.dataFolder() / "Instiintare.rtf" : t.dataFolder() / "INSTIINTARE.RTF";
    if (!carried) {
        EXPECT_EQ(ReadFile(opened), "edited");
    }
    // Restoring also opens the template, exactly once, whichever of the two results applies.
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], QString::fromStdString(opened.string()));
}

TEST_F(AdminWindowTest, CheckUnitNameOffersTheWindow) {
    const ShownMessage ask{
        "Atentionare",
        "Nu ati completat denumirea unitatii la Administrare!\nDoriti sa o completati acum?",
        kYesNo, MessageKind::Warning};
    prompter.answer(MessageAnswer::No);
    w->CheckUnitName();
    expectMessages({ask});
    EXPECT_FALSE(w->isVisible());

    // The earlier question is still in the list here; it is cleared further down, before messages
    // are counted again.
    prompter.answer(MessageAnswer::Yes);
    w->CheckUnitName();
    EXPECT_TRUE(w->isVisible());
    w->close();

    // Set directly in the shared settings, without a save. The check goes by this value and not by
    // the text in the field.
    admin.unitName = "PRIMARIA";
    prompter.messages.clear();
    w->CheckUnitName();
    EXPECT_TRUE(prompter.messages.empty());
    admin.unitName = "   ";
    w->CheckUnitName();
    EXPECT_EQ(prompter.messages.size(), 1u) << "blanks are no name";
}

TEST(AdminWindow, DefinireConturiOpensTheChargesWindow) {
    WindowContext c;
    int opened = 0;
    AdminWindowHooks hooks;
    // With this hook given, ContB is enabled and a click calls it once; the fixture's window,
    // which has none, shows the button disabled.
    hooks.openCharges = [&] { ++opened; };
    AdminWindow w(c.ctx, hooks);
    w.setModalShowing(false);
    w.ShowAdministration();
    auto* button = w.findChild<QPushButton*>("ContB");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace brendok
