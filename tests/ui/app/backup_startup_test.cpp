// The run that works on an archive named on the command line, and the backup taken on
// closing: the archive's data in a working folder, saved back over the archive on Da; today's
// yyyymmdd_n.bdk in the automatic-save folder.
#include "backup/archive_reader.h"
#include "backup/archive_writer.h"
#include "backup/data_folder_backup.h"
#include "engine/database.h"
#include "scripted_prompter.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "support/program_folder.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "test_environment.h"
#include "ui/app/main_window.h"
#include "ui/app/startup_sequence.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>
#include <map>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The working folder of the archive being worked on: the program folder's one SAV-... folder;
// empty when there is none.
fs::path SaveFolderIn(const fs::path& programFolder) {
    // With the error code, a program folder that does not exist gives an empty listing instead of
    // an exception, so the result is the empty path.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(programFolder, ec))
        if (entry.path().filename().string().rfind("SAV", 0) == 0)
            return entry.path();
    return {};
}

// Fixture for whole runs of the program. Each test prepares files under root, sets a hook that
// acts on the main window once it is shown, and calls RunProgram, which returns after that window
// has closed. The environment is built last, from the members declared before it.
class BackupStartup : public ::testing::Test {
protected:
    // An archive of a data folder holding one subscriber.
    fs::path MakeArchive() {
        test::ProgramFolder earlier;
        {
            // The inner block destroys the workspace before SaveArchive reads the folder, so the
            // tables are no longer open at that point.
            const auto ws = earlier.open(clock);
            CreateTables(*ws);
            ws->db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (1, 'POP ION')");
        }
        const fs::path archive = root / "Copie.bdk";
        EXPECT_EQ(SaveArchive(earlier.paths(), archive), SaveResult::Saved);
        return archive;
    }

    // Unlocks (no password is stored: a warning, then everything) and closes the window.
    void unlockAndClose(MainWindow& w) {
        // The password warning takes the first queued answer, so tests queue Ok for it before the
        // answer to the question asked on closing.
        w.pressAdministration();
        w.close();
    }

    // Extracts into a temporary folder and queries that copy, leaving the archive untouched. The
    // names come back in IDAB order, each followed by a semicolon.
    std::string subscribersIn(const fs::path& archive) {
        TempFolder out;
        EXPECT_TRUE(ExtractArchive(archive, out.path()).complete);
        Database db(out.path());
        return test::Rows(db, "SELECT NUME FROM Abonat ORDER BY IDAB");
    }

    TempFolder root;
    test::ScriptedPrompter prompter;
    test::FakeDesktop desktop;
    // 9 * 3600 is nine in the morning, in seconds. The fixed day, 15 July 2024, gives the
    // automatic backup its 20240715 name.
    FixedClock clock{LocalTime{DayNumber(2024, 7, 15), 9 * 3600}};
    ProgramEnvironment env = test::TestEnvironment(root.path(), prompter, desktop, clock);
};

TEST_F(BackupStartup, AnArchiveIsWorkedOnInAWorkingFolderAndSavedBackOnDa) {
    const fs::path archive = MakeArchive();
    env.firstArgument = archive.string();
    QString mode;
    env.mainWindowShown = [&](MainWindow& w) {
        mode = w.findChild<QLabel*>("StatusPanel2")->text();
        // Another subscriber, added to the archive's data while the program runs.
        Database db(SaveFolderIn(root / "Program") / "Data");
        // Written to the working folder, which exists only while the program runs. The row can
        // reach the archive only through the save on closing.
        db.exec("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'NOU')");
        prompter.answer(MessageAnswer::Ok);
        prompter.answer(MessageAnswer::Yes);
        unlockAndClose(w);
    };
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_EQ(mode, "Lucru in salvarea: COPIE.BDK.");
    // The password warning, the question about saving the changes, and the notice telling where
    // the copy went.
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_EQ(prompter.messages[1].title, "Salvare modificari");
    EXPECT_EQ(prompter.messages[2].text,
              "\nCopia datelor a fost salvata in\n" + QString::fromStdString(archive.string()));
    EXPECT_EQ(subscribersIn(archive), "POP ION;NOU;");
    // The working folder is removed once the run is over.
    EXPECT_EQ(SaveFolderIn(root / "Program"), fs::path());
    // A run on an archive registers no association and leaves the local data alone.
    EXPECT_FALSE(fs::exists(root / "XdgData" / "applications" / "ordanix-brendok.desktop"));
    // An ordinary run creates this table at start, as the test on passed-over parameters shows;
    // its absence means the local data folder was not set up.
    EXPECT_FALSE(fs::exists(root / "Program" / "Data" / "Abonat.dbf"));
}

TEST_F(BackupStartup, AnsweringNuLeavesTheArchiveAsItWas) {
    const fs::path archive = MakeArchive();
    // The raw bytes are kept, so even a rewrite of the archive with the same data would be
    // noticed.
    const std::string before = test::ReadFile(archive);
    env.firstArgument = archive.string();
    env.mainWindowShown = [&](MainWindow& w) {
        Database db(SaveFolderIn(root / "Program") / "Data");
        db.exec("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'NOU')");
        prompter.answer(MessageAnswer::Ok);
        prompter.answer(MessageAnswer::No);
        unlockAndClose(w);
    };
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_EQ(test::ReadFile(archive), before);
}

TEST_F(BackupStartup, ADamagedArchiveIsNotWorkedOn) {
    const fs::path archive = MakeArchive();
    std::string bytes = test::ReadFile(archive);
    // Cutting the file in half leaves it with its name and beginning but without its end.
    bytes.resize(bytes.size() / 2);
    test::WriteFile(archive, bytes);
    env.firstArgument = archive.string();
    bool shown = false;
    env.mainWindowShown = [&](MainWindow& w) {
        shown = true;
        // The window is not expected here. Closing it lets the run finish and the test fail on
        // shown, instead of waiting for a user.
        w.close();
    };
    EXPECT_EQ(RunProgram(env), 1);
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Deschidere Salvare");
    EXPECT_TRUE(prompter.messages[0].text.startsWith("\nSalvarea Copie.bdk nu poate fi deschisa"))
        << prompter.messages[0].text.toStdString();
    // The refused archive must not leave a half-filled working folder behind.
    EXPECT_EQ(SaveFolderIn(root / "Program"), fs::path());
}

TEST_F(BackupStartup, AnArchiveLackingATableIsNotWorkedOn) {
    const fs::path archive = root / "Copie.bdk";
    {
        test::ProgramFolder earlier;
        {
            const auto ws = earlier.open(clock);
            CreateTables(*ws);
        }
        std::vector<fs::path> files;
        // The archive itself is sound and lacks just one table, so the refusal has to come from
        // checking its contents. It is written while the earlier program folder still exists,
        // because the list holds only paths.
        for (const fs::path& file : DataFolderFiles(earlier.dataFolder()))
            if (file.filename() != "Debite.dbf")
                files.push_back(file);
        WriteArchiveFile(files, archive);
    }
    env.firstArgument = archive.string();
    bool shown = false;
    env.mainWindowShown = [&](MainWindow& w) {
        shown = true;
        w.close();
    };
    EXPECT_EQ(RunProgram(env), 1);
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Deschidere Salvare");
    EXPECT_TRUE(prompter.messages[0].text.endsWith("lipseste tabela Debite."))
        << prompter.messages[0].text.toStdString();
    EXPECT_EQ(SaveFolderIn(root / "Program"), fs::path());
}

TEST_F(BackupStartup, AFirstParameterThatIsNoArchiveIsPassedOver) {
    // Both arguments lead to a normal start on the local data. They differ in the file
    // association: a path that does not exist still lets it be registered, while an existing file
    // that is no archive does not.
    const struct {
        const char* what;
        std::string argument;
        bool registers;
    } kCases[] = {
        {"no such file", (root / "none.bdk").string(), true},
        {"another kind of file", (root / "Copie.txt").string(), false},
    };
    test::WriteFile(root / "Copie.txt", "text");
    for (const auto& c : kCases) {
        // Removes what the first case registered, which would otherwise be found again in the
        // second.
        fs::remove_all(root / "XdgData");
        env.firstArgument = c.argument;
        env.mainWindowShown = [](MainWindow& w) { w.close(); };
        EXPECT_EQ(RunProgram(env), 0) << c.what;
        EXPECT_EQ(fs::exists(root / "XdgData" / "applications" / "ordanix-brendok.desktop"),
                  c.registers)
            << c.what;
        EXPECT_TRUE(fs::exists(root / "Program" / "Data" / "Abonat.dbf")) << c.what;
    }
}

TEST_F(BackupStartup, TheAutomaticBackupIsTodaysNextNumberedArchive) {
    const fs::path saves = root / "Salvari";
    fs::create_directories(saves);
    // Takes number 0 of the day, so the backup must become 20240715_1.bdk and leave this file as
    // it is.
    test::WriteFile(saves / "20240715_0.bdk", "an earlier one of today");
    fs::create_directories(root / "Config");
    // The save folder is set by writing the machine settings file before the start, since the
    // program reads it from there.
    test::WriteFile(root / "Config" / "GMT.dII", "[88]\r\nCALESALVARI=" + saves.string() + "\r\n");
    env.mainWindowShown = [&](MainWindow& w) {
        prompter.answer(MessageAnswer::Ok);
        prompter.answer(MessageAnswer::Yes);
        unlockAndClose(w);
    };
    EXPECT_EQ(RunProgram(env), 0);
    // The password warning, the question about the automatic save, and the notice with the path of
    // the copy.
    ASSERT_EQ(prompter.messages.size(), 3u) << prompter.messages.back().text.toStdString();
    EXPECT_EQ(prompter.messages[1].title, "Salvare Automata");
    // The closing copy says where it went.
    EXPECT_EQ(prompter.messages[2].title, "Salvare date");
    EXPECT_EQ(prompter.messages[2].text,
              "\nCopia datelor a fost salvata in\n" +
                  QString::fromStdString((saves / "20240715_1.bdk").string()));
    EXPECT_EQ(prompter.messages[2].kind, MessageKind::Information);
    EXPECT_EQ(test::ReadFile(saves / "20240715_0.bdk"), "an earlier one of today");
    ASSERT_TRUE(fs::exists(saves / "20240715_1.bdk"));
    const ArchiveReport report = VerifyArchive(saves / "20240715_1.bdk");
    EXPECT_TRUE(report.complete);
    EXPECT_GE(report.members.size(), 9u);
    // Nothing of the save is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 2);
}

TEST_F(BackupStartup, TheUtilitiesMenuOffersEveryToolItHas) {
    // Looking up a name that was not collected gives false, so a menu item that is missing fails
    // the test just like a hidden one.
    std::map<QString, bool> visible;
    env.mainWindowShown = [&](MainWindow& w) {
        for (QAction* item : w.findChildren<QAction*>())
            visible[item->objectName()] = item->isVisible();
        w.close();
    };
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(visible["SaveB"]);
    EXPECT_TRUE(visible["Istoricmodificaridate1"]);
    EXPECT_TRUE(visible["Condicadesugestii1"]);
}

} // namespace
} // namespace brendok
