/*
 * Runs the sql command of brendok-cli against a small data folder and compares its exit status and
 * printed text with what a script would rely on. The fixture writes one table through the engine
 * and closes it, and the cases then start the command on that folder. Some cases add rows first,
 * in a block of their own, so that their database is closed before the command opens the same
 * files. Between them they cover the output format, rounding, bound parameters, Romanian letters
 * and failures.
 */
#include "engine/database.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::RunCli;

class SqlCommandTest : public ::testing::Test {
protected:
    // The database is local, so it is closed when SetUp returns and the command finds the finished
    // files. The three rows bring a tab inside a text, a fraction, a negative amount and empty
    // dates.
    void SetUp() override {
        Database db(dir.path());
        db.createTable("Chitante", {{"IDCHIT", 'N', 10, 0},
                                    {"NUMEPLAT", 'C', 120, 0},
                                    {"INCASAT", 'N', 10, 2},
                                    {"DATAL", 'D', 8, 0}});
        db.exec("INSERT INTO Chitante VALUES (1, 'POP\tION', 100, '2024-01-02'), "
                "(2, 'ANA', 37.5, NULL), (3, 'ZOE', -10, NULL)");
    }
    test::TempFolder dir;
};

TEST_F(SqlCommandTest, PrintsAHeaderAndTabSeparatedRowsInPlainForm) {
    // The table is named in lower case on purpose. A tab inside a value is printed as backslash
    // and t, which keeps the columns countable, and a NULL date leaves its field empty.
    const test::CliResult r =
        RunCli({"sql", dir.path().string(),
                "SELECT IDCHIT, NUMEPLAT, INCASAT, DATAL FROM chitante ORDER BY 1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "IDCHIT\tNUMEPLAT\tINCASAT\tDATAL\n"
                     "1\tPOP\\tION\t100\t2024-01-02\n"
                     "2\tANA\t37.5\t\n"
                     "3\tZOE\t-10\t\n");
}

TEST_F(SqlCommandTest, RealsPrintWithFifteenSignificantDigits) {
    {
        Database db(dir.path());
        // Adds 97 rows with identifiers 11 to 107. Their sum is 97 * 12.34 = 1196.98, and the
        // three rows of the fixture add 127.5, which makes the 1324.48 expected below.
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 97) "
                "INSERT INTO Chitante (IDCHIT, INCASAT) SELECT 10 + i, 12.34 FROM n");
        // Identifiers 201 to 210 keep these ten rows apart from the others, so each sum can be
        // selected by IDCHIT.
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                "INSERT INTO Chitante (IDCHIT, INCASAT) SELECT 200 + i, 0.1 FROM n");
    }
    const struct {
        const char* sql;
        const char* out;
    } cases[] = {
        // Added one by one in binary, these leave 1324.4799999999989 and 0.9999999999999999.
        {"SELECT SUM(INCASAT) AS S FROM Chitante WHERE IDCHIT < 200", "S\n1324.48\n"},
        {"SELECT SUM(INCASAT) AS S FROM Chitante WHERE IDCHIT > 200", "S\n1\n"},
        {"SELECT 0.1 + 0.2 AS S", "S\n0.3\n"},
        {"SELECT INCASAT FROM Chitante WHERE IDCHIT = 201", "INCASAT\n0.1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const test::CliResult r = RunCli({"sql", dir.path().string(), c.sql});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(SqlCommandTest, BindsParametersInOrder) {
    // The second parameter contains a quote and a comment mark. Bound as a value it matches no
    // name, so only the row with identifier 3 comes back.
    const test::CliResult r =
        RunCli({"sql", dir.path().string(),
                "SELECT NUMEPLAT FROM Chitante WHERE IDCHIT = ? OR NUMEPLAT = ?", "3", "ANA'; --"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "NUMEPLAT\nZOE\n");
    // A statement without result columns prints nothing, not even a header. The quote in the name
    // must arrive unchanged, as the query after it shows.
    const test::CliResult update =
        RunCli({"sql", dir.path().string(), "UPDATE Chitante SET NUMEPLAT = ? WHERE IDCHIT = ?",
                "O'Neil", "2"});
    EXPECT_EQ(update.status, 0);
    EXPECT_EQ(update.out, "");
    EXPECT_EQ(
        RunCli({"sql", dir.path().string(), "SELECT NUMEPLAT FROM Chitante WHERE IDCHIT = 2"}).out,
        "NUMEPLAT\nO'Neil\n");
}

TEST_F(SqlCommandTest, CommaBelowLettersFindTheStoredCedillaLetters) {
    {
        Database db(dir.path());
        db.exec("INSERT INTO Chitante (IDCHIT, NUMEPLAT) VALUES (4, 'ŞERBAN ŢICU'), (5, 'TUDOR'), "
                "(6, 'ŞTEFAN')");
    }
    // The rows are stored with cedilla letters, while the first two queries use the comma-below
    // forms, once as a parameter and once inside the SQL text. Both ways must find row 4. In the
    // third case the RO collation places Ş after S and before T.
    const std::string folder = dir.path().string();
    const struct {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"sql", folder, "SELECT IDCHIT FROM Chitante WHERE NUMEPLAT = ?", "ȘERBAN ȚICU"},
         "IDCHIT\n4\n"},
        {{"sql", folder, "SELECT IDCHIT FROM Chitante WHERE NUMEPLAT = 'ȘERBAN ȚICU'"},
         "IDCHIT\n4\n"},
        {{"sql", folder,
          "SELECT NUMEPLAT FROM Chitante WHERE NUMEPLAT > 'S' ORDER BY NUMEPLAT COLLATE RO"},
         "NUMEPLAT\nŞERBAN ŢICU\nŞTEFAN\nTUDOR\nZOE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const test::CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(SqlCommandTest, FailsWithTheEnginesMessage) {
    // Status 1 stands for a command that was understood but failed in the engine or on the folder,
    // and 2 for a command line that is itself wrong. Only a part of the message is compared, so
    // its wording may change around it.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"sql", dir.path().string(), "SELECT * FROM Nowhere"}, 1, "no such table"},
        {{"sql", dir.path().string(), "SELECT ?"}, 1, "parameters"},
        {{"sql", (dir / "missing").string(), "SELECT 1"}, 1, "not a folder"},
        {{"sql", dir.path().string(), "INSERT INTO Chitante (INCASAT) VALUES ('x')"}, 1, "INCASAT"},
        {{"sql"}, 2, "usage"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const test::CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

} // namespace
} // namespace brendok
