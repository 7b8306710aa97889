// The remote backup window against a scripted backup service on 127.0.0.1 (TLS with a test
// certificate) and a real HTTP server publishing its address: what each button sends, how the
// panels follow the answers, and what the user is told when a request fails.
#include "backup/archive_reader.h"
#include "engine/database.h"
#include "remote/request_file.h"
#include "remote/saved_credentials.h"
#include "remote/stored_backups.h"
#include "support/http_test_server.h"
#include "support/scoped_env.h"
#include "support/scripted_wire_server.h"
#include "support/temp_folder.h"
#include "ui/remote/remote_backup_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace brendok {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Find;
using test::ServiceScript;

// The answer file the service sends: lines, then the attachments' bytes.
QByteArray AnswerOf(const std::string& lines,
                    const std::vector<std::pair<std::string, std::string>>& files = {}) {
    // Names and sizes go into head while the bytes gather in body, so the reader meets the whole
    // list of attachments before /END and finds the bytes after it in the same order. An
    // attachment "Stoc.dbf" of 6 bytes gives "#ATTACH Stoc.dbf : 6\r\n", and the size is what
    // tells where the next attachment's bytes begin.
    std::string head = lines;
    std::string body;
    for (const auto& [name, bytes] : files) {
        head += "#ATTACH " + name + " : " + std::to_string(bytes.size()) + "\r\n";
        body += bytes;
    }
    return QByteArray::fromStdString(head + "/END\r\n" + body);
}

// A Stoc.dbf as the service makes it.
std::string StocTable(const fs::path& folder, const std::vector<remote::StoredBackup>& rows) {
    const fs::path file = folder / "Stoc.dbf";
    // A table left in the folder by an earlier call is removed, so the new one starts without its
    // rows.
    fs::remove(file);
    Database db;
    // DATAORA holds the day number with the time as its fraction. One second is about 0.0000116 of
    // a day, so six decimals are enough to give a time such as 09:05:07 back exactly.
    db.createTable("Stoc", {{"IDSTOC", 'N', 10, 0}, {"DATAORA", 'N', 16, 6}, {"OBS", 'C', 120, 0}},
                   file);
    for (const auto& row : rows)
        db.exec("INSERT INTO Stoc VALUES (?, ?, ?)",
                {row.id, remote::DayNumberOf(row.madeAt), row.note});
    // The table is detached before its file is read, so the bytes copied into the answer are those
    // of a table no longer in use.
    db.detach("Stoc");
    return test::ReadFile(file);
}

// Gives each test its own scripted service and a window already prepared and shown. A test sets
// the next answer with answerWith, calls a window method, and checks the request, the panels and
// the prompter's records as soon as the call returns.
class RemoteBackupWindowTest : public test::WindowTest {
protected:
    // The order matters: the service needs the certificate, the published address needs the
    // service's port, and Servicii.set must be on disk before the window's settings are taken from
    // the workspace.
    RemoteBackupWindowTest() {
        test::EnsureQtApplication();
        fs::create_directories(certFolder.path());
        cert = test::MakeTestCertificate(certFolder.path());
        service = std::make_unique<test::ScriptedWireServer>(cert.server);
        addresses.answer(200, "127.0.0.1:" + std::to_string(service->port()));
        // CA names the test's own certificate file, which lets the window accept a TLS server that
        // no public authority vouches for.
        test::WriteFile(t.paths().programFolder / "Servicii.set",
                        "[SERVICII]\r\nADRESE=" + addresses.base() +
                            "\r\nCA=" + cert.certFile.string() + "\r\n");
        admin.locality = "AGAPIA";
        window = std::make_unique<RemoteBackupWindow>(ctx, RemoteBackupWindow::SettingsFor(t.ws()));
        // The lambda reads the note member when the window asks, not when it is installed, so a
        // test can change the note between two saves.
        window->setNoteAsker([this] { return note; });
        window->prepare(QString());
        window->show();
    }

    // Gives one digit per panel in the order of the list, 1 for visible. "00110" means that the
    // account and backup panels show and the login, code and list panels do not. isVisible also
    // needs the window itself to be shown, so the mask is "00000" once it is closed.
    QString visiblePanels() {
        QString mask;
        for (const char* name :
             {"LoginPanel", "CodePanel", "AccountPanel", "BackupPanel", "ListPanel"})
            mask += Find<QFrame>(window.get(), name)->isVisible() ? '1' : '0';
        return mask;
    }
    // The answer is scripted before the window connects, because window->logIn() runs the whole
    // exchange before it returns.
    void logIn(const std::string& answer, const QString& email = "ana@primarie.ro") {
        service->answerWith(AnswerOf(answer));
        Find<QLineEdit>(window.get(), "Email")->setText(email);
        Find<QLineEdit>(window.get(), "Pass")->setText("PAROLA");
        window->logIn();
    }
    // A later request replaces the earlier one, so a test must check this before it triggers the
    // next exchange.
    std::string lastRequest() { return service->request.toStdString(); }

    // Members are destroyed in reverse order: the window goes first, then the two servers it talks
    // to, and the certificate folder last.
    test::TempFolder certFolder;
    test::TestCertificate cert;
    std::unique_ptr<test::ScriptedWireServer> service;
    test::HttpTestServer addresses;
    std::unique_ptr<RemoteBackupWindow> window;
    // An empty string is a note left blank; no value at all means that the question was cancelled.
    std::optional<QString> note = QString();
};

TEST_F(RemoteBackupWindowTest, OpensOnTheLoginPanel) {
    EXPECT_EQ(window->windowTitle(), "Copie / Recupereaza date la Distanta");
    EXPECT_EQ(visiblePanels(), "10000");
    EXPECT_FALSE(Find<QPushButton>(window.get(), "SendPassB")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(window.get(), "Email")->maxLength(), 100);
    EXPECT_EQ(Find<QLineEdit>(window.get(), "Pass")->maxLength(), 40);
    EXPECT_EQ(Find<QLineEdit>(window.get(), "Pass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find<QLineEdit>(window.get(), "CodConf")->maxLength(), 8);
}

TEST_F(RemoteBackupWindowTest, TheLoginIsRememberedOnlyWhenAsked) {
    const test::ScopedEnv keyring("BRENDOK_KEYRING",
                                  "off"); // the sealed file, whatever the desktop has
    Find<QCheckBox>(window.get(), "MemoCheck")->setChecked(true);
    logIn("/CODCONF DA\r\n");
    EXPECT_TRUE(RemembersCredentials(t.ws()));
    EXPECT_EQ(ReadRememberedCredentials(t.ws()), (RemoteCredentials{"ana@primarie.ro", "PAROLA"}));

    // A second window on the same workspace shows that the login comes back from storage and not
    // from the first window's fields.
    RemoteBackupWindow again(ctx, RemoteBackupWindow::SettingsFor(t.ws()));
    again.prepare(QString());
    EXPECT_TRUE(Find<QCheckBox>(&again, "MemoCheck")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(&again, "Email")->text(), "ana@primarie.ro");
    EXPECT_EQ(Find<QLineEdit>(&again, "Pass")->text(), "PAROLA");

    // The changed password makes the last check sharper: were the login still stored, the third
    // window would show either "PAROLA" or "ALTA" instead of empty fields.
    Find<QCheckBox>(&again, "MemoCheck")->setChecked(false);
    Find<QLineEdit>(&again, "Pass")->setText("ALTA");
    again.logIn();
    EXPECT_FALSE(RemembersCredentials(t.ws()));
    RemoteBackupWindow third(ctx, RemoteBackupWindow::SettingsFor(t.ws()));
    third.prepare(QString());
    EXPECT_EQ(Find<QLineEdit>(&third, "Email")->text(), "");
    EXPECT_EQ(Find<QLineEdit>(&third, "Pass")->text(), "");
}

TEST_F(RemoteBackupWindowTest, LoginChecksComeBeforeAnyConnection) {
    Find<QLineEdit>(window.get(), "Email")->setText("nu e adresa");
    window->logIn();
    Find<QLineEdit>(window.get(), "Email")->setText("ana@primarie.ro");
    // Two blanks count as no password, so a check for an empty string alone would not pass here.
    Find<QLineEdit>(window.get(), "Pass")->setText("  ");
    window->logIn();
    // The assertion stops the test here when a problem is missing, since the lines below index
    // both entries.
    ASSERT_EQ(prompter.problems.size(), 2u);
    EXPECT_EQ(prompter.problems[0].text, "Email incorect!!");
    EXPECT_EQ(prompter.problems[0].controlName, "Email");
    EXPECT_EQ(prompter.problems[1].text, "Lipseste parola!!");
    EXPECT_EQ(prompter.problems[1].controlName, "Pass");
    EXPECT_EQ(service->connections, 0);
}

TEST_F(RemoteBackupWindowTest, AnUnconfirmedAccountAsksForTheCodeSentAsSixDigits) {
    logIn("/CODCONF NO\r\n");
    EXPECT_EQ(lastRequest(), "/INFO\r\n/END\r\n");
    EXPECT_EQ(service->userName, "088ana@primarie.ro");
    // The password sits in the first 40 characters of a block of 140, the same 40 that limit the
    // Pass field. "PAROLA" takes 6 of them and the other 34 are white space, which trimmed()
    // drops.
    EXPECT_EQ(service->room.left(40).trimmed(), "PAROLA");
    EXPECT_EQ(service->room.size(), 140);
    EXPECT_EQ(visiblePanels(), "01100");
    EXPECT_EQ(Find<QLineEdit>(window.get(), "CodConf")->text(), "0");

    // Seven digits fit the field, which takes eight, but are too many for a six-digit code. The
    // refusal is recorded as a problem at a control and not as a message box.
    Find<QLineEdit>(window.get(), "CodConf")->setText("1234567");
    window->checkConfirmationCode();
    ASSERT_EQ(prompter.problems.size(), 1u);
    EXPECT_EQ(prompter.problems[0].text, "Cod incorect!");

    // A short code is filled with zeros on the left, so "1234" travels as "001234". /INFO goes in
    // the same request, and the /CODCONF line of its answer tells whether the code was accepted.
    Find<QLineEdit>(window.get(), "CodConf")->setText("1234");
    service->answerWith(AnswerOf("/CODCONF NO\r\n"));
    window->checkConfirmationCode();
    EXPECT_EQ(lastRequest(), "/CHECKCOD 001234\r\n/INFO\r\n/END\r\n");
    expectMessages({{"Verificare Cod", "\nCodul introdus este incorect!", MessageButton::Ok,
                     MessageKind::Error}});
    EXPECT_EQ(visiblePanels(), "01100");

    // The code still in the field is sent again. With DA the code panel gives way to the backup
    // panel, and the mask goes from "01100" to "00110".
    service->answerWith(AnswerOf("/CODCONF DA\r\n"));
    window->checkConfirmationCode();
    EXPECT_EQ(visiblePanels(), "00110");
}

TEST_F(RemoteBackupWindowTest, AWrongPasswordOffersTheResetByEmail) {
    // The answer is followed line by line: the greeting before /PASS NO is shown, and the message
    // after it is not, because a wrong password ends the reading.
    logIn("/MSG_DLG Bun venit\r\n/PASS NO\r\n/MSG_DLG ignorat\r\n");
    expectMessages(
        {{"Mesaj de la Server", "\nBun venit", MessageButton::Ok, MessageKind::Information},
         {"Conectare la server", "\nParola este incorecta!", MessageButton::Ok,
          MessageKind::Error}});
    EXPECT_EQ(visiblePanels(), "10000");
    EXPECT_TRUE(Find<QPushButton>(window.get(), "SendPassB")->isVisible());

    // The prompter keeps adding to its list, so the two messages checked above are dropped before
    // the next exchange.
    prompter.messages.clear();
    service->answerWith(AnswerOf("/MSG_DLG V-am trimis un cod.\r\n"));
    window->emailPassword();
    EXPECT_EQ(lastRequest(), "/EMAIL_PASS\r\n/END\r\n");
    EXPECT_FALSE(Find<QPushButton>(window.get(), "SendPassB")->isVisible());
    expectMessages({{"Mesaj de la Server", "\nV-am trimis un cod.", MessageButton::Ok,
                     MessageKind::Information}});
}

TEST_F(RemoteBackupWindowTest, AFailedRequestSaysWhyAndEnablesTheLoginAgain) {
    service->script(ServiceScript::RefuseLogin);
    logIn("");
    expectMessages(
        {{"Transmitere date", "\nServerul nu raspunde!", MessageButton::Ok, MessageKind::Error}});
    // The panel must come back enabled after a failure, or the user could not try again without
    // reopening the window.
    EXPECT_TRUE(Find<QFrame>(window.get(), "LoginPanel")->isEnabled());
    EXPECT_FALSE(Find<QFrame>(window.get(), "ProgressPanel")->isVisible());
}

TEST_F(RemoteBackupWindowTest, SendingABackupAttachesAFreshArchiveWithItsNote) {
    logIn("/CODCONF DA\r\n");
    ASSERT_EQ(visiblePanels(), "00110");
    // The note is ten characters longer than the 120 that the OBS column holds, and the request is
    // expected to carry exactly 120.
    note = QString(130, 'n');
    service->answerWith(AnswerOf("/MSG_DLG Salvarea a fost stocata pe server.\r\n"));
    window->saveBackup();
    const std::string request = lastRequest();
    // Searching backwards from position 0 can match only there, which makes this a "starts with"
    // test. It stops before the size, since the archive's length is not known in advance.
    ASSERT_EQ(request.rfind("/PUT_FILE " + std::string(120, 'n') + "\r\n#ATTACH Srv : ", 0), 0u)
        << request.substr(0, 200);

    // The attachment is a whole archive of the data folder.
    test::TempFolder check;
    // A request has the same layout as an answer, so the program's own reader can take it apart.
    // The first line is /PUT_FILE, which is why the attachment is looked up in lines[1].
    test::WriteFile(check / "Comanda", request);
    const auto head = remote::ReadFileHead(check / "Comanda");
    ASSERT_TRUE(head && head->ended);
    const auto srv = remote::ParseAttachValue(remote::SplitCommandLine(head->lines[1]).value);
    ASSERT_TRUE(srv);
    ASSERT_TRUE(remote::ExtractAttachments(check / "Comanda", *head, {*srv}, check.path()));
    const ArchiveReport archive = VerifyArchive(check / "Srv");
    EXPECT_TRUE(archive.complete) << archive.problem;
    EXPECT_GE(archive.members.size(), 9u);
    // The archive is built in the program's temporary folder and must not stay there after it has
    // been sent.
    EXPECT_FALSE(fs::exists(t.paths().tempFolder / "Srv"));
    expectMessages({{"Mesaj de la Server", "\nSalvarea a fost stocata pe server.",
                     MessageButton::Ok, MessageKind::Information}});

    note.reset(); // cancelled: the note is "***"
    window->saveBackup();
    EXPECT_EQ(lastRequest().rfind("/PUT_FILE ***\r\n", 0), 0u);
}

TEST_F(RemoteBackupWindowTest, AnArchiveGivenIsSentAtLoginAndClosesTheWindow) {
    test::TempFolder given;
    test::WriteFile(given / "20261217_1.bdk", "ARHIVA");
    // Preparing again with a path replaces the plain start made by the fixture. From here the
    // login itself sends the file, with a fixed note and without asking for one.
    window->prepare(QString::fromStdString((given / "20261217_1.bdk").string()));
    window->show();
    logIn("/CODCONF DA\r\n");
    // The file travels as "Srv" whatever its name on disk, and the 6 is the length of "ARHIVA".
    EXPECT_EQ(lastRequest(),
              "/PUT_FILE Salvare la inchiderea programului.\r\n#ATTACH Srv : 6\r\n/END\r\nARHIVA");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RemoteBackupWindowTest, NotSentIsSaid) {
    logIn("/CODCONF DA\r\n");
    service->script(ServiceScript::CloseMidAnswer);
    // The thousand blanks make the answer 1008 bytes long with its line ends and /END, which
    // leaves the service plenty to cut off midway.
    service->answerWith(AnswerOf(std::string(1000, ' ') + "\r\n"));
    window->saveBackup();
    // Two messages are due, in this order: the transfer says what went wrong, then the save says
    // what that means for the backup.
    expectMessages(
        {{"Transmitere date", "\nEroare la transmisie.", MessageButton::Ok, MessageKind::Error},
         {"Salvare pe server", "\nSalvarea nu s-a facut!", MessageButton::Ok, MessageKind::Error}});
}

TEST_F(RemoteBackupWindowTest, ListDeleteAndBack) {
    logIn("/CODCONF DA\r\n");
    // The single-digit hour, minute and second show that the grid pads each to two digits.
    const QDateTime first(QDate(2026, 11, 2), QTime(9, 5, 7));
    const QDateTime second(QDate(2026, 12, 16), QTime(17, 45, 0));
    test::TempFolder made;
    service->answerWith(AnswerOf(
        "", {{"Stoc.dbf",
              StocTable(made.path(), {{7, first, "Luna noiembrie"}, {9, second, "***"}})}}));
    window->listBackups();
    EXPECT_EQ(lastRequest(), "/GET_STOC\r\n/END\r\n");
    // The list takes the place of the backup panel while the account panel stays.
    EXPECT_EQ(visiblePanels(), "00101");
    QTableWidget* grid = window->backupList();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "02.11.2026");
    EXPECT_EQ(grid->item(0, 1)->text(), "09:05:07");
    EXPECT_EQ(grid->item(0, 2)->text(), "Luna noiembrie");
    EXPECT_EQ(grid->item(1, 1)->text(), "17:45:00");
    EXPECT_TRUE(Find<QPushButton>(window.get(), "DelSB")->isEnabled());

    // Row 0 is the backup with id 7, so the request must name 7 and not the row number.
    grid->setCurrentCell(0, 0);
    prompter.answer(MessageAnswer::Yes);
    service->answerWith(AnswerOf("/MSG_DLG Salvarea a fost stearsa.\r\n"));
    window->deleteSelectedBackup();
    EXPECT_EQ(lastRequest(), "/DEL 7\r\n/END\r\n");
    // The last request was still /DEL, so the row left the grid without the list being fetched
    // again. The remaining backup, id 9, moves up and becomes the current row, ready for another
    // deletion.
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(window->storedBackups().front().id, 9);
    EXPECT_EQ(grid->currentRow(), 0);

    grid->setCurrentCell(0, 0);
    prompter.answer(MessageAnswer::No);
    // The count is taken just before the refused deletion, so any connection it opened would show
    // as a difference.
    const int connections = service->connections;
    window->deleteSelectedBackup();
    EXPECT_EQ(service->connections, connections) << "Nu sends nothing";

    // Going back also removes the table that was received into the temporary folder.
    window->leaveBackupList();
    EXPECT_EQ(visiblePanels(), "00110");
    EXPECT_FALSE(fs::exists(t.paths().tempFolder / "Stoc.dbf"));
}

TEST_F(RemoteBackupWindowTest, AnEmptyListLeavesLoadAndDeleteDisabled) {
    logIn("/CODCONF DA\r\n");
    test::TempFolder made;
    // The table is a valid one with no rows, so this is a successful answer and not a failed
    // request.
    service->answerWith(AnswerOf("", {{"Stoc.dbf", StocTable(made.path(), {})}}));
    window->listBackups();
    EXPECT_EQ(window->backupList()->rowCount(), 0);
    EXPECT_FALSE(Find<QPushButton>(window.get(), "DelSB")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(window.get(), "LoadSB")->isEnabled());
}

TEST_F(RemoteBackupWindowTest, ClosingTheWindowEndsAWaitingRequest) {
    logIn("/CODCONF DA\r\n");
    service->script(ServiceScript::SilentAfterRequest);
    // Closed once the request is with the service and its answer is awaited.
    QTimer poll;
    // listBackups() does not return while the answer is awaited, but events are still handled, so
    // the timer gets its turn inside that call. This is why it is started beforehand.
    QObject::connect(&poll, &QTimer::timeout, [this] {
        if (Find<QLabel>(window.get(), "ProgressText")->text() == "Astept raspuns...")
            window->close();
    });
    poll.start(10ms);
    window->listBackups();
    EXPECT_FALSE(window->isVisible());
    expectMessages(
        {{"Transmitere date", "\nOprire fortata.", MessageButton::Ok, MessageKind::Error}});
}

} // namespace
} // namespace brendok
