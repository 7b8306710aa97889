// brendok-cli campaign and act-delivered run as an administrator's script runs them: the real
// program over a data folder, its output read back and the folder checked with SQL.
#include "documents/libreoffice.h"
#include "enforcement/campaigns.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/carried_files.h"
#include "store/counters.h"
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

using test::ReadFile;
using test::RunCli;

// Every test gets its own data folder with three subscribers and two debts. Run starts the program
// on that folder, rows reads the folder afterwards, and the letters go to a separate folder, so a
// test can check the output, the tables and the written files independently.
class CampaignCommandTest : public ::testing::Test {
protected:
    CampaignCommandTest() {
        // The tables come first: the inserts and the counter below need them.
        CreateTables(t.ws());
        WriteMissingTemplates(t.dataFolder());
        // POPESCU owes 100 lei, IONESCU 20, VASILE nothing.
        Holder(7, "POPESCU ION", "Morii", "1");
        Holder(8, "IONESCU ANA", "Morii", "2");
        Holder(9, "VASILE DAN", "Morii", "3");
        Debit(1, 7, 100);
        Debit(2, 8, 20);
        // The debts above carry hand-picked IDDEB values, 1 and 2; the counter is set well beyond
        // them.
        SetCounter(t.ws(), "IDDEB", 3 * 10000);
        folder = t.dataFolder().string();
    }
    // All holders share one CNP and the locality AGAPIA, so only the IDAB, the name and the
    // address tell them apart.
    void Holder(int idab, const char* name, const char* street, const char* nr) {
        t.ws().db().exec("INSERT INTO Abonat (IDAB, NUME, CNP, LOC, STRADA, NR, DATAIN) VALUES "
                         "(?, ?, '1800101123456', 'AGAPIA', ?, ?, ?)",
                         {idab, name, street, nr, DayNumber(2020, 1, 1)});
    }
    // RATA and SOLD get the same amount, so nothing of the debt is paid yet. It dates from 20
    // January 2024, 55 days before the 15 March on which the notices are drawn up.
    void Debit(int iddeb, int idab, double sold) {
        t.ws().db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, "
                         "DENUM, RATA, SOLD, PENAL) VALUES (?, 1, ?, 1, ?, 202401, 'Salubrizare', "
                         "?, ?, 0)",
                         {iddeb, idab, DayNumber(2024, 1, 20), sold, sold});
    }
    // The command with the data folder after its name (and its kind, for campaign).
    test::CliResult Run(std::vector<std::string> args) {
        // For campaign the folder goes after the kind: "campaign notices" becomes "campaign
        // notices <folder>", while "act 1" becomes "act <folder> 1". The list must not be empty,
        // and a campaign needs its kind, or the position lies past the end.
        args.insert(args.begin() + (args[0] == "campaign" ? 2 : 1), folder);
        // A fixed today keeps the results independent of the clock of the machine.
        args.insert(args.end(), {"--today", "2024-04-30"});
        return RunCli(args);
    }
    // The threshold of 50 lets POPESCU's 100 through and leaves out IONESCU's 20, so a plain run
    // issues exactly one act. Further options follow the fixed ones.
    test::CliResult Notices(std::vector<std::string> extra) {
        std::vector<std::string> args = {"campaign",   "notices",    "--as-of",
                                         "2024-03-15", "--min-debt", "50"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    // Opens the folder anew for each query, so it reads what the finished program left there.
    // Columns are joined by "|" and each row ends with ";", which is why tests cut the last
    // character to get a bare value.
    std::string rows(const std::string& sql) {
        Database db(t.dataFolder());
        return test::Rows(db, sql);
    }

    test::TestWorkspace t;
    test::TempFolder out;
    std::string folder;
};

TEST_F(CampaignCommandTest, ADryRunPrintsThePreviewAndWritesNothing) {
    const auto letters = out.path() / "letters.rtf";
    const auto run = Notices({"--out", letters.string(), "--dry-run"});
    ASSERT_EQ(run.status, 0) << run.out;
    // The expected text stops after DEBIT, because the penalty and the total are worked out by the
    // program and are not repeated here.
    EXPECT_TRUE(run.out.starts_with("IDAB\tNUME\tLOC\tSTRADA\tNR\tDEBIT\tPENAL\tTOTAL\n"
                                    "7\tPOPESCU ION\tAGAPIA\tMorii\t1\t100\t"))
        << run.out;
    EXPECT_EQ(run.out.find("IONESCU"), std::string::npos); // owes less than asked
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Urmarire"), "0;");
    EXPECT_FALSE(std::filesystem::exists(letters));
    // The register is named after the letters: the stem "letters" plus "-registru".
    EXPECT_FALSE(std::filesystem::exists(out.path() / "letters-registru.xlsx"));
    // No --out is needed for a look.
    EXPECT_EQ(Notices({"--dry-run"}).status, 0);
}

TEST_F(CampaignCommandTest, ARunIssuesTheActsAndDeliversTheLettersAndTheRegister) {
    const auto letters = out.path() / "letters.rtf";
    const auto run = Notices({"--out", letters.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(rows("SELECT IDAB, TIPACT, UDATA, CAMPANIE FROM Urmarire"),
              "7|Instiintare de plata|2024-03-15|1;");
    // The total includes whatever penalty the program added, so it is read from the table and
    // compared with the summary line instead of being written here as a number.
    const std::string total = rows("SELECT printf('%.2f', TOTAL) FROM Urmarire");
    EXPECT_TRUE(
        run.out.ends_with("campaign 1: 1 acts, total " + total.substr(0, total.size() - 1) + "\n"))
        << run.out;
    const std::string rtf = ReadFile(letters);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1")) << rtf.substr(0, 40);
    EXPECT_NE(rtf.find("POPESCU ION"), std::string::npos);
    const auto book = out.path() / "letters-registru.xlsx";
    ASSERT_TRUE(std::filesystem::exists(book));
    // An xlsx file is a zip archive, and those begin with "PK".
    EXPECT_TRUE(ReadFile(book).starts_with("PK"));
    EXPECT_NE(run.out.find(letters.string()), std::string::npos);
    EXPECT_NE(run.out.find(book.string()), std::string::npos);

    // Received on the 16th: after the legal delay the summons follows, naming the notice.
    const auto delivered = Run({"act-delivered", "--date", "2024-03-16", "--campaign", "1"});
    ASSERT_EQ(delivered.status, 0) << delivered.out;
    EXPECT_EQ(delivered.out, "marked 1 acts\n");
    const auto summonses = out.path() / "summonses.rtf";
    // 5 April is twenty days after the delivery on 16 March. Without the delivery day marked
    // above, the notice would still be waiting for its confirmation.
    const auto second =
        Run({"campaign", "summonses", "--as-of", "2024-04-05", "--out", summonses.string()});
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find("campaign 2: 1 acts"), std::string::npos) << second.out;
    // Urmarire now holds the acts of both campaigns, so the notice is picked by its campaign. The
    // summons must cite the notice's number and its own date, 15.03.2024, not the day it was
    // received.
    const std::string noticeNumber = rows("SELECT UNR FROM Urmarire WHERE CAMPANIE = 1");
    EXPECT_NE(ReadFile(summonses).find("nr. " + noticeNumber.substr(0, noticeNumber.size() - 1) +
                                       " din 15.03.2024"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out.path() / "summonses-registru.xlsx"));
}

TEST_F(CampaignCommandTest, WithPdfTheLettersAndTheRegisterArePdfs) {
    // The conversion to PDF needs LibreOffice, so a machine without it skips this test instead of
    // failing it.
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    const auto letters = out.path() / "letters.pdf";
    const auto run = Notices({"--out", letters.string(), "--pdf"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(ReadFile(letters).starts_with("%PDF"));
    // With --pdf the register changes its format too, from .xlsx to .pdf, under the same stem.
    EXPECT_TRUE(ReadFile(out.path() / "letters-registru.pdf").starts_with("%PDF"));
}

TEST_F(CampaignCommandTest, AnEmptyPreviewIsRefusedAndWritesNothing) {
    const auto letters = out.path() / "letters.rtf";
    // The largest debt is 100, so a threshold of 1000 leaves nobody to write to.
    const auto run = Run({"campaign", "notices", "--as-of", "2024-03-15", "--min-debt", "1000",
                          "--out", letters.string()});
    // A run refused for its data exits with 1; wrong usage exits with 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("brendok-cli: " + EmptyCampaignRefusal()), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(letters));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Urmarire"), "0;");
}

TEST_F(CampaignCommandTest, StatusPrintsEachActWithItsNextStep) {
    ASSERT_EQ(Notices({"--out", (out.path() / "l.rtf").string()}).status, 0);
    const auto status = Run({"campaign", "status", "--as-of", "2024-03-20"});
    ASSERT_EQ(status.status, 0) << status.out;
    EXPECT_TRUE(status.out.starts_with(
        "IDURM\tTIPACT\tUNR\tUDATA\tDATAPRIM\tIDAB\tNUME\tLOC\tTOTAL\tPLATIT\tREST\tPAS\n"))
        << status.out;
    EXPECT_NE(status.out.find("\tInstiintare de plata\t"), std::string::npos);
    // The two tabs after the date enclose an empty DATAPRIM: the act is issued but not yet marked
    // as received.
    EXPECT_NE(status.out.find("\t2024-03-15\t\t7\tPOPESCU ION\tAGAPIA\t"), std::string::npos)
        << status.out;
    // With a single act, its PAS column is the end of the whole output.
    EXPECT_TRUE(status.out.ends_with("\tasteapta confirmarea\n")) << status.out;
    // Filters: another campaign, another locality.
    const std::string header =
        "IDURM\tTIPACT\tUNR\tUDATA\tDATAPRIM\tIDAB\tNUME\tLOC\tTOTAL\tPLATIT\tREST\tPAS\n";
    // The one act belongs to campaign 1 and to AGAPIA, so either filter leaves the header alone.
    EXPECT_EQ(Run({"campaign", "status", "--campaign", "2"}).out, header);
    EXPECT_EQ(Run({"campaign", "status", "--locality", "VOLINTIRESTI"}).out, header);
}

TEST_F(CampaignCommandTest, ActDeliveredMarksTheActsGivenAndNamesTheUnknown) {
    ASSERT_EQ(Notices({"--out", (out.path() / "l.rtf").string()}).status, 0);
    const std::string idurm = rows("SELECT IDURM FROM Urmarire");
    const std::string id = idurm.substr(0, idurm.size() - 1);
    // One known act and one unknown: the known one is marked and stays marked, although the exit
    // status is 1 because of 99.
    const auto marked = Run({"act-delivered", "--date", "2024-03-18", id, "99"});
    EXPECT_EQ(marked.status, 1);
    EXPECT_NE(marked.out.find("marked 1 acts\n"), std::string::npos) << marked.out;
    EXPECT_NE(marked.out.find("brendok-cli: no act 99\n"), std::string::npos) << marked.out;
    EXPECT_EQ(rows("SELECT DATAPRIM FROM Urmarire"), "2024-03-18;");
}

TEST_F(CampaignCommandTest, ACampaignsLettersCanBeWrittenAgainAsTheyWere) {
    const auto letters = out.path() / "letters.rtf";
    ASSERT_EQ(Notices({"--out", letters.string()}).status, 0);
    const auto again = out.path() / "again.rtf";
    const auto run = Run({"campaign", "letters", "--campaign", "1", "--out", again.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    // The two files must match byte for byte, so nothing in a letter may depend on which run wrote
    // it.
    EXPECT_EQ(ReadFile(again), ReadFile(letters));
    EXPECT_TRUE(std::filesystem::exists(out.path() / "again-registru.xlsx"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Urmarire"), "1;") << "nothing issued again";
    const auto none = Run({"campaign", "letters", "--campaign", "2", "--out", again.string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("Nu exista campania 2!"), std::string::npos) << none.out;
}

TEST_F(CampaignCommandTest, AnActOfAFolderFromBeforeDeliveryDaysStillPrints) {
    {
        // This connection closes at the end of its scope, so the one that creates the older table
        // opens a folder that has no Urmarire.dbf.
        Database db(t.dataFolder());
        std::filesystem::remove(t.dataFolder() / "Urmarire.dbf");
    }
    std::vector<ColumnSpec> older = SchemaOf("Urmarire").columns;
    // Keeps the first 16 columns of the current schema as the older table. This relies on later
    // columns being added at the end; one inserted earlier would change what the test builds.
    older.resize(16);
    {
        Database db(t.dataFolder());
        db.createTable("Urmarire", older, t.dataFolder() / "Urmarire.dbf");
        db.exec("INSERT INTO Urmarire (IDURM, IDAB, TIPACT, UNR, UDATA, NUME, TOTAL) VALUES "
                "(1, 7, 'Instiintare de plata', '5', '2024-03-01', 'POPESCU ION', 100)");
    }
    const auto letter = out.path() / "act.rtf";
    const auto run = Run({"act", "1", "--out", letter.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(ReadFile(letter).find("POPESCU ION"), std::string::npos);
    // The row was stored without these columns, yet both can be queried after the run: no delivery
    // day, and campaign 0.
    EXPECT_EQ(rows("SELECT DATAPRIM IS NULL, CAMPANIE FROM Urmarire"), "1|0;");
}

// Workstations that run a campaign at the same moment: every act has a number of its own, and a
// subscriber gets one notice per campaign; a campaign that leaves out who was noticed lately
// writes to nobody a second time, whichever of them reaches the folder first.
TEST_F(CampaignCommandTest, CampaignsRunAtOnceNeverShareANumberOrWriteTwice) {
    // Forty more debtors, 20 to 59, owing from 80 to 119 lei, all above the threshold of 50. With
    // POPESCU that makes 41 to be noticed.
    for (int idab = 20; idab < 60; ++idab) {
        Holder(idab, ("ABONAT " + std::to_string(idab)).c_str(), "Lunga",
               std::to_string(idab).c_str());
        // The subscriber's number serves as IDDEB as well, which keeps clear of the debts 1 and 2.
        Debit(idab, idab, 60 + idab);
    }
    SetCounter(t.ws(), "IDDEB", 100 * 10000);
    // RunAtOnce gets complete command lines, so the program, the folder and --today, which Run and
    // RunCli otherwise supply, are spelled out. Each process writes to its own letters file.
    const auto commands = [&](int count, bool skipNoticed) {
        std::vector<std::vector<std::string>> lines;
        for (int i = 0; i < count; ++i) {
            std::vector<std::string> line = {
                BRENDOK_CLI,  "campaign",
                "notices",    folder,
                "--as-of",    "2024-03-15",
                "--min-debt", "50",
                "--out",      (out.path() / ("n" + std::to_string(i) + ".rtf")).string(),
                "--today",    "2024-04-30"};
            if (skipNoticed)
                line.insert(line.end(), {"--skip-noticed-days", "30"});
            lines.push_back(line);
        }
        return lines;
    };
    // Each subscriber has a single debt here, so filtering debts by SOLD gives the same people as
    // filtering by what each one owes in all.
    std::string n = rows("SELECT COUNT(DISTINCT IDAB) FROM Debite WHERE SOLD >= 50");
    n.pop_back(); // the row's ";"
    // A process that comes after the others have noticed everybody finds an empty preview, so that
    // refusal is as good a result as success; any other failure is not.
    for (const test::ProcessResult& r : test::RunAtOnce(commands(4, true)))
        EXPECT_TRUE(r.status == 0 || r.out.find(EmptyCampaignRefusal()) != std::string::npos)
            << r.out;
    // Four equal counts: as many acts as debtors, no debtor twice, no act number and no IDURM
    // shared.
    EXPECT_EQ(rows("SELECT COUNT(*), COUNT(DISTINCT IDAB), COUNT(DISTINCT UNR), "
                   "COUNT(DISTINCT IDURM) FROM Urmarire"),
              n + "|" + n + "|" + n + "|" + n + ";")
        << "one notice to each debtor, whoever issued it";

    // Without that rule a campaign that read its preview after another's acts were in writes
    // to them again, in a campaign of its own; one that read it before leaves them out.
    for (const test::ProcessResult& r : test::RunAtOnce(commands(3, false)))
        EXPECT_TRUE(r.status == 0 || r.out.find(EmptyCampaignRefusal()) != std::string::npos)
            << r.out;
    // The acts of the first round are still in the table and the number of new ones depends on
    // timing, so only uniqueness is checked. The '-' keeps pairs apart: without it campaign 1 with
    // subscriber 23 and campaign 12 with subscriber 3 would both read 123.
    EXPECT_EQ(rows("SELECT COUNT(*) = COUNT(DISTINCT UNR), COUNT(*) = COUNT(DISTINCT IDURM), "
                   "COUNT(*) = COUNT(DISTINCT CAMPANIE || '-' || IDAB) FROM Urmarire"),
              "1|1|1;");
}

TEST_F(CampaignCommandTest, BadUsageIsRefusedBeforeTheFolderIsTouched) {
    const std::string letters = (out.path() / "l.rtf").string();
    // The cases cover options that are missing, malformed, or not meant for the command: 30
    // February is no date, notices take no --delay-days, campaign numbers start above 0, and
    // act-delivered wants either act numbers or a campaign, not both.
    const std::vector<std::vector<std::string>> cases = {
        {"campaign", "notices", "--min-debt", "50", "--out", letters},
        {"campaign", "notices", "--as-of", "2024-02-30", "--min-debt", "50", "--out", letters},
        {"campaign", "notices", "--as-of", "2024-03-15", "--out", letters},
        {"campaign", "notices", "--as-of", "2024-03-15", "--min-debt", "x", "--out", letters},
        {"campaign", "notices", "--as-of", "2024-03-15", "--min-debt", "50"},
        {"campaign", "notices", "--as-of", "2024-03-15", "--min-debt", "50", "--delay-days", "3",
         "--out", letters},
        {"campaign", "notices", "--as-of", "2024-03-15", "--min-debt", "50", "--older-than-days",
         "-1", "--out", letters},
        {"campaign", "summonses", "--as-of", "2024-03-15", "--delay-days", "x", "--out", letters},
        {"campaign", "reminders", "--as-of", "2024-03-15", "--out", letters},
        {"campaign", "status", "--campaign", "x"},
        {"campaign", "letters", "--out", letters},
        {"campaign", "letters", "--campaign", "0", "--out", letters},
        {"campaign", "letters", "--campaign", "1"},
        {"act-delivered", "1"},
        {"act-delivered", "--date", "2024-03-18"},
        {"act-delivered", "--date", "2024-03-18", "1", "--campaign", "1"},
        {"act-delivered", "--date", "2024-03-18", "x"},
    };
    for (const auto& args : cases) {
        // The joined arguments only serve the failure message, to show which case broke.
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        const auto run = Run(args);
        EXPECT_EQ(run.status, 2) << line << "\n" << run.out;
        EXPECT_NE(run.out.find("usage"), std::string::npos) << line;
    }
    // Called without Run, which would insert the folder at the third place of a list that has one
    // element.
    EXPECT_EQ(RunCli({"campaign"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(letters));
    // No act was issued by any of the refused commands.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Urmarire"), "0;");
}

} // namespace
} // namespace brendok
