// Every window of the program opens whole on the screen it runs on (the suite runs once per
// screen size): its controls lie inside the window and the screen, and every grid shows at
// least five rows.
#include "enforcement/acts.h"
#include "engine/folder_lock.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "subscribers/subscriber_records.h"
#include "support/temp_folder.h"
#include "ui/app/admin_window.h"
#include "ui/app/main_window.h"
#include "ui/app/password_prompt.h"
#include "ui/backup/backup_window.h"
#include "ui/bank/csv_mapping_dialog.h"
#include "ui/bank/statement_window.h"
#include "ui/bank/subscriber_picker.h"
#include "ui/billing/amount_dialog.h"
#include "ui/billing/charge_dialog.h"
#include "ui/billing/charges_window.h"
#include "ui/billing/stop_date_dialog.h"
#include "ui/cash/cash_entry_dialog.h"
#include "ui/cash/cash_register_window.h"
#include "ui/collections/collection_dialog.h"
#include "ui/enforcement/act_dialog.h"
#include "ui/enforcement/campaign_tab.h"
#include "ui/enforcement/campaign_window.h"
#include "ui/enforcement/case_status_tab.h"
#include "ui/enforcement/delivery_dialog.h"
#include "ui/enforcement/enforcement_window.h"
#include "ui/folder_wait_popup.h"
#include "ui/list_grid.h"
#include "ui/message_dialog.h"
#include "ui/remote/remote_backup_window.h"
#include "ui/subscribers/register_window.h"
#include "ui/subscribers/subscriber_dialog.h"
#include "ui/updater/update_dialog.h"
#include "ui/updater/update_popup.h"
#include "ui/utilities/history_window.h"
#include "ui/utilities/password_dialog.h"
#include "ui/utilities/suggestions_window.h"
#include "window_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace brendok {
namespace {

using test::kToday;

// A register as a clerk has it: subscribers with long names and streets, 18 months of debits
// and the collections of one of them.
void FillData(Database& db) {
    const int in = DayNumber(2020, 1, 1);
    for (int i = 1; i <= 60; ++i)
        db.exec("INSERT INTO Abonat (IDAB, NUME, LOC, STRADA, NR, TIPPF, DATAIN, DATAOUT, NRPERS, "
                "CNP, OBS, OBS2) VALUES (?, ?, 'TARGU NEAMT', 'STRADA MIHAIL KOGALNICEANU', ?, "
                "'F', ?, 0, 3, '1234567890123', 'Poarta verde', '')",
                {i, "POPESCU-IONESCU ALEXANDRU CONSTANTIN " + std::to_string(i), std::to_string(i),
                 in});
    // Only subscriber 1 gets a charge, debits and receipts; the others are there to fill the
    // lists.
    db.exec("INSERT INTO AbOm (IDSERV, IDAB, DENUM, RATA, DATASTART, DATASTOP, LUNAADD, PERLUNI) "
            "VALUES (1, 1, 'Salubrizare persoane fizice', 37.5, ?, 0, 202406, 1)",
            {in});
    // Counts months across the turn of the year: m = 12 is December 2023 and m = 13 January 2024.
    for (int m = 1; m <= 18; ++m) {
        const int year = 2023 + (m - 1) / 12;
        const int month = (m - 1) % 12 + 1;
        // The balances stay unpaid, so subscriber 1 owes 18 * 37.50 = 675.00 lei, the amount the
        // dialogs below are prepared with.
        db.exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, DATADEB, DENUM, RATA, SOLD, PENAL) "
                "VALUES (?, 1, 1, ?, ?, 37.5, 37.5, 0)",
                {m, DayNumber(year, month, 20),
                 "Salubrizare persoane fizice - " + std::to_string(month) + "." +
                     std::to_string(year)});
        db.exec("INSERT INTO Chitante (IDCHIT, IDAB, DOCJUS, DOCSERIA, DOCNR, DOCDATA, INCASAT, "
                "PLATIT, REPREZ, ANULAT) VALUES (?, 1, 'CHITANTA', 'NT', ?, ?, 37.5, 0, "
                "'incasare debite POPESCU-IONESCU ALEXANDRU', '')",
                {m, m, DayNumber(year, month, 25)});
    }
}

class ScreenFitTest : public test::WindowTest {
protected:
    // The data is in place before a test builds its first window, so lists that load when they are
    // shown find rows to display.
    ScreenFitTest() { FillData(db()); }

    // The screen without the space that panels and task bars reserve, so a window partly behind a
    // task bar does not pass.
    static QRect Available() { return QApplication::primaryScreen()->availableGeometry(); }

    // Shows `window` as the program would and checks it against the screen.
    void expectFits(QWidget* window) {
        // Some tests have already shown the window through its own method; showing it here covers
        // the rest.
        if (!window->isVisible())
            window->show();
        // Sizes and positions count only once the window is really on the screen. A failed ASSERT
        // leaves this helper only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Lets pending layout and resize events run before anything is measured.
        QApplication::processEvents();
        const QString name = window->objectName();
        const QRect screen = Available();
        saveScreenshot(window);
        // The frame includes the title bar and borders, so the window has to fit with its
        // decoration.
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << name.toStdString() << " at " << Text(window->frameGeometry()) << " on "
            << Text(screen);
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // Controls on a hidden panel or an unselected tab are passed over, so a window with
            // several pages must be checked once for each page.
            if (!control->isVisibleTo(window) || InsideScrolledContent(control, window))
                continue;
            if (!IsControl(control))
                continue;
            // A control's own position is relative to its parent; it is mapped to the window so
            // that nested controls compare with the window's rectangle.
            const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window->rect().contains(inWindow))
                << name.toStdString() << ": " << control->objectName().toStdString() << " ("
                << control->metaObject()->className() << ") at " << Text(inWindow) << " outside "
                << Text(window->rect());
        }
        // Measures the room for rows, not the rows loaded, so an empty grid is checked as well.
        // The viewport leaves out headers and scroll bars, and the division counts whole rows
        // only: 149 pixels at 30 a row make 4 and fail.
        for (QTableView* grid : window->findChildren<QTableView*>()) {
            if (!grid->isVisibleTo(window))
                continue;
            const int rows = grid->viewport()->height() / ListRowHeight(grid);
            EXPECT_GE(rows, 5) << name.toStdString() << ": grid "
                               << grid->objectName().toStdString() << " shows " << rows << " rows";
        }
    }

    // With BRENDOK_SCREENSHOT_DIR set (a run on a real display), the whole screen as the
    // window left it, for a person to look at.
    static void saveScreenshot(QWidget* window) {
        // The variable is unset in an ordinary run, and then nothing is written.
        const QString folder = qEnvironmentVariable("BRENDOK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QScreen* screen = window->screen();
        // The screen size and the object's name form the file name. Tests that check one window in
        // several states rename it in between, or the later picture would replace the earlier.
        const QString size =
            QString("%1x%2").arg(screen->size().width()).arg(screen->size().height());
        // Window 0 stands for the whole screen, so the picture also shows where the window lies.
        screen->grabWindow(0).save(folder + "/" + size + "-" + window->objectName() + ".png");
    }

    // Limits the check to widgets a user reads or works with; plain containers and frames are
    // ignored. Grids count too, since they are scroll areas.
    static bool IsControl(QWidget* w) {
        return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
               qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w) ||
               qobject_cast<QLabel*>(w);
    }

    // Cells, editors and headers inside a grid move with its scrolling.
    static bool InsideScrolledContent(QWidget* w, QWidget* window) {
        // The search starts at the parent and stops at the window, so a scroll area is itself
        // checked while the widgets inside it are not.
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p))
                return true;
        return false;
    }

    // Formats a rectangle for failure messages as position and size, for example "10,20 300x200".
    static std::string Text(const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    }
};

TEST_F(ScreenFitTest, Register) {
    // The register keeps working with the charges window it is given, so that one is declared
    // first and destroyed last.
    ChargesWindow charges(ctx);
    RegisterWindow w(ctx, charges);
    // Modal showing is switched off before the window is shown, so that the call returns and the
    // test can measure it. The other windows with this setting are treated alike.
    w.setModalShowing(false);
    w.ShowRegister();
    expectFits(&w);
    w.closeLists();
}

TEST_F(ScreenFitTest, SubscriberCollectionAndAmountDialogs) {
    SubscriberDialog subscriber(ctx);
    expectFits(&subscriber);
    CollectionDialog collection(ctx);
    // Prepared with the long name and the 675.00 lei of subscriber 1, since short sample texts
    // could hide a control that grows.
    collection.prepare("POPESCU-IONESCU ALEXANDRU CONSTANTIN 1", "675.00", kToday);
    expectFits(&collection);
    AmountDialog amount(ctx);
    expectFits(&amount);
}

TEST_F(ScreenFitTest, ChargesWindowAndDialogs) {
    ChargesWindow charges(ctx);
    charges.setModalShowing(false);
    charges.ShowCharges();
    expectFits(&charges);
    // The list is closed before the dialogs that follow are measured on their own.
    charges.closeList();
    ChargeDialog charge(ctx);
    expectFits(&charge);
    StopDateDialog stop(kToday);
    expectFits(&stop);
}

TEST_F(ScreenFitTest, CashRegisterAndItsEntryDialog) {
    CashRegisterWindow cash(ctx);
    cash.setModalShowing(false);
    cash.ShowCashRegister();
    expectFits(&cash);
    CashEntryDialog entry(ctx);
    entry.prepare(CashEntryKind::Payment, kToday, {"DISPOZITIE DE PLATA"});
    expectFits(&entry);
}

// A statement of as many credits as a busy day brings, with long names and remittance texts.
std::string BusyStatement() {
    std::string entries;
    // Builds one credit per pass, from 101.50 to 130.50 RON, with its own reference and payer
    // name.
    for (int i = 1; i <= 30; ++i)
        entries += "<Ntry><Amt Ccy=\"RON\">" + std::to_string(100 + i) +
                   ".50</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2024-03-12</Dt></BookgDt>"
                   "<AcctSvcrRef>REF" +
                   std::to_string(i) +
                   "</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>POPESCU-IONESCU "
                   "ALEXANDRU CONSTANTIN " +
                   std::to_string(i) +
                   "</Nm></Dbtr><DbtrAcct><Id><IBAN>RO49AAAA1B31007593840000</IBAN></Id>"
                   "</DbtrAcct></RltdPties><RmtInf><Ustrd>contravaloare salubrizare luna "
                   "februarie 2024 rol 1234 contract 45/2019</Ustrd></RmtInf></TxDtls></NtryDtls>"
                   "</Ntry>";
    // Wraps the entries in the element names of a bank-to-customer statement (camt.053), with only
    // the elements this test gives it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><BkToCstmrStmt><Stmt>"
           "<Id>S1</Id>" +
           entries + "</Stmt></BkToCstmrStmt></Document>\n";
}

TEST_F(ScreenFitTest, BankStatementWindowAndItsDialogs) {
    // The folder has to outlive the import, because the statement file is written into it and
    // opened from there.
    test::TempFolder files;
    test::WriteFile(files / "extras.xml", BusyStatement());
    // Sets the file the test desktop hands over when the window asks for one; it must be set
    // before openFile.
    desktop.nextFile = QString::fromStdString((files / "extras.xml").string());
    StatementWindow statements(ctx);
    statements.setModalShowing(false);
    statements.ShowStatements();
    statements.openFile();
    // A message here would mean the import complained, and the check below would then measure a
    // window without its rows. The first message is read only when the assertion fails, that is,
    // when there is one.
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages[0].text.toStdString();
    expectFits(&statements);
    SubscriberPicker picker;
    expectFits(&picker);
    CsvMappingDialog mapping(prompter);
    expectFits(&mapping);
}

TEST_F(ScreenFitTest, EnforcementActsAndTheActDialog) {
    // Subscriber 1 comes from FillData; the assertion guards the dereferences below.
    const std::optional<Subscriber> s = ReadSubscriber(t.ws(), RecordId(1));
    ASSERT_TRUE(s);
    // Odd numbers become notices and even ones summonses, each 30 days older than the last, with
    // 675.00 + 42.00 = 717.00 lei. Eight acts are more than the five rows a grid must show.
    for (int i = 1; i <= 8; ++i)
        AddAct(t.ws(), *s,
               {i % 2 ? kNoticeAct : kSummonsAct, std::to_string(100 + i), kToday - 30 * i, s->nume,
                Money::FromCents(67500), Money::FromCents(4200), Money::FromCents(71700)});
    EnforcementWindow acts(ctx);
    acts.setModalShowing(false);
    acts.setSubscriber(*s, {"675.00", "42.00", "717.00"});
    acts.ShowEnforcementActs(s->idab);
    expectFits(&acts);
    acts.closeActs();
    // The dialog belongs to the acts window, so it is checked as the program uses it and not as a
    // separate copy.
    ActDialog& dialog = acts.actDialog();
    dialog.setSubscriberName(QString::fromStdString(s->nume));
    dialog.setAmounts("675.00", "42.00", "717.00");
    dialog.prepare(true);
    expectFits(&dialog);
}

// Each page of the campaign window with a preview or a list in it, and the delivery dialog
// in its widest form.
TEST_F(ScreenFitTest, CampaignWindowPagesAndTheDeliveryDialog) {
    // Gives subscribers 2 to 30 a debt large enough to fill the preview. The ids start at 102,
    // clear of the 18 debits that FillData added.
    for (int i = 2; i <= 30; ++i)
        db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, DATADEB, DENUM, RATA, SOLD, PENAL) "
                  "VALUES (?, 1, ?, ?, 'Salubrizare persoane fizice - 1.2024', 1234.5, 1234.5, "
                  "0)",
                  {100 + i, i, DayNumber(2024, 1, 20)});
    CampaignWindow w(ctx);
    w.setModalShowing(false);
    w.ShowCampaigns();
    // The acts are issued from the preview, so it has to come first, and the answer is set before
    // issue() asks its question. The second preview fills the notices page again for the check.
    w.notices().preview();
    prompter.answer(MessageAnswer::Yes);
    w.notices().issue(); // the status page gets its acts
    w.notices().preview();
    const char* pages[] = {"CampaniiF-Instiintari", "CampaniiF-Somatii", "CampaniiF-Situatie"};
    for (int i = 0; i < 3; ++i) {
        // A page is visible only while its tab is selected, so each is brought to the front before
        // it is checked.
        w.tabs()->setCurrentIndex(i);
        w.setObjectName(pages[i]); // a screenshot of its own
        expectFits(&w);
    }
    DeliveryDialog& delivery = w.statuses().deliveryDialog();
    // ChooseDelivery holds the test until the dialog closes, so the check is queued beforehand and
    // runs from the dialog's own event loop. The reject() is what lets the test go on.
    QTimer::singleShot(0, [&] {
        expectFits(&delivery);
        delivery.reject();
    });
    delivery.ChooseDelivery("Pentru toate actele campaniei nr. 12, sau numai pentru cele cu "
                            "numerele scrise mai jos.",
                            DeliveryDialog::Numbers::WithKind);
    w.hide();
}

TEST_F(ScreenFitTest, ReportChoiceDialogs) {
    // The list of years is filled first, so the dialog is measured with choices in it.
    ctx.yearDialog().setYears({2022, 2023, 2024});
    for (QDialog* dialog :
         {static_cast<QDialog*>(&ctx.periodDialog()), static_cast<QDialog*>(&ctx.dateDialog()),
          static_cast<QDialog*>(&ctx.yearDialog())}) {
        // A long title is set because these dialogs are shared between reports and take their
        // title from the one that asks.
        dialog->setWindowTitle("Situatia incasarilor pe perioada");
        expectFits(dialog);
        // Fixed, and centred like every dialog that fits.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize())
            << dialog->objectName().toStdString();
        EXPECT_LE((dialog->geometry().center() - Available().center()).manhattanLength(), 2)
            << dialog->objectName().toStdString();
        // The dialogs belong to the shared context, so each is hidden before the next is checked.
        dialog->hide();
    }
}

TEST_F(ScreenFitTest, MainAdministrationPasswordAndMessageWindows) {
    MainWindow main(ctx, "Local");
    main.prepare();
    expectFits(&main);
    AdminWindow admin(ctx, {});
    // Keeps ShowAdministration from holding the test until the window is closed.
    admin.setModalShowing(false);
    admin.ShowAdministration();
    expectFits(&admin);
    PasswordPrompt password;
    expectFits(&password);
    MessageDialog message;
    message.setObjectName("Mesaj");
    // Filled with two lines, two answers and a folded detail text, so that each part of the dialog
    // takes up room.
    message.prepare({"Atentie",
                     {"Un text mai lung, pe doua randuri:", "al doilea rand."},
                     kYesNo,
                     MessageKind::Information,
                     "/date/Abonati.dbf: the engine's own words, folded under Detalii"});
    expectFits(&message);
    // Unfolded, the engine's text still leaves the dialog on the screen.
    message.findChild<QPushButton*>("DetaliiBut")->click();
    message.setObjectName("MesajDetalii"); // a screenshot of its own
    expectFits(&message);
}

// Unlocked, the row holds every working button and still shows the date whole.
TEST_F(ScreenFitTest, MainWindowWithEveryButton) {
    MainWindow main(ctx, "Local");
    main.prepare();
    main.pressAdministration(); // no password: the working buttons show
    main.setObjectName("TForm3-Deschis");
    expectFits(&main);
    // Proves that the working buttons are really shown; expectFits passes over hidden controls and
    // would not notice one missing.
    for (const char* name : {"MBut1", "MBut2", "MBut5", "MBut3", "MBut4"})
        EXPECT_TRUE(main.findChild<QWidget*>(name)->isVisible()) << name;
    auto* today = main.findChild<QLabel*>("DataAzi");
    // A label squeezed by its neighbours below its minimum width would cut the date.
    EXPECT_GE(today->width(), today->minimumWidth());
}

// Another workstation holds the folder: the pop-up that names it stands over the main window.
TEST_F(ScreenFitTest, FolderWaitPopUpOverTheMainWindow) {
    MainWindow main(ctx, "Local");
    main.prepare();
    expectFits(&main);
    // The same lock file the workspace uses, so both locks below compete for one folder.
    const std::filesystem::path lockFile = ctx.ws.paths().dataFolder / kDataLockFile;
    FolderLock other(lockFile);
    // Takes the lock as the other workstation and holds it until the end, so the later attempt has
    // to wait.
    other.lockWriter();
    FolderWaitPopup popup;
    // Declared after the pop-up, so it goes away before the pop-up it refers to.
    const FolderWaitsShown shown(popup);
    bool seen = false;
    // lockWriter keeps this thread busy while it waits, so the clerk's part is played by a timer
    // that fires during the wait.
    QTimer clerk;
    clerk.setInterval(100);
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        // The timer keeps ticking, and expectFits runs events itself, so it can fire again in the
        // middle of the check. The flag is set before the check for that reason, and the check
        // runs once.
        if (seen || !popup.isVisible())
            return;
        seen = true;
        expectFits(&popup);
        // Pressing the give-up button ends the wait and makes lockWriter throw below; without the
        // press the lock held above would keep it waiting.
        popup.findChild<QAbstractButton*>("RenuntaB")->click();
    });
    clerk.start();
    FolderLock mine(lockFile);
    EXPECT_THROW(mine.lockWriter(), StoreError);
    // The exception alone could come without a pop-up; the flag proves that one was shown and
    // checked.
    EXPECT_TRUE(seen);
    other.unlockWriter();
}

TEST_F(ScreenFitTest, BackupWindow) {
    BackupWindow backup(ctx);
    backup.setRemoteHandler([](const QString&) { return false; });
    expectFits(&backup);
    // The two centres may differ by a couple of pixels, because odd sizes do not halve evenly.
    EXPECT_LE((backup.geometry().center() - Available().center()).manhattanLength(), 2);
}

TEST_F(ScreenFitTest, HistoryViewerAndPasswordDialog) {
    // Generates 1001 history entries inside SQLite with a recursive query, numbered from 1, with
    // texts long enough to strain the columns.
    db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
              "INSERT INTO Log (IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR) SELECT i, '2024-03-15', "
              "'10:00:00', 'Modificare abonat POPESCU-IONESCU ALEXANDRU CONSTANTIN ' || i || "
              "': STRADA MIHAIL KOGALNICEANU, nr. 12, 3 persoane', 'BIROU-CASIER - a' "
              "FROM n");
    HistoryWindow history(ctx);
    history.setModalShowing(false);
    history.ShowHistory();
    expectFits(&history);
    EXPECT_LE((history.geometry().center() - Available().center()).manhattanLength(), 2);
    // The history list is closed and its window hidden before the password dialog is measured.
    history.closeHistory();
    history.hide();
    PasswordDialog password(ctx);
    password.prepare();
    expectFits(&password);
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(password.minimumSize(), password.maximumSize());
    EXPECT_LE((password.geometry().center() - Available().center()).manhattanLength(), 2);
}

TEST_F(ScreenFitTest, RemoteBackupWindowInEachOfItsStates) {
    RemoteBackupWindow remote(ctx, RemoteBackupWindow::SettingsFor(t.ws()));
    remote.prepare(QString());
    // Each mask shows a different set of panels in the same window. It is also added to the
    // object's name, so a failure or a screenshot tells which state it belongs to.
    for (const QString mask : {"100000", "011000", "001100", "00101"}) {
        remote.ShowPanels(mask);
        remote.setObjectName("NetF-" + mask);
        expectFits(&remote);
        EXPECT_LE((remote.geometry().center() - Available().center()).manhattanLength(), 2)
            << mask.toStdString();
    }
    remote.hide();
}

TEST_F(ScreenFitTest, SuggestionsWindow) {
    SuggestionsWindow suggestions(ctx);
    suggestions.setModalShowing(false);
    suggestions.ShowSuggestions();
    expectFits(&suggestions);
    suggestions.close();
}

// The pop-up stands inside the screen's free area and leaves the keyboard where the clerk is
// typing.
TEST_F(ScreenFitTest, UpdaterPopUpAtTheBottomRight) {
    QLineEdit typing;
    typing.show();
    typing.activateWindow();
    typing.setFocus();
    // The field must really own the keyboard first, or the focus check at the end would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&typing));
    updater::UpdatePopup popup(4000, 1);
    popup.statusLine()->setText("Aveti deja ultima versiune a programului.");
    popup.showGrowing();
    // The pop-up opens by growing, so the test waits up to five seconds for its full height;
    // measured earlier, it could pass at a size the user does not end up with.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return popup.height() == updater::UpdatePopup::kFullHeight; }, 5000));
    expectFits(&popup);
    const QRect free = QApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(free.contains(popup.frameGeometry())) << popup.frameGeometry().bottom();
    // Two pixels at most between the pop-up and the right edge of the free area.
    EXPECT_LE(free.right() - popup.frameGeometry().right(), 2);
    // These two settings are what keep the pop-up from taking the focus. They are checked on each
    // platform, since the behaviour itself can be seen only on a real display.
    EXPECT_TRUE(popup.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(popup.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The offscreen platform activates every window it shows; a real display (xcb under Xvfb)
    // tells whether the pop-up left the keyboard where it was.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        EXPECT_EQ(QApplication::focusWidget(), &typing);
        EXPECT_EQ(QApplication::activeWindow(), &typing);
    }
    popup.hide();
}

TEST_F(ScreenFitTest, UpdaterDialog) {
    updater::UpdateDialog dialog;
    dialog.installedVersion()->setText("1.0049");
    dialog.offeredVersion()->setText("1.0051");
    // Several notes are given so that the dialog is measured with its list filled.
    dialog.setNotes({"Chitantele se tiparesc si in PDF.",
                     "Lista abonatilor se deschide mai repede.",
                     "Registrul de casa arata soldul zilei."});
    expectFits(&dialog);
    dialog.hide();
}

} // namespace
} // namespace brendok
