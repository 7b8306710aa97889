// brendok-cli report: each report of the "Rapoarte" menu written where the administrator asks.
#include "engine/database.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"
#include "support/xlsx_fixture.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::RunCli;

// Runs the report command on a small workspace and looks for expected text in the first sheet of
// the workbook it writes. The constructor fills the tables with one subscriber, one debt and the
// receipt that settles it; run() then adds the output path and a fixed day to each command, and
// sheet() reads the result back. Failing commands are judged by exit status, in one case also by
// their message.
class ReportCommandTest : public ::testing::Test {
protected:
    ReportCommandTest() {
        CreateTables(t.ws());
        Database& db = t.ws().db();
        db.exec("INSERT INTO Abonat (IDAB, NUME, NRPERS, DATAOUT) VALUES (7, 'POPESCU ION', 2, 0)");
        // The debt of 40 for March 2024 has nothing left in SOLD because the receipt below, dated
        // five days later, pays all of it.
        db.exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, RATA, SOLD) "
                "VALUES (1, 1, 7, 1, ?, 202403, 40, 0)",
                {DayNumber(2024, 3, 20)});
        db.exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCNR, DOCDATA, NUME, "
                "INCASAT, PLATIT) VALUES (3, 7, '', 'CHITANTA', 12, ?, 'POPESCU ION', 40, 0)",
                {DayNumber(2024, 3, 25)});
        db.exec(
            "INSERT INTO DetChit (IDDCHIT, IDCHIT, IDDEB, IDAB, CURENT) VALUES (1, 3, 1, 7, 40)");
        folder = t.dataFolder().string();
    }
    std::string sheet(const char* name) {
        return test::ReadPart(outputs.path() / name, "xl/worksheets/sheet1.xml");
    }
    // brendok-cli report NAME FOLDER OPTIONS... --out <name> --today 2024-06-15
    test::CliResult run(std::vector<std::string> nameAndOptions, const char* name) {
        // The report's name goes before the folder and its options after it, so the list must hold
        // at least the name: front() on an empty vector is undefined.
        std::vector<std::string> args = {"report", nameAndOptions.front(), folder};
        args.insert(args.end(), nameAndOptions.begin() + 1, nameAndOptions.end());
        args.push_back("--out");
        args.push_back((outputs.path() / name).string());
        // A fixed day keeps the dates in the reports independent of when the test runs.
        args.push_back("--today");
        args.push_back("2024-06-15");
        return RunCli(args);
    }

    test::TestWorkspace t;
    test::TempFolder outputs;
    std::string folder;
};

TEST_F(ReportCommandTest, EveryReportByName) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
        const char* holds;
    };
    // Each text depends on the arguments or the rows above: the list shows the --today date, and
    // the receipt of 25 March falls inside the bordereau's period.
    const Case cases[] = {
        {{"subscribers"}, "list.xlsx", "la data de 15.06.2024"},
        {{"bordereau", "--from", "2024-03-01", "--to", "2024-03-31"}, "b.xlsx", "CHITANTA"},
        {{"balance"}, "bilant.xlsx", "POPESCU ION"},
        {{"collections-by-year", "--year", "2024"}, "an.xlsx", "in anul 2024"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args, c.file);
        // Ends the test on failure, before sheet() tries to read a workbook that may not have been
        // written.
        ASSERT_EQ(result.status, 0) << c.file << ": " << result.out;
        EXPECT_NE(sheet(c.file).find(c.holds), std::string::npos) << c.file;
    }
}

TEST_F(ReportCommandTest, ActsWithoutActsAndWrongArguments) {
    // The constructor adds no acts, so even a whole year holds none.
    const auto none = run(
        {"acts", "--type", "notices", "--from", "2024-01-01", "--to", "2024-12-31"}, "acts.xlsx");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("Nu exista niciun act in perioada selectata!"), std::string::npos);
    EXPECT_EQ(
        run({"acts", "--type", "all", "--from", "2024-01-01", "--to", "2024-12-31"}, "x").status,
        1);
    EXPECT_EQ(run({"bordereau", "--from", "2024-01-01"}, "x").status, 1);
    // Called directly because run() always adds --out. An unknown report or a missing --out gives
    // 2, while the failures above give 1.
    EXPECT_EQ(RunCli({"report", "nothing", folder, "--out", "x"}).status, 2);
    EXPECT_EQ(RunCli({"report", "balance", folder}).status, 2);
}

} // namespace
} // namespace brendok
