/*
 * Checks the action log kept in the Log table: what WriteHistory puts in a row and which rows
 * TrimHistory removes. WriteHistory takes its identifier from the IDLOG counter, so two rows leave
 * that counter at 3. Trimming goes by identifier, not by number of rows.
 */
#include "store/counters.h"
#include "store/history.h"
#include "store/schema.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::TestWorkspace;

using test::Rows;

TEST(History, WritesOneRowWithTheNextIdTodayTheTimeAndTheUser) {
    TestWorkspace t(DayNumber(2024, 7, 1));
    CreateTables(t.ws());
    WriteHistory(t.ws(), "Adaugare Abonat: O'NEIL \"ION\"");
    WriteHistory(t.ws(), "Pornire program");
    // The time and user are not set in this test; 10:30:00 and PC-CASA - ion come from
    // TestWorkspace.
    EXPECT_EQ(Rows(t.ws().db(), "SELECT IDLOG, DATAL, ORA, ACTIUNE, UTILIZATOR FROM Log"),
              "1|2024-07-01|10:30:00|Adaugare Abonat: O'NEIL \"ION\"|PC-CASA - ion;"
              "2|2024-07-01|10:30:00|Pornire program|PC-CASA - ion;");
    EXPECT_EQ(PeekCounterText(t.ws(), "IDLOG"), "3");
}

TEST(History, TheUserIsCutToItsColumn) {
    TestWorkspace t;
    CreateTables(t.ws());
    Workspace ws(t.paths(), t.clock(), "CALCULATOR-PRIMARIE - administrator");
    WriteHistory(ws, "x");
    // The first 16 characters of the user are kept.
    EXPECT_EQ(Rows(ws.db(), "SELECT UTILIZATOR FROM Log"), "CALCULATOR-PRIMA;");
}

TEST(History, TrimKeepsTheNewestThousandAndOne) {
    // Rows more than 1000 below the largest identifier go. With 2500 as the last, the limit is
    // 1500, so 1 to 999 are all deleted; with 1002 it is 2, so only 1 goes.
    struct Case {
        const char* name;
        int rows;
        int lastId;
        std::int64_t deleted;
        const char* smallestKept;
    } cases[] = {
        {"999 rows: nothing", 999, 999, 0, "1"},
        {"1000 rows ending at 2500", 1000, 2500, 999, "2500"},
        {"1001 rows ending at 1001", 1001, 1001, 0, "1"},
        {"1002 rows ending at 1002", 1002, 1002, 1, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkspace t;
        CreateTables(t.ws());
        Database& db = t.ws().db();
        {
            Transaction txn(db);
            Statement insert = db.prepare("INSERT INTO Log (IDLOG, ACTIUNE) VALUES (?, 'x')");
            // Identifiers 1, 2, 3 ... and the last one as given.
            for (int i = 1; i <= c.rows; ++i) {
                insert.reset();
                insert.bind(1, i == c.rows ? c.lastId : i).run();
            }
            txn.commit();
        }
        EXPECT_EQ(TrimHistory(t.ws()), c.deleted);
        EXPECT_EQ(Rows(db, "SELECT MIN(IDLOG) FROM Log"), std::string(c.smallestKept) + ";");
    }
}

} // namespace
} // namespace brendok
