/*
 * Exercises the upkeep of a data folder whose tables already exist: adding the columns an older
 * folder lacks, running a hook for one particular charge, setting letter templates aside, packing
 * deleted records out once a week and clearing a table's index flag. Each test calls CreateTables
 * before the step it checks. Several run that step twice, because a repeated start must find
 * nothing left to do. What a later start needs to know is kept in the data folder's settings, the
 * version under VERSIUNE and the week of the last pack under LASTPACK, and some tests reopen the
 * workspace to prove that a change reached the files.
 */
#include "engine/dbf_table.h"
#include "store/counters.h"
#include "store/schema.h"
#include "store/schema_update.h"
#include "store/settings.h"
#include "support/old_folder.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::TestWorkspace;
using test::WriteFile;
using test::WriteOldFolder;

using test::Rows;

TEST(UpdateSchema, AnOldFolderGetsTheNewColumnsFilledAndKeepsItsRows) {
    TestWorkspace t;
    WriteOldFolder(t.dataFolder());
    // Taken before anything is changed, and only from columns the old table already has. The fixed
    // order makes the two texts comparable after the table is rewritten.
    const std::string before = Rows(t.ws().db(), "SELECT IDAB, NUME, LOC, DATAIN, NRPERS, OBS "
                                                 "FROM Abonat ORDER BY IDAB");
    CreateTables(t.ws());
    int hookCalls = 0;
    const auto lines = UpdateSchema(t.ws(), [&](Workspace&, RecordId) { ++hookCalls; });
    EXPECT_EQ(hookCalls, 0) << "a name that differs in letter case is not the 2023 charge";
    // New columns go after the old ones, so an updated table differs in order from a fresh one,
    // where TIPPF stands second. Code that reads Abonat must therefore go by column name and not
    // by position.
    EXPECT_EQ(t.ws().db().columnNames("Abonat"),
              (std::vector<std::string>{"IDAB", "NUME", "ROL", "CNP", "LOC", "STRADA", "NR",
                                        "DATAIN", "DATAOUT", "DATASCUT", "NRPERS", "OBS", "NRCON",
                                        "DATACON", "TIPPF", "OBS2"}));
    EXPECT_EQ(t.ws().db().columnNames("DefCont").back(), "PRETFIX");
    Database& db = t.reopen().db();
    EXPECT_EQ(Rows(db, "SELECT IDAB, NUME, LOC, DATAIN, NRPERS, OBS FROM Abonat ORDER BY IDAB"),
              before);
    // SUM over a comparison counts the rows where it holds. 300 in each place means that every old
    // row got the filler value: 0 for DATACON, 'F' for TIPPF and empty text for OBS2 and NRCON.
    EXPECT_EQ(Rows(db, "SELECT COUNT(*), SUM(DATACON = 0), SUM(TIPPF = 'F'), SUM(OBS2 = ''), "
                       "SUM(NRCON = '') FROM Abonat"),
              "300|300|300|300|300;");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM DefCont WHERE PRETFIX = ''"), "2;");
    EXPECT_EQ(ReadDataSetting(t.ws(), "INDEX", "VERSIUNE"), "49");
    EXPECT_EQ(lines.size(), 7u);
    for (const char* written : {"wrote template ModelChitanta.xlsx",
                                "wrote template Instiintare.rtf", "wrote template SomTit.rtf"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), written), lines.end())
            << "an old folder gets the templates it lacks: " << written;
    EXPECT_TRUE(UpdateSchema(t.ws(), {}).empty()) << "a second start finds every column";
}

TEST(UpdateSchema, OldActsGetADeliveryDayAndACampaignAndKeepTheirRows) {
    TestWorkspace t;
    std::vector<ColumnSpec> older = SchemaOf("Urmarire").columns;
    // The current layout has 18 columns; keeping the first 16 drops DATAPRIM and CAMPANIE, the
    // last two.
    older.resize(16); // as versions before campaigns wrote the table
    t.ws().db().createTable("Urmarire", older, t.dataFolder() / "URMARIRE.DBF");
    t.ws().db().exec("INSERT INTO Urmarire (IDURM, IDAB, TIPACT, UNR, UDATA, TOTAL) "
                     "VALUES (1, 7, 'Instiintare de plata', '12', '2026-03-02', 150.5)");
    CreateTables(t.ws());
    const auto lines = UpdateSchema(t.ws(), {});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "added DATAPRIM and CAMPANIE to Urmarire"),
              lines.end());
    Database& db = t.reopen().db();
    // An act from before the change has no known delivery day, so DATAPRIM reads as null, while
    // CAMPANIE becomes 0.
    EXPECT_EQ(Rows(db, "SELECT IDURM, UNR, UDATA, TOTAL, DATAPRIM IS NULL, CAMPANIE "
                       "FROM Urmarire"),
              "1|12|2026-03-02|150.5|1|0;");
    EXPECT_FALSE(AddActFollowUpColumns(t.ws())) << "a second start finds them";
}

TEST(UpdateSchema, TheExactChargeNameRunsThePenaltyRuleWithItsId) {
    TestWorkspace t;
    CreateTables(t.ws());
    // Here the name matches letter for letter, unlike the charge in the old folder above, so the
    // hook has to run and receive this row's IDCON.
    t.ws().db().exec("INSERT INTO DefCont (IDCON, DENUM) VALUES (7, 'Penalitati 2023')");
    RecordId seen;
    UpdateSchema(t.ws(), [&](Workspace&, RecordId idcon) { seen = idcon; });
    EXPECT_EQ(seen, RecordId(7));
}

TEST(UpdateSchema, OldFoldersSetTheirLetterTemplatesAsideOnce) {
    TestWorkspace t;
    CreateTables(t.ws());
    WriteFile(t.dataFolder() / "Instiintare.rtf", "old notice");
    WriteFile(t.dataFolder() / "SomTit.rtf", "old summons");
    // This file already holds the name SomTit.rtf would be moved to. A move must not overwrite it,
    // so SomTit.rtf is expected to stay where it is.
    WriteFile(t.dataFolder() / "SomTitOld.rtf", "kept from before");
    UpdateSchema(t.ws(), {});
    EXPECT_EQ(ReadFile(t.dataFolder() / "InstiintareOld.rtf"), "old notice");
    EXPECT_EQ(ReadFile(t.dataFolder() / "SomTit.rtf"), "old summons")
        << "the new name is taken: the template stays";
    EXPECT_EQ(ReadFile(t.dataFolder() / "SomTitOld.rtf"), "kept from before");
    WriteFile(t.dataFolder() / "Instiintare.rtf", "edited by the user");
    // Without the recorded version this second run would move the user's edited template aside as
    // if it were an old one.
    UpdateSchema(t.ws(), {});
    EXPECT_EQ(ReadFile(t.dataFolder() / "Instiintare.rtf"), "edited by the user")
        << "version 49 is recorded: nothing more happens to templates";
}

TEST(WeeklyPack, PacksOnTheFirstStartOfANewWeekOnly) {
    // The starts run in order on one folder, so each result depends on the week recorded by the
    // ones before. The week is the day number divided by 7 without remainder, and it turns between
    // Friday and Saturday: Saturday the 16th opens a new one, Friday the 22nd still belongs to it,
    // and Saturday the 23rd opens the next.
    struct Start {
        const char* name;
        int day;
        bool packs;
    } starts[] = {
        {"Friday 15.03.2024, first start", DayNumber(2024, 3, 15), true},
        {"Friday again", DayNumber(2024, 3, 15), false},
        {"Saturday 16.03.2024", DayNumber(2024, 3, 16), true},
        {"Saturday again", DayNumber(2024, 3, 16), false},
        {"Friday 22.03.2024", DayNumber(2024, 3, 22), false},
        {"Saturday 23.03.2024", DayNumber(2024, 3, 23), true},
    };
    TestWorkspace t;
    CreateTables(t.ws());
    t.ws().db().exec("INSERT INTO Debite (IDDEB) VALUES (1), (2), (3)");
    for (const Start& s : starts) {
        SCOPED_TRACE(s.name);
        // Only the first round deletes something; later rounds find no such row, and a pack must
        // still succeed with nothing to remove.
        t.ws().db().exec("DELETE FROM Debite WHERE IDDEB = 1");
        t.clock().set({s.day, 8 * 3600});
        const PackReport report = WeeklyPack(t.ws());
        EXPECT_EQ(report.ran, s.packs);
        // The division comes first and drops the remainder, so the days of a week share one
        // number. Settings hold numbers times 10000, hence the factor. The value must also be
        // right after a start that packs nothing.
        EXPECT_EQ(ReadDataNumber(t.ws(), "CONST", "LASTPACK"), s.day / 7 * 10000);
        if (s.packs) {
            // A table without deleted records is reported as packed too, so the count is always
            // the full nine.
            EXPECT_EQ(report.packed.size(), 9u);
            EXPECT_TRUE(report.problems.empty());
        }
    }
    // Read from the file itself: three records went in, one was deleted, and packing leaves two.
    EXPECT_EQ(DbfTable(t.dataFolder() / "Debite.dbf").size(), 2u);
}

TEST(WeeklyPack, ADamagedTableIsReportedAndKeptAndTheRestArePacked) {
    TestWorkspace t;
    CreateTables(t.ws());
    t.ws().db().exec("INSERT INTO Abonat (IDAB) VALUES (1), (2)");
    t.ws().db().exec("DELETE FROM Abonat WHERE IDAB = 1");
    t.ws().db().exec("INSERT INTO Debite (IDDEB) VALUES (1), (2), (3)");
    t.ws().db().exec("DELETE FROM Debite WHERE IDDEB = 2");
    // A header that lost the count of the last two records (a writer's update went missing).
    const auto debite = t.dataFolder() / "Debite.dbf";
    std::string bytes = ReadFile(debite);
    // The record count is a little-endian 32-bit number at offset 4 of the header. It was 3, since
    // a deleted record stays in the file until it is packed, so changing the lowest byte alone
    // makes it 1.
    bytes[4] = 1;
    WriteFile(debite, bytes);
    const PackReport report = WeeklyPack(t.ws());
    ASSERT_EQ(report.problems.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix.
    EXPECT_EQ(report.problems[0].rfind("Debite: ", 0), 0u) << report.problems[0];
    EXPECT_NE(report.problems[0].find("the header says 1 records, the file holds 3"),
              std::string::npos)
        << report.problems[0];
    EXPECT_EQ(report.packed.size(), 8u);
    // Packing by the header's count would keep one record and lose the others for good.
    EXPECT_EQ(ReadFile(debite), bytes) << "a damaged table is never packed";
    EXPECT_EQ(DbfTable(t.dataFolder() / "Abonat.dbf").size(), 1u);
    // A table that fails is therefore not tried again at each start of the same week, but only
    // once a new week begins.
    EXPECT_FALSE(WeeklyPack(t.ws()).ran) << "the week was recorded before packing";
}

TEST(ClearIndexFlag, ClearsTheFlagAndRemovesTheIndexFile) {
    TestWorkspace t;
    CreateTables(t.ws());
    const auto table = t.dataFolder() / "Abonat.dbf";
    std::string bytes = ReadFile(table);
    // Byte 28 of a dBASE header tells that the table has a production index, an .mdx file of the
    // same name. Flag and file have to go together, as a set flag without its file can stop other
    // programs from opening the table.
    bytes[28] = 1;
    WriteFile(table, bytes);
    WriteFile(t.dataFolder() / "ABONAT.MDX", "index");
    ClearIndexFlag(table);
    EXPECT_EQ(ReadFile(table)[28], 0);
    EXPECT_FALSE(std::filesystem::exists(t.dataFolder() / "ABONAT.MDX"));
    // A missing table is accepted quietly, and the call must not create it.
    ClearIndexFlag(t.dataFolder() / "Nowhere.dbf");
    EXPECT_FALSE(std::filesystem::exists(t.dataFolder() / "Nowhere.dbf"));
}

} // namespace
} // namespace brendok
