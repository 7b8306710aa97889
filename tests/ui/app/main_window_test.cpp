/*
 * Presses the main window's buttons, keys and menu items and checks what the user sees, which
 * handlers run and what the window reports on closing. The base fixture builds a window whose
 * password prompt and administration window are replaced by callbacks that count and record, while
 * the prompter keeps the messages shown and gives the queued answers. A test that needs the
 * working buttons shows the window and unlocks it first, and queues an answer before the press
 * that raises the question. A derived fixture sends its clicks through the native window, to cover
 * what happens while a menu is open.
 */
#include "app/password_code.h"
#include "store/settings.h"
#include "support/sql_rows.h"
#include "ui/app/main_window.h"
#include "ui/app/password_prompt.h"
#include "window_test_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace brendok {
namespace {

using test::ExpectMessage;
using test::Rows;
using test::ShownMessage;

// The warning expected on the first press when no password is stored. The leading newline and the
// blanks belong to the text.
const QString kNoPassword = "\n    ATENTIE!\nNu aveti nici o parola!";

// The callbacks given to the window capture `this`, so what they record lands in the fields below.
// A test that builds a new window in place of this one loses these callbacks and has to set the
// ones it needs again.
class MainWindowTest : public test::WindowTest {
protected:
    MainWindowTest() {
        window = std::make_unique<MainWindow>(ctx, "Lucru local.");
        window->setExitBackupAvailable(true); // as the program has it with its archives
        window->setShowAdministration([this] {
            ++administrationShown;
            events.push_back("administrare");
        });
        // Stands in for the password prompt. Each call takes the next entry of `typed`; an empty
        // queue answers nullopt, which is also what a prompt closed without an answer gives.
        window->setPasswordAsker([this]() -> std::optional<QString> {
            ++passwordAsked;
            if (typed.empty())
                return std::nullopt;
            // A copy, because front() returns a reference that pop_front() would leave dangling.
            const std::optional<QString> next = typed.front();
            typed.pop_front();
            return next;
        });
    }

    // Looks a child up by objectName, as a tool button unless another type is given. EXPECT and
    // not ASSERT, since ASSERT can't be used in a function that returns a value; a wrong name is
    // still reported by name.
    template <class W = QToolButton> W* child(const char* name) {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Stores the password in its encoded form, under the setting the window compares with. The
    // tests call it after the window is built, so the window must read the setting at the press
    // and not in its constructor.
    void storePassword(const std::string& password) {
        WriteDataSetting(t.ws(), "INIT", "WIN", CodeazaSetting(password));
    }
    void click(const char* button) { QTest::mouseClick(child(button), Qt::LeftButton); }
    // With no password stored the first press of "Administrare" lets the user in.
    void unlock() {
        // Needs a window already shown and no stored password; with one stored, the press would
        // ask for it instead.
        click("MButAdm");
        ASSERT_TRUE(window->administratorUnlocked());
        // Drops the no-password warning, so that a test counts just the messages that come after
        // unlocking.
        prompter.messages.clear();
    }
    // isVisible() is also false for a child of a hidden window, so this says something about the
    // lock only after show().
    bool workingShown() {
        return child("MBut1")->isVisible() && child("MBut2")->isVisible() &&
               child("MBut3")->isVisible() && child("MBut4")->isVisible();
    }

    std::unique_ptr<MainWindow> window;
    std::deque<std::optional<QString>> typed; // what the password prompt answers, in order
    // Counts the calls of the prompt, including those answered with nullopt, to tell a press that
    // asked from one that did not.
    int passwordAsked = 0;
    int administrationShown = 0;
    // One list shared by the administration and register handlers, so that a test can check the
    // order in which they ran.
    std::vector<std::string> events;
};

TEST_F(MainWindowTest, OpensWithAdministrationAndExitOnly) {
    window->prepare();
    window->show();
    EXPECT_EQ(window->objectName(), "TForm3");
    EXPECT_EQ(window->windowTitle(), "Ordanix  ver.1.0049");
    const struct {
        const char* name;
        const char* caption;
        bool visible;
    } buttons[] = {{"MBut1", "Evidenta", false},      {"MBut2", "Registru de casa", false},
                   {"MBut3", "Rapoarte", false},      {"MBut4", "Utilitare", false},
                   {"MButAdm", "Administrare", true}, {"OutB", "Iesire", true}};
    for (const auto& b : buttons) {
        EXPECT_EQ(child(b.name)->text(), b.caption);
        EXPECT_EQ(child(b.name)->isVisible(), b.visible) << b.name;
    }
    EXPECT_LT(child("MButAdm")->x(), child("OutB")->x());
    // The four hidden buttons stand before "Administrare" in the row. If the layout kept their
    // places, its left edge would lie well beyond 40 pixels.
    EXPECT_LT(child("MButAdm")->x(), 40) << "hidden buttons take no room";

    EXPECT_EQ(child<QLabel>("DataAzi")->text(), "15.03.2024");
    EXPECT_TRUE(child<QLabel>("DataAzi")->alignment() & Qt::AlignRight);
    EXPECT_GT(child<QLabel>("DataAzi")->x(), child("OutB")->x());
    QList<QLabel*> panels = child<QStatusBar>("StatusBar1")->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0]->text(), "ESC - Iesire din program");
    EXPECT_EQ(panels[1]->text(), "Lucru local.");

    EXPECT_EQ(window->frameGeometry().width(), window->screen()->availableGeometry().width());
    // Spoils the width on purpose: after minimizing and restoring, the window must have gone back
    // from 200 pixels to the full available width of the screen.
    window->setFixedWidth(200);
    window->showMinimized();
    window->showNormal();
    EXPECT_EQ(window->frameGeometry().width(), window->screen()->availableGeometry().width())
        << "restored";
    // Equal minimum and maximum widths mean the user can't drag the window wider or narrower.
    EXPECT_EQ(window->minimumWidth(), window->maximumWidth()) << "a single border";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// Two results are checked apart: the working buttons shown, and the administrator's rights given.
// They differ when the prompt is confirmed with nothing typed: the buttons appear, with a warning,
// but the rights do not.
TEST_F(MainWindowTest, AdministrareUnlocksByThePassword) {
    struct Case {
        const char* name;
        std::string stored; // empty: no password
        // nullopt is a prompt that was closed and QString("") one confirmed empty. The first
        // leaves the window locked without a message, the second opens the working buttons.
        std::optional<QString> typed;
        std::vector<ShownMessage> messages;
        int asked;
        bool working;
        bool administrator;
    };
    // The comparison is exact. "Secret" fails against "secret", and " pa rola " fails once its
    // outer blanks are missing, so neither the case nor the blanks may be normalised on the way.
    const Case cases[] = {
        {"no password",
         "",
         std::nullopt,
         {{"Administrare", kNoPassword, MessageButton::Ok, MessageKind::Warning}},
         0,
         true,
         true},
        {"nothing typed",
         "secret",
         QString(""),
         {{"Bine ati venit!", "Nu aveti dreptul sa modificati datele!", MessageButton::Ok,
           MessageKind::Warning}},
         1,
         true,
         false},
        {"wrong",
         "secret",
         QString("Secret"),
         {{"Greseala!", "PAROLA INCORECTA !", MessageButton::Ok, MessageKind::Error}},
         1,
         false,
         false},
        {"prompt closed", "secret", std::nullopt, {}, 1, false, false},
        {"right", "secret", QString("secret"), {}, 1, true, true},
        {"right with blanks kept", " pa rola ", QString(" pa rola "), {}, 1, true, true},
        {"blanks are not trimmed",
         " pa rola ",
         QString("pa rola"),
         {{"Greseala!", "PAROLA INCORECTA !", MessageButton::Ok, MessageKind::Error}},
         1,
         false,
         false},
        {"romanian letters", "parolă", QString("parolă"), {}, 1, true, true},
        {"stored byte without a character", "admin", QString("admin"), {}, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unlocked state lives in the window, so each case starts with a new, locked one.
        window = std::make_unique<MainWindow>(ctx, "Lucru local.");
        window->setShowAdministration([this] { ++administrationShown; });
        passwordAsked = 0;
        administrationShown = 0;
        prompter.messages.clear();
        window->setPasswordAsker([&] {
            ++passwordAsked;
            return c.typed;
        });
        if (c.stored.empty())
            WriteDataSetting(t.ws(), "INIT", "WIN", "");
        else
            storePassword(c.stored);
        window->show();
        // The cache key identifies the icon's contents. It is taken before the press, so that a
        // changed key afterwards shows that the button got another icon; this goes with the
        // working buttons and not with the administrator's rights.
        const qint64 lockedIcon = child("MButAdm")->icon().cacheKey();

        click("MButAdm");
        // ASSERT, because the loop below indexes the shown messages by the expected count.
        ASSERT_EQ(prompter.messages.size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            ExpectMessage(prompter.messages[i], c.messages[i].title, c.messages[i].text,
                          c.messages[i].buttons, c.messages[i].kind);
        EXPECT_EQ(passwordAsked, c.asked);
        EXPECT_EQ(workingShown(), c.working);
        EXPECT_EQ(child("MButAdm")->icon().cacheKey() != lockedIcon, c.working);
        EXPECT_EQ(window->administratorUnlocked(), c.administrator);
        EXPECT_EQ(administrationShown, 0) << "unlocking does not open the window";
        // An unlocked window would ask before closing; this way no question is left for the next
        // case.
        window->closeWithoutQuestions();
    }
}

// The same button has two jobs: the first press unlocks, with the no-password warning, and the
// next one opens the administration window without a further message.
TEST_F(MainWindowTest, SecondPressOpensAdministrationOnceUnlocked) {
    window->show();
    click("MButAdm");
    click("MButAdm");
    EXPECT_EQ(administrationShown, 1);
    EXPECT_EQ(prompter.messages.size(), 1u) << "only the first press warns";
}

TEST_F(MainWindowTest, NothingTypedAsksAgainOnTheNextPress) {
    storePassword("secret");
    // The first press takes "" and shows the working buttons without the rights. The second takes
    // "secret" and gives the rights. The third opens administration without asking, so "ignored"
    // stays in the queue and the count stays at 2.
    typed = {QString(""), QString("secret"), QString("ignored")};
    window->show();
    click("MButAdm");
    EXPECT_TRUE(workingShown());
    EXPECT_FALSE(window->administratorUnlocked());
    click("MButAdm");
    EXPECT_EQ(passwordAsked, 2);
    EXPECT_TRUE(window->administratorUnlocked());
    EXPECT_EQ(administrationShown, 0);
    click("MButAdm");
    EXPECT_EQ(passwordAsked, 2);
    EXPECT_EQ(administrationShown, 1);
}

TEST_F(MainWindowTest, ThePasswordPromptIsAskedThroughItsWindow) {
    storePassword("secret");
    // Without a callback the window falls back on its own PasswordPrompt, which is what this test
    // is after.
    window->setPasswordAsker(nullptr);
    window->show();
    std::vector<QString> fieldOnOpen;
    const auto answerWith = [&](const QString& text) {
        // Must be scheduled before the press: the click does not return while the prompt is open,
        // and the timer fires inside the prompt's own event loop. `text` is captured by value
        // because answerWith has returned by then.
        QTimer::singleShot(0, window.get(), [&, text] {
            auto* prompt = window->findChild<PasswordPrompt*>("TForm5");
            ASSERT_NE(prompt, nullptr);
            auto* edit = prompt->findChild<QLineEdit*>("Edit1");
            fieldOnOpen.push_back(edit->text());
            QTest::keyClicks(edit, text);
            QTest::mouseClick(prompt->findChild<QPushButton*>("CheckBut"), Qt::LeftButton);
            if (prompt->isVisible()) // keeps a failure from waiting forever
                prompt->reject();
        });
    };
    answerWith("gresit");
    click("MButAdm");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "PAROLA INCORECTA !");
    EXPECT_FALSE(workingShown());
    answerWith("secret");
    click("MButAdm");
    EXPECT_TRUE(window->administratorUnlocked());
    EXPECT_TRUE(workingShown());
    // The field was empty both times, so the wrong password from the first prompt is not carried
    // into the second.
    EXPECT_EQ(fieldOnOpen, (std::vector<QString>{"", ""}));
}

TEST_F(MainWindowTest, UnlockedButtonsStandInOrder) {
    window->show();
    unlock();
    const char* order[] = {"MBut1", "MBut2", "MBut3", "MBut4", "MButAdm", "OutB"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(child(order[i - 1])->x(), child(order[i])->x()) << order[i];
}

// A locked window closes at once. Unlocked, an open archive decides the question first, then the
// auto-save folder, and the plain question comes last. "No" depends on the question: to the plain
// one it keeps the program open, to the two about saving it closes without saving. A dialog that
// is closed unanswered leaves the window open in all three.
TEST_F(MainWindowTest, ClosingAsksAccordingToTheState) {
    enum class How { Iesire, Esc, CloseBox };
    struct Case {
        const char* name;
        bool unlocked;
        bool archiveOpen;
        bool autoSaveFolder;
        How how;
        std::optional<MessageAnswer> answer;
        const char* title; // nullptr: no question
        bool closes;
        bool save;
    };
    const Case cases[] = {
        {"locked closes at once", false, false, true, How::Esc, {}, nullptr, true, false},
        {"plain yes", true, false, false, How::Iesire, MessageAnswer::Yes, "Inchidere program",
         true, false},
        {"plain no", true, false, false, How::CloseBox, MessageAnswer::No, "Inchidere program",
         false, false},
        {"plain dialog closed", true, false, false, How::Esc, MessageAnswer::Cancel,
         "Inchidere program", false, false},
        {"auto-save yes", true, false, true, How::Iesire, MessageAnswer::Yes, "Salvare Automata",
         true, true},
        {"auto-save no", true, false, true, How::Esc, MessageAnswer::No, "Salvare Automata", true,
         false},
        {"auto-save dialog closed", true, false, true, How::CloseBox, MessageAnswer::Cancel,
         "Salvare Automata", false, false},
        {"archive yes", true, true, true, How::Iesire, MessageAnswer::Yes, "Salvare modificari",
         true, true},
        {"archive no", true, true, false, How::CloseBox, MessageAnswer::No, "Salvare modificari",
         true, false},
        {"archive dialog closed", true, true, false, How::Esc, MessageAnswer::Cancel,
         "Salvare modificari", false, false},
        {"no exit backup yet: plain question", true, false, true, How::Iesire, MessageAnswer::Yes,
         "Inchidere program", true, false},
    };
    const std::filesystem::path autoSave = t.paths().programFolder / "Salvari";
    std::filesystem::create_directories(autoSave);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = std::make_unique<MainWindow>(ctx, "Lucru local.");
        window->setBackupArchiveOpen(c.archiveOpen);
        // True for each case except those whose name starts with "no exit backup", so the name is
        // part of the test's input: renaming that case would change what it checks. There the
        // folder is set, yet the plain question is asked.
        window->setExitBackupAvailable(std::string_view(c.name).rfind("no exit backup", 0) != 0);
        // "-" is the setting's value for no auto-save folder.
        admin.autoSaveFolder = c.autoSaveFolder ? autoSave.string() : "-";
        window->show();
        if (c.unlocked)
            unlock();
        QSignalSpy closed(window.get(), &MainWindow::closed);
        if (c.answer)
            prompter.answer(*c.answer);
        switch (c.how) {
        case How::Iesire:
            click("OutB");
            break;
        case How::Esc:
            // Sent to a button and not to the window, so it also shows that Escape gets from a
            // child control up to the window.
            QTest::keyClick(child("MButAdm"), Qt::Key_Escape);
            break;
        case How::CloseBox:
            window->close();
            break;
        }
        if (c.title == nullptr) {
            EXPECT_TRUE(prompter.messages.empty());
        } else {
            ASSERT_EQ(prompter.messages.size(), 1u);
            // The expected text follows from the title, as each of the three questions has one
            // fixed text.
            const QString text = QString(c.title) == "Inchidere program"
                                     ? "\nDoriti sa inchideti programul?"
                                 : QString(c.title) == "Salvare Automata"
                                     ? "\nDoriti sa facem o copie la datele de azi?"
                                     : "Doriti sa pastrati modificarile facute?";
            ExpectMessage(prompter.messages[0], c.title, text, kYesNo, MessageKind::Confirmation);
        }
        EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(window->saveOnExit(), c.save);
        prompter.messages.clear();
        // Cases answered with a refusal leave the window open; it is closed here before the next
        // one replaces it.
        window->closeWithoutQuestions();
    }
}

// The first closing is answered Yes and sets the flag. The window is shown again and the second
// closing is abandoned, which must reset it; otherwise the earlier Yes would still count as a wish
// to save.
TEST_F(MainWindowTest, SaveOnExitIsClearedWhenClosingIsAskedAgain) {
    std::filesystem::create_directories(t.paths().programFolder / "Salvari");
    admin.autoSaveFolder = (t.paths().programFolder / "Salvari").string();
    window->show();
    unlock();
    prompter.answer(MessageAnswer::Yes);
    window->close();
    ASSERT_TRUE(window->saveOnExit());
    window->show();
    prompter.answer(MessageAnswer::Cancel);
    window->close();
    EXPECT_FALSE(window->saveOnExit());
    EXPECT_TRUE(window->isVisible());
}

// The window is unlocked first, since a locked one asks nothing anyway and the test would prove
// little. The signal must still come, and just once.
TEST_F(MainWindowTest, CloseWithoutQuestionsAsksNothing) {
    window->show();
    unlock();
    QSignalSpy closed(window.get(), &MainWindow::closed);
    window->closeWithoutQuestions();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(window->saveOnExit());
}

// Checks the order inside run(): the start is written to the history, then the debits run while
// the window is still hidden, then the window opens, and the closing entry is written at the end.
TEST_F(MainWindowTest, RunWritesTheHistoryAndRunsTheMonthlyDebits) {
    std::filesystem::create_directories(t.paths().programFolder / "Salvari");
    admin.autoSaveFolder = (t.paths().programFolder / "Salvari").string();
    std::string logWhenDebitsRan;
    // Starts as true, so that the check below fails if the callback is not called.
    bool shownWhenDebitsRan = true;
    const auto debits = [&] {
        logWhenDebitsRan = Rows(t.ws().db(), "SELECT ACTIUNE FROM Log ORDER BY IDLOG");
        shownWhenDebitsRan = window->isVisible();
    };
    // run() blocks until the window closes, so the user's part is scheduled beforehand and carried
    // out from its event loop.
    QTimer::singleShot(0, window.get(), [&] {
        EXPECT_EQ(child<QLabel>("DataAzi")->text(), "15.03.2024");
        unlock();
        prompter.answer(MessageAnswer::Yes);
        QTest::keyClick(window.get(), Qt::Key_Escape);
    });
    // Keeps a failure from waiting forever; the history check below then fails.
    QTimer::singleShot(20000, window.get(), [&] { window->closeWithoutQuestions(); });

    // run() returns whether a copy is to be saved on exit: true here, because the auto-save
    // question is answered Yes.
    EXPECT_TRUE(window->run(debits));
    EXPECT_EQ(logWhenDebitsRan, "Pornire program;");
    EXPECT_FALSE(shownWhenDebitsRan);
    EXPECT_EQ(Rows(t.ws().db(), "SELECT ACTIUNE, DATAL FROM Log ORDER BY IDLOG"),
              "Pornire program|2024-03-15;Inchidere Program.|2024-03-15;");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Salvare Automata");

    QTimer::singleShot(0, window.get(), [&] { click("OutB"); }); // Nu: no save this time
    prompter.answer(MessageAnswer::No);
    // A null debits callback is accepted. The result follows the latest answer, so the Yes of the
    // first run does not carry over.
    EXPECT_FALSE(window->run(nullptr));
}

TEST_F(MainWindowTest, MenusShowOnlyItemsWithAHandler) {
    const struct {
        const char* menu;
        const char* item;
        const char* caption;
    } items[] = {
        {"PopupMenu1", "Rap1", "Lista Abonati - Numar de persoane"},
        {"PopupMenu1", "BorderouIncasari1", "Borderou Incasari"},
        {"PopupMenu1", "Bilantanaliticsintetic1", "Bilant analitic/sintetic"},
        {"PopupMenu1", "CentralizatorUrmariri1", "Centralizator Urmariri"},
        {"PopupMenu1", "Centralizatorincasaripeani1", "Centralizator incasari pe ani"},
        {"PopupMenu2", "SaveB", "Salvare / Incarcare baza de date"},
        {"PopupMenu2", "Condicadesugestii1", "Condica de sugestii"},
        {"PopupMenu2", "Istoricmodificaridate1", "Istoricul modificarii datelor"},
    };
    for (const auto& i : items) {
        QMenu* menu = child<QMenu>(i.menu);
        QList<QAction*> actions = menu->actions();
        auto it = std::find_if(actions.begin(), actions.end(),
                               [&](QAction* a) { return a->objectName() == i.item; });
        ASSERT_NE(it, actions.end()) << i.item;
        EXPECT_EQ((*it)->text(), i.caption);
        EXPECT_FALSE((*it)->isVisible()) << i.item;
    }
    // This entry only holds a submenu: it has no handler of its own and its visibility comes from
    // the two items below it.
    auto* followUp = child<QAction>("CentralizatorUrmariri1");
    ASSERT_NE(followUp->menu(), nullptr);
    ASSERT_EQ(followUp->menu()->actions().size(), 2);
    EXPECT_EQ(followUp->menu()->actions()[0]->objectName(), "CenIns");
    EXPECT_EQ(followUp->menu()->actions()[0]->text(), "Centralizator Instiintari de plata");
    EXPECT_EQ(followUp->menu()->actions()[1]->objectName(), "CenSom");
    EXPECT_EQ(followUp->menu()->actions()[1]->text(), "Centralizator Somatii/Titluri executorii");

    std::vector<std::string> opened;
    window->attach(MenuAction::SubscriberList, [&] { opened.push_back("Rap1"); });
    window->attach(MenuAction::SummonsSummary, [&] { opened.push_back("CenSom"); });
    // Attaching again replaces the earlier handler. One trigger of the item therefore records
    // "Rap1 again" and nothing from the first handler.
    window->attach(MenuAction::SubscriberList, [&] { opened.push_back("Rap1 again"); });
    EXPECT_EQ(window->menuAction(MenuAction::SubscriberList), child<QAction>("Rap1"));
    EXPECT_EQ(window->menuAction(MenuAction::SummonsSummary), child<QAction>("CenSom"));
    EXPECT_EQ(window->menuActionOf(followUp), std::nullopt) << "a submenu is not an item";
    EXPECT_TRUE(child<QAction>("Rap1")->isVisible());
    EXPECT_TRUE(child<QAction>("CenSom")->isVisible());
    EXPECT_TRUE(followUp->isVisible()) << "the submenu shows with its first item";
    EXPECT_FALSE(child<QAction>("CenIns")->isVisible());
    EXPECT_FALSE(child<QAction>("SaveB")->isVisible());
    child<QAction>("Rap1")->trigger();
    child<QAction>("CenSom")->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"Rap1 again", "CenSom"}));
}

// Each menu gets one handler before its button is pressed, because a button whose menu has no
// visible item is disabled and would ignore the click.
TEST_F(MainWindowTest, RapoarteAndUtilitareDropTheirMenusBelowTheButton) {
    window->show();
    unlock();
    for (const auto& [button, menu] : {std::pair{"MBut3", "PopupMenu1"}, {"MBut4", "PopupMenu2"}}) {
        SCOPED_TRACE(button);
        window->attach(menu == std::string("PopupMenu1") ? MenuAction::SubscriberList
                                                         : MenuAction::BackupAndRestore,
                       [] {});
        click(button);
        QMenu* popup = child<QMenu>(menu);
        EXPECT_TRUE(popup->isVisible());
        // The button's bottom left corner in screen coordinates, as a popup's position is given.
        // The left edges must match exactly, while the menu may start a little lower.
        const QPoint below = child(button)->mapToGlobal(QPoint(0, child(button)->height()));
        EXPECT_EQ(popup->pos().x(), below.x());
        EXPECT_GE(popup->pos().y(), below.y());
        popup->hide();
    }
}

TEST_F(MainWindowTest, RapoarteAndUtilitareWaitForTheirFirstItem) {
    window->show();
    unlock();
    EXPECT_TRUE(child("MBut3")->isVisible());
    EXPECT_FALSE(child("MBut3")->isEnabled()) << "an empty menu";
    EXPECT_FALSE(child("MBut4")->isEnabled());
    // Attaching an item inside the submenu is enough to enable the Rapoarte button, though no item
    // directly in that menu has a handler. The other button is not affected.
    window->attach(MenuAction::NoticeSummary, [] {}); // an item of the submenu
    EXPECT_TRUE(child("MBut3")->isEnabled());
    EXPECT_FALSE(child("MBut4")->isEnabled());
    window->attach(MenuAction::History, [] {});
    EXPECT_TRUE(child("MBut4")->isEnabled());
    // The handler is still attached; hiding the item alone disables the button. So the button's
    // state follows what the menu can show, and is updated when that changes.
    child<QAction>("Istoricmodificaridate1")->setVisible(false);
    EXPECT_FALSE(child("MBut4")->isEnabled()) << "its only item hidden again";
}

// Clicks as the mouse does, through the window, where an open menu takes them first.
class MainWindowMouseTest : public MainWindowTest {
protected:
    // Sets up what the clicks rely on: a unit name, so that Evidenta asks nothing, and one item in
    // each menu, so that both menu buttons are enabled. The window must be shown before unlock(),
    // which presses a visible button.
    MainWindowMouseTest() {
        admin.unitName = "PRIMARIA X";
        window->setRegisterHandler([this] { events.push_back("evidenta"); });
        window->attach(MenuAction::SubscriberList, [] {});
        window->attach(MenuAction::BackupAndRestore, [] {});
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        unlock();
    }
    void mouseClick(const char* button) {
        QToolButton* b = child(button);
        // The click goes to the native window at the button's centre, so Qt can route it to an
        // open popup first. click() delivers straight to the button and would bypass that.
        // windowHandle() needs a window that has been shown.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          b->mapTo(window.get(), b->rect().center()));
    }
    bool menuOpen(const char* menu) { return child<QMenu>(menu)->isVisible(); }
};

// A single click has to close the open menu and also press the button under the mouse. Both menus
// are tried, and the button must not be left looking pressed.
TEST_F(MainWindowMouseTest, OneClickOnEvidentaWhileAMenuIsOpen) {
    mouseClick("MBut3");
    ASSERT_TRUE(menuOpen("PopupMenu1"));
    mouseClick("MBut1");
    EXPECT_FALSE(menuOpen("PopupMenu1"));
    EXPECT_EQ(events, std::vector<std::string>{"evidenta"}) << "the first click opened it";
    EXPECT_FALSE(child("MBut1")->isDown());

    mouseClick("MBut4");
    ASSERT_TRUE(menuOpen("PopupMenu2"));
    mouseClick("MBut1");
    EXPECT_EQ(events, (std::vector<std::string>{"evidenta", "evidenta"}));
}

// A click on the other menu's button swaps the menus in one go, while a click on the open menu's
// own button closes it and must not open it again. Evidenta still works at the first click
// afterwards.
TEST_F(MainWindowMouseTest, AClickOnTheOtherMenuButtonOpensItsMenu) {
    mouseClick("MBut3");
    ASSERT_TRUE(menuOpen("PopupMenu1"));
    mouseClick("MBut4");
    EXPECT_FALSE(menuOpen("PopupMenu1"));
    EXPECT_TRUE(menuOpen("PopupMenu2"));
    mouseClick("MBut4"); // its own button closes it
    EXPECT_FALSE(menuOpen("PopupMenu2"));
    mouseClick("MBut1");
    EXPECT_EQ(events, std::vector<std::string>{"evidenta"});
}

// A name made of blanks counts as missing. Yes opens administration and then the register, in that
// order; No goes on to the register without a name, so the question does not block the work.
TEST_F(MainWindowTest, EvidentaChecksTheUnitNameFirst) {
    struct Case {
        const char* name;
        std::string unitName;
        std::optional<MessageAnswer> answer;
        bool asked;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"named", "PRIMARIA X", {}, false, {"evidenta"}},
        {"blank name, Da", "   ", MessageAnswer::Yes, true, {"administrare", "evidenta"}},
        {"empty name, Nu", "", MessageAnswer::No, true, {"evidenta"}},
    };
    window->show();
    unlock();
    bool enabledWhileRunning = true;
    // Looks at the button from inside the handler: it must be disabled while the register is open
    // and enabled again once the handler returns.
    window->setRegisterHandler([&] {
        enabledWhileRunning = child("MBut1")->isEnabled();
        events.push_back("evidenta");
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        admin.unitName = c.unitName;
        events.clear();
        prompter.messages.clear();
        if (c.answer)
            prompter.answer(*c.answer);
        click("MBut1");
        if (c.asked) {
            ASSERT_EQ(prompter.messages.size(), 1u);
            ExpectMessage(prompter.messages[0], "Atentionare",
                          "Nu ati completat denumirea unitatii la Administrare!\n"
                          "Doriti sa o completati acum?",
                          kYesNo, MessageKind::Warning);
        } else {
            EXPECT_TRUE(prompter.messages.empty());
        }
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(enabledWhileRunning);
        EXPECT_TRUE(child("MBut1")->isEnabled());
    }
}

TEST_F(MainWindowTest, EvidentaIsEnabledAgainAfterAnError) {
    admin.unitName = "PRIMARIA X";
    window->show();
    unlock();
    window->setRegisterHandler([] { throw std::runtime_error("tabela lipsa"); });
    // Called directly and not by a click, because Qt does not support exceptions passing through
    // its event delivery. The button must be enabled again even when the handler leaves by a
    // throw.
    EXPECT_THROW(window->openRegister(), std::runtime_error);
    EXPECT_TRUE(child("MBut1")->isEnabled());
}

TEST_F(MainWindowTest, CashRegisterRunsItsHandler) {
    window->show();
    unlock();
    click("MBut2"); // none attached yet: nothing happens
    int opened = 0;
    // Set after the window is shown and a press has already gone by without a handler; it must
    // take effect from the next press.
    window->setCashRegisterHandler([&] { ++opened; });
    click("MBut2");
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace brendok
