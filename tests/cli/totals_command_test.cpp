/*
 * Runs the totals command on a data folder filled through the engine and checks the printed table
 * and the exit status: 2 for a missing or malformed subscriber number, 1 for a folder that is not
 * there.
 */
#include "engine/database.h"
#include "store/schema.h"
#include "support/run_cli.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::RunCli;

TEST(TotalsCommand, PrintsTheFourFiguresAsTheRegisterShowsThem) {
    test::TestWorkspace t;
    CreateTables(t.ws());
    // 100 lei due 01.01.2024 with 1 % a day, and an advance of 30.5 before another 20.25.
    t.ws().db().exec("INSERT INTO Debite (IDDEB, IDAB, DATADEB, SOLD, PENAL, PENALPE, PENALDATA, "
                     "MAXSOLD) VALUES (1, 7, 45292, 100, 1, 'zi', 45292, '-'), "
                     "(2, 7, 45293, -30.5, 0, '', 0, '-'), (3, 7, 45294, 20.25, 0, '', 0, '-')");
    const std::string folder = t.dataFolder().string();
    const auto at = RunCli({"totals", folder, "7", "--today", "2024-01-10"});
    EXPECT_EQ(at.status, 0) << at.out;
    // Both end days count, so 1 to 10 January at 1 % a day makes 10. The advance nets to 30.5 -
    // 20.25 = 10.25, and 100 + 10 - 10.25 = 99.75.
    EXPECT_EQ(at.out, "debit\tpenalitati\tavans\ttotal\n100\t10\t10.25\t99.75\n");
    const auto none = RunCli({"totals", folder, "8", "--today", "2024-01-10"});
    EXPECT_EQ(none.out, "debit\tpenalitati\tavans\ttotal\n0\t0\t0\t0\n");
    EXPECT_EQ(RunCli({"totals", folder}).status, 2);
    EXPECT_EQ(RunCli({"totals", folder, "x7"}).status, 2);
    EXPECT_EQ(RunCli({"totals", (t.dataFolder() / "nu").string(), "7"}).status, 1);
}

} // namespace
} // namespace brendok
