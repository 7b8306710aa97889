// brendok-cli statement as an administrator's script runs it: statements written by the test in
// CAMT.053 and MT940, imported into a data folder, the folder checked with SQL.
#include "engine/database.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "support/child_process.h"
#include "support/run_cli.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

using test::RunCli;

// Used for both the CAMT.053 and the MT940 statement, so that a credit repeated in the other
// format belongs to the same account.
constexpr const char* kOffice = "RO49AAAA1B31007593840000";

// The texts are placed in the XML as they are, without escaping, so they must not contain
// characters such as & or <.
struct Credit {
    const char* reference;
    const char* amount; // "35.50"
    const char* payer;
    const char* details;
};

// One statement of credits, its balances made to agree.
std::string Camt(const std::vector<Credit>& credits, const char* closing) {
    std::string entries;
    for (const Credit& c : credits)
        entries += std::string("<Ntry><Amt Ccy=\"RON\">") + c.amount +
                   "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2024-03-14</Dt>"
                   "</BookgDt><AcctSvcrRef>" +
                   c.reference + "</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>" + c.payer +
                   "</Nm></Dbtr></RltdPties><RmtInf><Ustrd>" + c.details +
                   "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
    // Both balances are written as credits on the day of the entries; the code tells the opening
    // one, OPBD, from the closing one, CLBD.
    const auto balance = [](const char* code, const char* amount) {
        return std::string("<Bal><Tp><CdOrPrtry><Cd>") + code +
               "</Cd></CdOrPrtry></Tp><Amt Ccy=\"RON\">" + amount +
               "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2024-03-14</Dt></Dt></Bal>";
    };
    // The opening balance is fixed at 0.00, so the closing one agrees only if it equals the sum of
    // the credits. The caller passes it as text and can also make it disagree.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:"
                       "std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt><Id>S1</"
                       "Id><Acct><Id><IBAN>") +
           kOffice + "</IBAN></Id></Acct>" + balance("OPBD", "0.00") + balance("CLBD", closing) +
           "\n" + entries + "</Stmt></BkToCstmrStmt></Document>\n";
}

class StatementCommandTest : public ::testing::Test {
protected:
    StatementCommandTest() {
        // The tables must exist before the rows below go in. Each subscriber gets one debit of 100
        // with the same identifier as its own, which is more than any credit in the tests.
        CreateTables(t.ws());
        // POPESCU's CNP has its check digit right; two VASILE DAN.
        const char* subscribers[][4] = {{"1", "POPESCU ION", "1800101123450", "101"},
                                        {"2", "IONESCU ANA", "", "102"},
                                        {"3", "VASILE DAN", "", "103"},
                                        {"4", "VASILE DAN", "", "104"}};
        for (const auto& s : subscribers) {
            t.ws().db().exec("INSERT INTO Abonat (IDAB, NUME, CNP, ROL) VALUES (?, ?, ?, ?)",
                             {s[0], s[1], s[2], s[3]});
            t.ws().db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, "
                             "DENUM, RATA, SOLD, PENAL) VALUES (?, 1, ?, 1, ?, 202401, "
                             "'Salubrizare', 100, 100, 0)",
                             {s[0], s[0], DayNumber(2024, 1, 5)});
        }
        t.ws().db().exec("UPDATE Abonat SET DATACON = 0");
        folder = t.dataFolder().string();
    }
    // Statements are written to a folder of their own, so they do not mix with the tables in the
    // data folder.
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = out.path() / name;
        test::WriteFile(path, bytes);
        return path.string();
    }
    // The date is fixed at the day after the entries, so the outcome does not depend on when the
    // tests run.
    test::CliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"statement", folder});
        args.insert(args.end(), {"--today", "2024-03-15"});
        return RunCli(args);
    }
    // Opens the folder anew for each query, to read what the command has written to the files.
    std::string rows(const std::string& sql) {
        Database db(t.dataFolder());
        return test::Rows(db, sql);
    }

    test::TestWorkspace t;
    test::TempFolder out;
    std::string folder;
};

// The five amounts add up to 116.00, the closing balance that agrees. Only the first two can be
// recorded, 55.50 in all: the third is ambiguous, the fourth unknown and the fifth a repeat.
const std::vector<Credit> kCredits = {
    {"5001", "35.50", "X", "cnp 1800101123450"},    // the code
    {"5002", "20.00", "Y", "Plata rol 102"},        // the roll
    {"5003", "10.00", "Dan Vasile", "salubrizare"}, // two subscribers of that name
    {"5004", "15.00", "NIMENI CUNOSCUT", ""},       // nobody
    {"5001", "35.50", "X", "cnp 1800101123450"},    // the first again, in the same file
};

TEST_F(StatementCommandTest, CreditsAreMatchedRecordedOnceAndPrinted) {
    const std::string file = Write("extras.xml", Camt(kCredits, "116.00"));
    // The dry run comes first, while the table is still empty, so a single recorded row would
    // show.
    const auto dry = Run({file, "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.out;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Chitante"), "0;") << "a dry run records nothing";

    const auto run = Run({file});
    ASSERT_EQ(run.status, 0) << run.out;
    // IDCHIT is filled only where a document was made. The ambiguous credit names its rule but no
    // subscriber, and the repeated one finds its subscriber but gets no document of its own.
    EXPECT_EQ(run.out, "REFBANC\tDATA\tSUMA\tNUMEPLAT\tIDAB\tREGULA\tIDCHIT\n"
                       "5001\t2024-03-14\t35.5\tX\t1\tcnp\t1\n"
                       "5002\t2024-03-14\t20\tY\t2\trol\t2\n"
                       "5003\t2024-03-14\t10\tDan Vasile\t\tambiguu\t\n"
                       "5004\t2024-03-14\t15\tNIMENI CUNOSCUT\t\t\t\n"
                       "5001\t2024-03-14\t35.5\tX\t1\tcnp\t\n");
    EXPECT_EQ(rows("SELECT IDAB, DOCJUS, DOCNR, DOCDATA, INCASAT FROM Chitante ORDER BY IDCHIT"),
              "1|VIRAMENT BANCAR|5001|" + std::to_string(DayNumber(2024, 3, 14)) +
                  "|35.5;2|VIRAMENT BANCAR|5002|" + std::to_string(DayNumber(2024, 3, 14)) +
                  "|20.0;");

    // The same file again, and the same credit in an MT940 file: nothing new.
    EXPECT_EQ(Run({file}).status, 0);
    // The same credit as MT940 writes it: a decimal comma in the amount and the bank's reference
    // after the two slashes. The reference, date and amount equal those of the first CAMT entry.
    const std::string mt940 = Write("extras.sta", std::string(":20:S2\r\n:25:") + kOffice +
                                                      "\r\n:28C:1/1\r\n:60F:C240314RON0,00\r\n"
                                                      ":61:2403140314C35,50NTRFNONREF//5001\r\n"
                                                      ":86:cnp 1800101123450\r\n"
                                                      ":62F:C240314RON35,50\r\n");
    const auto again = Run({mt940});
    ASSERT_EQ(again.status, 0) << again.out;
    // For a credit known from an earlier import, the row shows the document already made for it,
    // number 1, and the count below stays at two.
    EXPECT_NE(again.out.find("5001\t2024-03-14\t35.5\t\t1\tcnp\t1\n"), std::string::npos)
        << again.out;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Chitante"), "2;");
}

TEST_F(StatementCommandTest, AFileThatFailsIsNamedWithItsPlaceAndRecordsNothing) {
    // The credits add up to 116.00, so a closing balance of 999.00 contradicts them. The whole
    // file must be refused, including the credits that could have been matched.
    const std::string wrong = Write("sold.xml", Camt(kCredits, "999.00"));
    const auto run = Run({wrong});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("sold.xml"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("extrasul"), std::string::npos) << run.out;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Chitante"), "0;");
    // Contents that cannot be recognised are a failure with status 1, whereas a wrong or
    // incomplete format option is a matter of usage and gives 2.
    EXPECT_EQ(Run({Write("x.txt", "nimic")}).status, 1) << "a format it cannot tell";
    EXPECT_EQ(Run({wrong, "--format", "pdf"}).status, 2);
    EXPECT_EQ(Run({wrong, "--format", "csv"}).status, 2) << "a CSV needs its mapping";
}

TEST_F(StatementCommandTest, WorkstationsImportingOneStatementAtOnceRecordItOnce) {
    const std::string file = Write("extras.xml", Camt(kCredits, "116.00"));
    // Three copies of one command line. RunAtOnce is given whole command lines, so the program and
    // the arguments that Run would add are written out here.
    std::vector<std::vector<std::string>> commands(
        3, {BRENDOK_CLI, "statement", folder, file, "--today", "2024-03-15"});
    // A process that finds the credits already recorded by another must still end with 0.
    for (const test::ProcessResult& r : test::RunAtOnce(commands))
        EXPECT_EQ(r.status, 0) << r.out;
    // The two matched credits make 35.5 + 20 = 55.5. Had each process recorded them, there would
    // be six documents and 166.5.
    EXPECT_EQ(rows("SELECT COUNT(*), SUM(INCASAT) FROM Chitante"), "2|55.5;");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ExtrasImp"), "2;");
}

} // namespace
} // namespace brendok
