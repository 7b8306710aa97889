// The backup window: saving a copy where the user chooses (not into the data folder), asking
// before replacing an archive, restoring an earlier copy after a warning, and the messages of
// each way it ends.
#include "backup/archive_reader.h"
#include "backup/data_folder_backup.h"
#include "store/schema.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "ui/backup/backup_window.h"
#include "window_test_fixture.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Each test starts with the program's tables and one row in Abonat. Copies go to a temporary
// folder of their own, apart from the data folder, which the window refuses as a target. The file
// dialog is played by the fake desktop: nextFile is the choice it hands back, and fileChoices
// records what it was asked for.
class BackupWindowTest : public test::WindowTest {
protected:
    BackupWindowTest() {
        // Members are built before this body runs, so the window already exists when the tables
        // and the row are added.
        CreateTables(t.ws());
        db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (1, 'POP ION')");
    }
    QString target(const std::string& name) const {
        return QString::fromStdString((out / name).string());
    }
    TempFolder out;
    BackupWindow window{ctx};
};

TEST_F(BackupWindowTest, ACopyIsSavedWhereTheUserChose) {
    EXPECT_EQ(window.windowTitle(), "Copie - inlocuieste baza de date");
    // The window is never shown, so isVisible() would be false for any button; isVisibleTo() tells
    // whether this one would appear along with the window.
    EXPECT_FALSE(window.remoteButton()->isVisibleTo(&window));
    desktop.nextFile = target("copie.bdk");
    window.saveCopy();
    ASSERT_EQ(desktop.fileChoices.size(), 1u);
    EXPECT_EQ(desktop.fileChoices[0].title, "Unde salvam datele ?");
    EXPECT_EQ(desktop.fileChoices[0].filter, "Salvare Ordanix (*.bdk)");
    EXPECT_EQ(desktop.fileChoices[0].defaultSuffix, "bdk");
    expectMessages({{"Informatie",
                     "\nSalvare incheiata cu succes !\nFisierul: copie.bdk\nFolderul: " +
                         QString::fromStdString(out.path().string()),
                     MessageButton::Ok, MessageKind::Information}});
    EXPECT_TRUE(VerifyArchive(out / "copie.bdk").complete);
}

// A name with dots of its own ("copie_18.12.2026") has a suffix as far as the file dialog goes,
// so it adds none: the window adds ".bdk", or the restore dialog would never list the copy. The
// restore dialog then opens where the copy went, also after the window is opened again.
TEST_F(BackupWindowTest, ACopyAlwaysEndsInBdkAndIsLookedForWhereItWent) {
    for (const char* given : {"copie_18.12.2026", "copie.BDK", "copie.bdk.zip"}) {
        // The names cover a foreign suffix, the right one in capitals, and the right one followed
        // by another.
        const QString expected = WithArchiveSuffix(QString::fromUtf8(given));
        EXPECT_TRUE(expected.endsWith(".bdk", Qt::CaseInsensitive)) << given;
    }
    // The suffix is matched without regard to case, so "copie.BDK" does not become
    // "copie.BDK.bdk".
    EXPECT_EQ(WithArchiveSuffix("copie.BDK"), "copie.BDK");
    // An empty name is what a cancelled dialog gives; adding a suffix would turn it into a file
    // called ".bdk".
    EXPECT_EQ(WithArchiveSuffix(""), "");

    desktop.nextFile = target("copie_18.12.2026");
    window.saveCopy();
    EXPECT_TRUE(VerifyArchive(out / "copie_18.12.2026.bdk").complete);
    EXPECT_FALSE(fs::exists(out / "copie_18.12.2026"));
    EXPECT_TRUE(desktop.fileChoices.at(0).folder.isEmpty());

    // A second window on the same context shows that the folder is remembered outside the window
    // that saved the copy.
    BackupWindow again{ctx};
    prompter.answer(MessageAnswer::Yes);
    // With no file chosen the restore stops at the dialog, and the folder it opened in is all this
    // part needs.
    desktop.nextFile.clear();
    again.restoreCopy();
    ASSERT_EQ(desktop.fileChoices.size(), 2u);
    EXPECT_EQ(desktop.fileChoices[1].folder, QString::fromStdString(out.path().string()));
}

// What a save leaves out (a link in the data folder to a file elsewhere) is said when it ends.
TEST_F(BackupWindowTest, WhatACopyLeftOutIsSaid) {
    test::WriteFile(out / "elsewhere.txt", "not ours");
    // The link points to an existing file, so it is left out for being a link and not because it
    // leads nowhere.
    fs::create_symlink(out / "elsewhere.txt", t.dataFolder() / "Nota.txt");
    desktop.nextFile = target("copie.bdk");
    window.saveCopy();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.messages[0].text.contains("Am lasat afara Nota.txt"))
        << prompter.messages[0].text.toStdString();
    EXPECT_TRUE(VerifyArchive(out / "copie.bdk").complete);
}

TEST_F(BackupWindowTest, ReplacingAnArchiveIsAskedAndNuKeepsIt) {
    // The content is not an archive; a file of that name is enough for the question, and "old" is
    // easy to recognise afterwards.
    test::WriteFile(out / "copie.bdk", "old");
    desktop.nextFile = target("copie.bdk");
    prompter.answer(MessageAnswer::No);
    window.saveCopy();
    EXPECT_EQ(test::ReadFile(out / "copie.bdk"), "old");
    prompter.answer(MessageAnswer::Yes);
    window.saveCopy();
    EXPECT_TRUE(VerifyArchive(out / "copie.bdk").complete);
    // Three messages: the question answered No, which ends the save without another word, the
    // question answered Yes, and the report of success.
    ASSERT_EQ(prompter.messages.size(), 3u);
    test::ExpectMessage(prompter.messages[0], "Atentionare",
                        "\nVreti sa inlocuiti salvarea " + target("copie.bdk") + "?", kYesNo,
                        MessageKind::Warning);
}

TEST_F(BackupWindowTest, TheDataFolderIsNoPlaceForACopy) {
    // The name and suffix are fine here, so the folder is the only reason to refuse.
    desktop.nextFile = QString::fromStdString((t.dataFolder() / "copie.bdk").string());
    window.saveCopy();
    expectMessages(
        {{"Salvare date", "\nNu puteti salva aici!", MessageButton::Ok, MessageKind::Error}});
    EXPECT_FALSE(fs::exists(t.dataFolder() / "copie.bdk"));
}

TEST_F(BackupWindowTest, AfterASaveTheServerIsOfferedWhenItCanBeReached) {
    QString sent = "none";
    // Setting a handler is what makes the remote button appear; the first test checks that it is
    // hidden without one.
    window.setRemoteHandler([&](const QString& archive) {
        sent = archive;
        return false;
    });
    EXPECT_TRUE(window.remoteButton()->isVisibleTo(&window));
    desktop.nextFile = target("copie.bdk");
    // Answers are used in order: Ok goes to the report of success, Yes to the question about the
    // server. Swapped, the question would not get its Yes.
    prompter.answer(MessageAnswer::Ok);
    prompter.answer(MessageAnswer::Yes);
    window.saveCopy();
    // The handler returned false, yet the window adds no message of its own after the question.
    ASSERT_EQ(prompter.messages.size(), 2u);
    test::ExpectMessage(prompter.messages[1], "Copie la Distanta",
                        "\nDoriti sa transmiteti salvarea si pe Server?", kYesNo,
                        MessageKind::Confirmation);
    EXPECT_EQ(sent, target("copie.bdk"));
}

TEST_F(BackupWindowTest, AnEarlierCopyReplacesTheDataAfterTheWarning) {
    // The copy is made before the second row is added, so NOU exists only in the current data and
    // its absence at the end proves the replacement.
    ASSERT_EQ(SaveArchive(t.paths(), out / "copie.bdk"), SaveResult::Saved);
    db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'NOU')");
    desktop.nextFile = target("copie.bdk");
    prompter.answer(MessageAnswer::Yes);
    window.restoreCopy();
    ASSERT_EQ(prompter.messages.size(), 2u);
    test::ExpectMessage(prompter.messages[0], "Incarcare date",
                        "Prin preluarea datelor dintr-o salvare anterioara,\nse sterg datele "
                        "curente si sunt inlocuite cu cele din salvare!\nContinuam operatiunea?",
                        kYesNo, MessageKind::Warning);
    test::ExpectMessage(prompter.messages[1], "Informatie",
                        "Restaurare incheiata cu succes !\nVa rog sa porniti programul din nou !",
                        MessageButton::Ok, MessageKind::Information);
    EXPECT_EQ(desktop.fileChoices.at(0).title, "Indicati o salvare Ordanix!");
    EXPECT_EQ(test::Rows(db(), "SELECT NUME FROM Abonat"), "POP ION;");
}

TEST_F(BackupWindowTest, ADamagedCopyRestoresNothing) {
    // The length 8 is given because the literal contains zero bytes; without it the string would
    // stop after the first byte. With the name added, the file is 13 bytes long.
    test::WriteFile(out / "rupt.bdk", std::string("\x01\x00\x00\x00\x05\x00\x00\x00", 8) + "A.dbf");
    desktop.nextFile = target("rupt.bdk");
    prompter.answer(MessageAnswer::Yes);
    window.restoreCopy();
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1].title, "Restaurare date");
    EXPECT_TRUE(prompter.messages[1].text.startsWith("Restaurare esuata!"));
    // The row is still there, so the failure left the current data as it was.
    EXPECT_EQ(test::Rows(db(), "SELECT NUME FROM Abonat"), "POP ION;");
}

TEST_F(BackupWindowTest, NothingHappensUnlessTheUserGoesOn) {
    prompter.answer(MessageAnswer::No);
    window.restoreCopy();
    // Answering No to the warning ends the restore before the file dialog is opened.
    EXPECT_TRUE(desktop.fileChoices.empty());
    window.saveCopy(); // the dialog is cancelled (no file)
    // The one message is the restore warning; a cancelled save adds none.
    ASSERT_EQ(prompter.messages.size(), 1u);
    // While work on an archive is marked as running, the load button is disabled, so a restore
    // cannot be started from it.
    window.setWorkingOnArchive(true);
    EXPECT_FALSE(window.loadButton()->isEnabled());
}

} // namespace
} // namespace brendok
