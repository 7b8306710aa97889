/*
 * Runs the collect and cancel commands against a scratch data folder and checks the exit status,
 * the printed text and the rows left behind. The fixture stores one subscriber with one overdue
 * debt, Collect builds the argument list, and rows reads the tables back through SQL. Status 1
 * goes with a request refused for what it asks, status 2 with arguments the command cannot accept.
 * Order matters inside a test, because an accepted document changes what the next command may do.
 */
#include "engine/database.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
#include "support/run_cli.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

using test::RunCli;

class CollectionCommandsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts from this one debt and
    // no documents.
    CollectionCommandsTest() {
        CreateTables(t.ws());
        // 100 lei in arrears since 06.03.2024 at 1 % a day: a penalty of 10 on 15.03.2024.
        t.ws().db().exec(
            "INSERT INTO Abonat (IDAB, NUME, CNP) VALUES (7, 'POPESCU ION', '1800101123456')");
        t.ws().db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, DENUM, RATA, "
                         "SOLD, PENAL, PENALPE, PENALDATA, MAXSOLD) VALUES (1, 3, 7, 4, ?, "
                         "'Container', 100, 100, 1, 'zi', ?, '-')",
                         {DayNumber(2024, 2, 1), DayNumber(2024, 3, 6)});
        // The counter is set in ten-thousandths, so 2 * 10000 makes 2 the next IDDEB. It has to be
        // past the debt inserted above with IDDEB 1, as an advance payment takes a number from it.
        SetCounter(t.ws(), "IDDEB", 2 * 10000);
        folder = t.dataFolder().string();
    }
    // Places the subscriber and amount first, then the options of the case, then a fixed day, so
    // the penalty does not depend on the clock.
    test::CliResult Collect(std::vector<std::string> extra, const char* amount = "130") {
        std::vector<std::string> args = {"collect", folder, "7", amount};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--today", "2024-03-15"});
        return RunCli(args);
    }
    // Opens its own Database on the folder for each query, so the answer comes from what the
    // command stored. Columns are joined by a bar and rows end with a semicolon.
    std::string rows(const std::string& sql) {
        Database db(t.dataFolder());
        return test::Rows(db, sql);
    }

    test::TestWorkspace t;
    std::string folder;
};

// The 130 paid splits into 100 for the debt, 10 for the penalty and 20 left over. The rest becomes
// the advance line, which is numbered before the debt line and takes IDDEB 2. The penalty is the
// one for the 15th, though the document is dated the 14th.
TEST_F(CollectionCommandsTest, CollectPrintsTheDocumentAndItsLines) {
    const auto done = Collect({"--date", "2024-03-14"});
    ASSERT_EQ(done.status, 0) << done.out;
    EXPECT_EQ(done.out,
              "IDCHIT\tIDAB\tANULAT\tDOCJUS\tDOCSERIA\tDOCNR\tDOCDATA\tNUME\tCNP\tROL\tSTRADA\tNR\t"
              "NUMEPLAT\tREPREZ\tINCASAT\tPLATIT\n"
              "1\t7\t\tCHITANTA\t\t1\t" +
                  std::to_string(DayNumber(2024, 3, 14)) +
                  "\tPOPESCU ION\t1800101123456\t\t\t\tPOPESCU ION C.N.P. 1800101123456\t"
                  "INCASARE DEBITE POPESCU ION C.N.P. 1800101123456\t130\t0\n"
                  "IDDCHIT\tIDCHIT\tIDDEB\tIDSERV\tIDAB\tDENUM\tRESTANTA\tPENAL\tCURENT\n"
                  "1\t1\t2\t-1\t7\tPLATA IN AVANS\t0\t0\t20\n"
                  "2\t1\t1\t3\t7\tContainer\t100\t10\t0\n");
    EXPECT_EQ(rows("SELECT ACTIUNE FROM Log"),
              "Eliberat CHITANTA nr.1 = 130.00 lei, POPESCU ION C.N.P. 1800101123456;");
}

TEST_F(CollectionCommandsTest, CollectRefusesWhatTheDialogRefuses) {
    // This receipt of the 14th is what makes the 13th too early in the first case below.
    ASSERT_EQ(Collect({"--date", "2024-03-14"}).status, 0);
    const struct {
        std::vector<std::string> extra;
        const char* amount;
        int status;
        const char* message;
    } cases[] = {
        {{"--date", "2024-03-13"}, "10", 1, "Aveti Chitanta eliberata dupa aceasta data!"},
        {{}, "0", 1, "Nu ati scris Suma!"},
        {{}, "-5", 1, "Nu ati scris Suma!"},
        {{}, "abc", 2, "usage"},
        {{"--kind", "CEC"}, "10", 2, "usage"},
        {{"--number", "x1"}, "10", 2, "usage"},
        {{"--date", "2024-02-30"}, "10", 2, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto refused = Collect(c.extra, c.amount);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_NE(refused.out.find(c.message), std::string::npos) << refused.out;
    }
    // Only the receipt made at the start is there, so no refused case left a document behind.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Chitante"), "1;");
    // The same day as the latest document is accepted.
    EXPECT_EQ(Collect({"--date", "2024-03-14"}, "5").status, 0);
}

// Each kind of document has its own numbering: the card payment gets 1 although 88 and 125 are
// already taken by other kinds. A typed series is stored in capitals.
TEST_F(CollectionCommandsTest, CollectNumbersByKindAndTypedNumber) {
    ASSERT_EQ(Collect({"--kind", "VIRAMENT BANCAR", "--number", "88"}, "10").status, 0);
    ASSERT_EQ(Collect({"--series", "ab", "--number", "125"}, "10").status, 0);
    ASSERT_EQ(Collect({"--kind", "PLATA CU CARD"}, "10").status, 0);
    EXPECT_EQ(rows("SELECT DOCJUS, DOCSERIA, DOCNR FROM Chitante ORDER BY IDCHIT"),
              "VIRAMENT BANCAR||88;CHITANTA|AB|125;PLATA CU CARD||1;");
    // The next automatic receipt comes after the one typed by hand, never on it.
    ASSERT_EQ(Collect({}, "10").status, 0);
    EXPECT_EQ(rows("SELECT DOCNR FROM Chitante WHERE IDCHIT = 4"), "126;");
    // Typing a number a valid receipt holds is refused, naming it.
    const auto repeated = Collect({"--series", "ab", "--number", "125"}, "10");
    EXPECT_EQ(repeated.status, 1);
    EXPECT_NE(repeated.out.find("Numarul este dat deja: CHITANTA seria AB nr. 125"),
              std::string::npos)
        << repeated.out;
}

// Documents are cancelled from the newest back. Once 2 is cancelled it no longer stands in the way
// of 1, which was refused a moment before.
TEST_F(CollectionCommandsTest, CancelOnlyTheMostRecent) {
    ASSERT_EQ(Collect({}, "10").status, 0);
    ASSERT_EQ(Collect({}, "20").status, 0);
    const auto refused = RunCli({"cancel", folder, "1", "--today", "2024-03-15"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "brendok-cli: Nu puteti anula decat cea mai recenta incasare "
                           "efectuata, respectiv prima din tabelul cu Incasari!\n");
    const auto second = RunCli({"cancel", folder, "2", "--today", "2024-03-15"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "Incasarea/plata a fost anulata!\n");
    EXPECT_EQ(RunCli({"cancel", folder, "1"}).status, 0);
    // A cancelled document keeps its row and is marked X; nothing is deleted.
    EXPECT_EQ(rows("SELECT IDCHIT, ANULAT FROM Chitante ORDER BY IDCHIT"), "1|X;2|X;");
    // With both payments cancelled, the debt is back at its full 100.
    EXPECT_EQ(rows("SELECT SOLD FROM Debite"), "100.0;");
    // A number that no document has is refused with 1, while text that is not a number is wrong
    // usage.
    EXPECT_EQ(RunCli({"cancel", folder, "9"}).status, 1);
    EXPECT_EQ(RunCli({"cancel", folder, "x"}).status, 2);
}

} // namespace
} // namespace brendok
