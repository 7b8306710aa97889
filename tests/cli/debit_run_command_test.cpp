/*
 * Runs the debit-run command on two subscriptions and checks that each is charged for the months
 * it lacks, once only. It then goes through calls that must fail and checks their exit status and
 * message. The steps share one folder, so the second run sees the debits of the first.
 */
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
#include "support/run_cli.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::RunCli;

TEST(DebitRunCommand, RunsTheDebitRunOnTheGivenDay) {
    test::TestWorkspace t;
    CreateTables(t.ws());
    Database& db = t.ws().db();
    db.exec("INSERT INTO Abonat (IDAB, DATAIN, DATAOUT, DATASCUT) VALUES (1, 45000, 0, 0), "
            "(2, 45000, 0, 0)");
    // LUNAADD holds the last month already charged, as year and month. On 2 April the first
    // subscription, at 202401, lacks February, March and April; the second, at 202403, lacks April
    // alone. That makes the 4 debits expected below.
    db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, DATASTART, "
            "DATASTOP, LUNAADD) VALUES (1, 1, 1, 'Salubrizare', 10, 20, 1, 45000, 0, 202401), "
            "(2, 2, 1, 'Salubrizare', 10, 20, 1, 45000, 0, 202403)");
    ::setenv("XDG_CONFIG_HOME", (t.paths().programFolder / "config").c_str(), 1);
    const std::string folder = t.dataFolder().string();

    const test::CliResult run = RunCli({"debit-run", folder, "--today", "2024-04-02"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "4 debits for 2 subscriptions\n");
    // A later day in the same month finds nothing left to charge.
    const test::CliResult again = RunCli({"debit-run", folder, "--today", "2024-04-30"});
    EXPECT_EQ(again.out, "0 debits for 0 subscriptions\n");
    EXPECT_EQ(test::Rows(t.reopen().db(), "SELECT IDSERV, LUNADEB FROM Debite ORDER BY IDSERV, "
                                          "LUNADEB"),
              "1|202402;1|202403;1|202404;2|202404;");
    EXPECT_EQ(test::Rows(t.ws().db(), "SELECT MIN(IDDEB), MAX(IDDEB) FROM Debite"), "1|4;");
    // The counter holds the next free number, one past the highest IDDEB stored.
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "5");

    // Missing arguments, an option without its value and an unknown option give 2. An impossible
    // date or a folder that does not exist gives 1.
    const struct {
        std::vector<std::string> args;
        int status;
    } failures[] = {
        {{"debit-run"}, 2},
        {{"debit-run", folder, "--today"}, 2},
        {{"debit-run", folder, "--since", "2024-01-01"}, 2},
        {{"debit-run", folder, "--today", "2024-02-30"}, 1},
        {{"debit-run", (t.paths().programFolder / "none").string()}, 1},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.args.size());
        const test::CliResult r = RunCli(f.args);
        EXPECT_EQ(r.status, f.status) << r.out;
        EXPECT_NE(r.out.find("brendok-cli"), std::string::npos) << "a message on stderr";
    }
}

} // namespace
} // namespace brendok
