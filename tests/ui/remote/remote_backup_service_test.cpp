// The remote backup window against the real backup service (brendok-backup-server, started as a
// program on 127.0.0.1 with a test certificate) and a real HTTP server publishing its address:
// a new account confirmed with the code from the service's outbox, a copy sent, listed, fetched
// byte for byte, restored, and deleted.
#include "backup/data_folder_backup.h"
#include "remote/stored_backups.h"
#include "support/backup_service_process.h"
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "ui/remote/remote_backup_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QFrame>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace brendok {
namespace {
namespace fs = std::filesystem;
using test::Find;

class RemoteBackupServiceTest : public test::WindowTest {
protected:
    RemoteBackupServiceTest() {
        addresses.answer(200, "127.0.0.1:" + std::to_string(service.port()));
        test::WriteFile(t.paths().programFolder / "Servicii.set",
                        "[SERVICII]\r\nADRESE=" + addresses.base() +
                            "\r\nCA=" + service.caFile().string() + "\r\n");
        admin.locality = "TESTENI";
        // Made once the settings beside the program name the service.
        remote = std::make_unique<RemoteBackupWindow>(ctx, RemoteBackupWindow::SettingsFor(t.ws()));
        remote->setNoteAsker([] { return QString("Copie de proba"); });
    }

    void logIn(RemoteBackupWindow& w, const QString& archive = {}) {
        w.prepare(archive);
        w.show();
        Find<QLineEdit>(&w, "Email")->setText("contabil@primaria-testeni.ro");
        Find<QLineEdit>(&w, "Pass")->setText("PAROLA SIGURA");
        w.logIn();
    }
    QString visiblePanels() {
        QString mask;
        for (const char* name :
             {"LoginPanel", "CodePanel", "AccountPanel", "BackupPanel", "ListPanel"})
            mask += Find<QFrame>(remote.get(), name)->isVisible() ? '1' : '0';
        return mask;
    }
    std::int64_t subscribers() {
        Statement count = db().prepare("SELECT COUNT(*) FROM Abonat");
        count.step();
        return count.integer(0);
    }

    test::BackupServiceProcess service;
    test::HttpTestServer addresses;
    std::unique_ptr<RemoteBackupWindow> remote;
};

TEST_F(RemoteBackupServiceTest, SendListFetchRestoreAndDelete) {
    logIn(*remote);
    ASSERT_EQ(visiblePanels(), "01100") << "a new account confirms its e-mail address first";
    ASSERT_EQ(service.mails().size(), 1u);
    Find<QLineEdit>(remote.get(), "CodConf")
        ->setText(QString::fromStdString(test::MailedCode(service.mails().front())));
    remote->checkConfirmationCode();
    ASSERT_EQ(visiblePanels(), "00110");
    EXPECT_TRUE(prompter.messages.empty());

    // A fresh copy of the data, then a subscriber added after it.
    remote->saveBackup();
    db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (900, 'ADAUGAT DUPA COPIE')");
    const std::int64_t withAdded = subscribers();

    // A given archive (the copy made on closing) travels byte for byte and closes the remote->
    test::TempFolder given;
    ASSERT_EQ(SaveArchive(t.paths(), given / "20261217_1.bdk", {}), SaveResult::Saved);
    RemoteBackupWindow closing(ctx, RemoteBackupWindow::SettingsFor(t.ws()));
    logIn(closing, QString::fromStdString((given / "20261217_1.bdk").string()));
    EXPECT_FALSE(closing.isVisible());

    prompter.messages.clear();
    remote->listBackups();
    ASSERT_EQ(visiblePanels(), "00101");
    const auto stored = remote->storedBackups();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].note, "Copie de proba");
    EXPECT_EQ(stored[1].note, "Salvare la inchiderea programului.");
    const auto sentAt = stored[1].madeAt;
    EXPECT_LE(std::abs(sentAt.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(test::ReadFile(service.dataFolder() / "files" / "1" /
                             (std::to_string(stored[1].id) + ".bdk")),
              test::ReadFile(given / "20261217_1.bdk"));

    // The first copy brought back: the subscriber added after it is gone.
    remote->backupList()->setCurrentCell(0, 0);
    prompter.answer(MessageAnswer::Yes);
    remote->restoreSelectedBackup();
    EXPECT_TRUE(remote->restored());
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back().text,
              "Restaurare incheiata cu succes !\nVa rog sa porniti programul din nou !");
    EXPECT_EQ(subscribers(), withAdded - 1);
    EXPECT_FALSE(fs::exists(t.paths().tempFolder / std::to_string(stored[0].id)));
    EXPECT_FALSE(fs::exists(t.paths().tempFolder / "Stoc.dbf"));

    // Deleting the copy made on closing leaves one.
    remote->prepare(QString());
    remote->show();
    logIn(*remote);
    remote->listBackups();
    remote->backupList()->setCurrentCell(1, 0);
    prompter.answer(MessageAnswer::Yes);
    remote->deleteSelectedBackup();
    ASSERT_EQ(remote->storedBackups().size(), 1u);
    EXPECT_EQ(remote->storedBackups().front().id, stored[0].id);
    remote->leaveBackupList();
    remote->listBackups();
    EXPECT_EQ(remote->backupList()->rowCount(), 1);
    EXPECT_EQ(service.log().find("PAROLA SIGURA"), std::string::npos);
}

} // namespace
} // namespace brendok
