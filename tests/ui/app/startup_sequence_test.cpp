/*
 * Runs the whole program start against a temporary folder and checks what it leaves on disk, what
 * it tells the user and which windows it reaches. The fixture builds an environment with a
 * scripted prompter, a fake desktop and a fixed clock; a test prepares folders or changes a path
 * in it and then calls RunProgram. The mainWindowShown callback is the way into the running
 * program: it acts on the main window and closes it so that the run can end. Afterwards the tests
 * read the tables and files back from the folder.
 */
#include "engine/ini_file.h"
#include "platform/private_work_folder.h"
#include "scripted_prompter.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "support/held_owner_lock.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "test_environment.h"
#include "ui/app/main_window.h"
#include "ui/app/startup_sequence.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::TempFolder;

class StartupSequence : public ::testing::Test {
protected:
    StartupSequence() {
        // Closing before the password was given asks nothing.
        env.mainWindowShown = [this](MainWindow& w) {
            // Stays false when the run ends before its main window, which is how a test tells an
            // early end from a normal one.
            mainWindowSeen = true;
            w.close();
        };
    }

    TempFolder root;
    test::ScriptedPrompter prompter;
    test::FakeDesktop desktop;
    // The time is 09:00 (9 * 3600 = 32400 seconds) on 15 July 2024, which is why the log rows read
    // 2024-07-15 and the monthly debits stop at 202407.
    FixedClock clock{LocalTime{DayNumber(2024, 7, 15), 9 * 3600}};
    // The environment keeps pointers to the prompter, the desktop and the clock, so these are
    // declared before it and outlive it.
    ProgramEnvironment env = test::TestEnvironment(root.path(), prompter, desktop, clock);
    bool mainWindowSeen = false;
};

TEST_F(StartupSequence, AFirstStartInAnEmptyFolderPreparesEverythingAndCleansUp) {
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(mainWindowSeen);
    EXPECT_TRUE(prompter.messages.empty());
    const auto program = root / "Program";
    Database db(program / "Data");
    EXPECT_EQ(db.tableNames().size(), 9u);
    // Rows puts | between columns and ; after each row. The two rows are the start and the close
    // of this one run, under the user name set in the test environment.
    EXPECT_EQ(test::Rows(db, "SELECT ACTIUNE, DATAL, UTILIZATOR FROM Log"),
              "Pornire program|2024-07-15|PC-CASA - ion;"
              "Inchidere Program.|2024-07-15|PC-CASA - ion;");
    // No other workstation has a folder in Temp here, so Temp itself has to go; in the next test a
    // live folder keeps it.
    EXPECT_FALSE(std::filesystem::exists(program / "Temp"));
    EXPECT_FALSE(std::filesystem::exists(program / "TEMPORAR"));
    EXPECT_EQ(IniFile(root / "Config" / "GMT.dII").read("88", "VER"), "1.0049");
    EXPECT_EQ(IniFile(program / "Data" / "Brendok.set").read("88", "VER"), "1.0049");
    EXPECT_EQ(IniFile(program / "Data" / "Brendok.set").read("INDEX", "VERSIUNE"), "49");
    EXPECT_TRUE(
        std::filesystem::exists(root / "XdgData" / "applications" / "ordanix-brendok.desktop"));
    EXPECT_TRUE(std::filesystem::exists(program / "Local.set"));
}

TEST_F(StartupSequence, AnotherWorkstationsWorkingFolderOutlivesThisRun) {
    // Two workstations started from this program folder before: one still works, one died.
    const std::filesystem::path temp = root / "Program" / "Temp";
    for (const char* name : {"Lucru-pc2-10-aa", "Lucru-pc3-20-bb"}) {
        std::filesystem::create_directories(temp / name);
        // The file holds its folder's name, so reading it back later shows that it is still the
        // same file.
        test::WriteFile(temp / name / "XLSTmp0.xlsx", name);
        // Both folders get a lock file, so its mere presence cannot tell the live workstation from
        // the dead one; only a held lock does.
        test::WriteFile(temp / name / kOwnerLockFile, "");
    }
    // The lock lives until the end of the test, so it is held during the whole run and the checks
    // after it.
    test::HeldOwnerLock working(temp / "Lucru-pc2-10-aa" / kOwnerLockFile);
    ASSERT_TRUE(working.take());
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(mainWindowSeen);
    EXPECT_EQ(ReadFile(temp / "Lucru-pc2-10-aa" / "XLSTmp0.xlsx"), "Lucru-pc2-10-aa");
    EXPECT_FALSE(std::filesystem::exists(temp / "Lucru-pc3-20-bb"));
    int folders = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp))
        ++folders;
    EXPECT_EQ(folders, 1) << "this run's own working folder is gone, the live one's stays";
}

TEST_F(StartupSequence, AVanishedNetworkFolderIsReportedAndTheLocalDataIsUsed) {
    std::filesystem::create_directories(root / "Program");
    // SERVER names a folder that is never created, and the setting is in place before the start
    // that reads it.
    test::WriteFile(root / "Program" / "Local.set",
                    "[CONST]\r\nSERVER=" + (root / "gone").string() + "\r\n");
    EXPECT_EQ(RunProgram(env), 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Conectare server");
    EXPECT_EQ(prompter.messages[0].text,
              "Baza de date " + QString::fromStdString((root / "gone").string()) +
                  "\nNU este accesibila sau este incompleta!\n"
                  "Verificati conexiunea si baza si reporniti programul!");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Error);
    // The table in the program's own Data folder shows that the run went on with local data after
    // the message.
    EXPECT_TRUE(std::filesystem::exists(root / "Program" / "Data" / "Debite.dbf"));
}

TEST_F(StartupSequence, AProgramFolderThatCannotBeWrittenEndsWithAMessage) {
    test::WriteFile(root / "file", "x");
    // A regular file stands where a folder is needed, so nothing can be created below it, even
    // with rights that would override permission bits.
    env.executable = root / "file" / "brendok";
    // The per-user folder is blocked in the same way, which leaves no place to fall back to: the
    // run returns 1 without a main window.
    env.perUserFolder = root / "file" / "user";
    EXPECT_EQ(RunProgram(env), 1);
    EXPECT_FALSE(mainWindowSeen);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "\nNu pot scrie in " + QString::fromStdString((root / "file").string()) + " !");
}

TEST_F(StartupSequence, AProgramFolderThatCannotBeWrittenFallsBackToThePerUserFolder) {
    test::WriteFile(root / "file", "x");
    env.executable = root / "file" / "brendok";
    // Only the executable's path was changed, so the per-user folder is still usable and receives
    // the tables.
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(std::filesystem::exists(root / "PerUser" / "Data" / "Abonat.dbf"));
}

TEST_F(StartupSequence, TheMainWindowBringsTheMonthlyDebitsUpToDate) {
    {
        // The block closes this database before RunProgram opens the same folder.
        const auto data = root / "Program" / "Data";
        std::filesystem::create_directories(data);
        Database db(data);
        db.createTable("Abonat", SchemaOf("Abonat").columns, data / "Abonat.dbf");
        db.createTable("AbOm", SchemaOf("AbOm").columns, data / "AbOm.dbf");
        db.exec("INSERT INTO Abonat (IDAB, DATAIN, DATAOUT, DATASCUT) VALUES (1, 45000, 0, 0)");
        // LUNAADD is 202405 and the clock stands in July 2024, so two months are due: 202406 and
        // 202407. Each gets its own row, with the month added to the name as in "Salubrizare -
        // 06.2024".
        db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, DATASTART, "
                "DATASTOP, LUNAADD) VALUES (1, 1, 1, 'Salubrizare', 10, 20, 1, 45000, 0, 202405)");
    }
    EXPECT_EQ(RunProgram(env), 0);
    Database db(root / "Program" / "Data");
    EXPECT_EQ(test::Rows(db, "SELECT LUNADEB, DENUM FROM Debite ORDER BY LUNADEB"),
              "202406|Salubrizare - 06.2024;202407|Salubrizare - 07.2024;");
}

// A damaged table stops the debits of the month; the clerk reads what to do about it and the
// program goes on to its main window.
TEST_F(StartupSequence, MonthlyDebitsOverADamagedTableSayWhatToDoAndTheProgramGoesOn) {
    const auto data = root / "Program" / "Data";
    {
        std::filesystem::create_directories(data);
        Database db(data);
        for (const char* table : {"Abonat", "AbOm", "Debite"})
            db.createTable(table, SchemaOf(table).columns, data / (std::string(table) + ".dbf"));
        db.exec("INSERT INTO Abonat (IDAB, DATAIN, DATAOUT, DATASCUT) VALUES (1, 45000, 0, 0)");
        db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, DATASTART, "
                "DATASTOP, LUNAADD) VALUES (1, 1, 1, 'Salubrizare', 10, 20, 1, 45000, 0, 202405)");
        // One real record, so that the count in the header can be made to disagree with the file.
        db.exec("INSERT INTO Debite (IDDEB, IDAB, LUNADEB) VALUES (1, 1, 202405)");
    }
    // Byte 4 of a DBF header is the low byte of the record count, so the edit turns 1 into 5 while
    // the single record stays. The database is closed by now, so the file is complete when it is
    // read.
    std::string debite = ReadFile(data / "Debite.dbf");
    debite[4] = 5; // the header counts four records the file does not hold
    test::WriteFile(data / "Debite.dbf", debite);

    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(mainWindowSeen);
    // Only messages about the monthly debits are counted, so others shown during the run do not
    // disturb the check that this one appears once.
    std::vector<test::ShownMessage> failures;
    for (const test::ShownMessage& m : prompter.messages)
        if (m.text.startsWith("Debitarea lunara"))
            failures.push_back(m);
    ASSERT_EQ(failures.size(), 1u);
    test::ExpectFailure(failures[0], "Debitarea lunara nu a fost facuta", StoreErrorKind::Damaged,
                        (data / "Debite.dbf").string() +
                            ": the header says 5 records, the file holds 1");
    EXPECT_EQ(ReadFile(data / "Debite.dbf"), debite) << "left as it is for the backup";
}

TEST_F(StartupSequence, TheHiddenSettlementButtonsRunTheirOperations) {
    // This replaces the fixture's callback, so it has to close the window itself.
    env.mainWindowShown = [this](MainWindow& w) {
        for (const char* name : {"Button2", "Button1"}) {
            auto* button = w.findChild<QPushButton*>(name);
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(button->isVisible());
            // click() also works on a hidden button, which a user could not reach with the mouse.
            button->click();
        }
        w.close();
    };
    EXPECT_EQ(RunProgram(env), 0);
    ASSERT_EQ(desktop.opened.size(), 1u) << "the settlement list is opened for the user";
    EXPECT_TRUE(desktop.opened[0].endsWith("Pen20.dbf"));
    Database db(root / "Program" / "Data");
    // The clock stands in 2024 and the account that is defined carries the year before, 2023.
    EXPECT_EQ(test::Rows(db, "SELECT DENUM FROM DefCont"), "Penalitati 2023;");
}

TEST_F(StartupSequence, EvidentaAsksForTheUnitNameThenOpensTheRegister) {
    bool registerSeen = false;
    env.mainWindowShown = [&](MainWindow& w) {
        // The handler is set up before openRegister(), because a modal window holds up the caller
        // until it is closed.
        test::WhenModal([&](QWidget* modal) {
            registerSeen = modal->objectName() == "TEvidenta";
            EXPECT_EQ(modal->windowTitle(), "Evidenta");
        });
        w.openRegister();
        w.close();
    };
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(registerSeen);
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages[0].title, "Atentionare"); // no unit name yet; answered Nu
}

TEST_F(StartupSequence, RegistruDeCasaOpensTheCashRegisterOnToday) {
    bool cashRegisterSeen = false;
    env.mainWindowShown = [&](MainWindow& w) {
        test::WhenModal([&](QWidget* modal) {
            cashRegisterSeen = modal->objectName() == "TRegCasaF";
            EXPECT_EQ(modal->windowTitle(), "Ordanix");
            auto* day = modal->findChild<QDateEdit*>("LaData");
            ASSERT_NE(day, nullptr);
            // The register opens on the day of the fixed clock, not on the computer's own date.
            EXPECT_EQ(day->date(), QDate(2024, 7, 15));
        });
        auto* button = w.findChild<QToolButton*>("MBut2");
        ASSERT_NE(button, nullptr);
        button->click();
        w.close();
    };
    EXPECT_EQ(RunProgram(env), 0);
    EXPECT_TRUE(cashRegisterSeen);
}

} // namespace
} // namespace brendok
