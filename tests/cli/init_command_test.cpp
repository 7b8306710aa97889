/*
 * Runs the init command on old, settled and damaged data folders and checks its report and the
 * table files. The report shows the order of the work: missing tables, schema changes, packing,
 * then counters. Packing is done once a week and only when nobody else has the folder open, so the
 * days passed to the command and the lifetime of each Database object decide what a test sees. A
 * damaged table is reported while init still ends with 0, and its file and counter are left as
 * they were.
 */
#include "engine/database.h"
#include "engine/dbf_table.h"
#include "store/schema.h"
#include "support/old_folder.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::RunCli;

// Compares the whole report of the first run, so a step that is added, dropped or moved must be
// changed here too. DefCont and Abonat are not among the created tables because the old folder
// already has them; they only gain columns. A counter shows the next free number: 301 for the 300
// subscribers, and 1 for tables just created.
TEST(InitCommand, BringsAnOldFolderUpToDateAndSaysWhatItDid) {
    test::TempFolder root;
    const auto data = root / "Data";
    std::filesystem::create_directories(data);
    test::WriteOldFolder(data);
    // The machine settings of the run go to a folder of the test's own.
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    const test::CliResult first = RunCli({"init", data.string(), "--today", "2024-03-16"});
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out, "created table Log\n"
                         "created table AbOm\n"
                         "created table Debite\n"
                         "created table Chitante\n"
                         "created table DetChit\n"
                         "created table DebiteArh\n"
                         "created table Urmarire\n"
                         "history: 0 old rows deleted\n"
                         "schema: added PRETFIX to DefCont\n"
                         "schema: added NRCON and DATACON to Abonat\n"
                         "schema: added TIPPF to Abonat\n"
                         // A folder older than the current templates that has none gets the
                         // current ones, and no copies of them set aside as old.
                         "schema: wrote template ModelChitanta.xlsx\n"
                         "schema: wrote template Instiintare.rtf\n"
                         "schema: wrote template SomTit.rtf\n"
                         "schema: added OBS2 to Abonat\n"
                         "schema: version 49\n"
                         "pack: packed DefCont\n"
                         "pack: packed Abonat\n"
                         "pack: packed AbOm\n"
                         "pack: packed Debite\n"
                         "pack: packed Chitante\n"
                         "pack: packed DetChit\n"
                         "pack: packed DebiteArh\n"
                         "pack: packed Log\n"
                         "pack: packed Urmarire\n"
                         "counter IDCON = 3\n"
                         "counter IDAB = 301\n"
                         "counter IDSERV = 1\n"
                         "counter IDDEB = 1\n"
                         "counter IDCHIT = 1\n"
                         "counter IDDCHIT = 1\n");
    // Created and upgraded tables alike must end with as many columns as the schema lists. The
    // file is found without regard to case, since the old folder has names such as ABONAT.DBF.
    for (const std::string& table : TableList()) {
        SCOPED_TRACE(table);
        auto file = FindFileNoCase(data, table + ".dbf");
        ASSERT_TRUE(file);
        EXPECT_EQ(DbfTable(*file).fields().size(), SchemaOf(table).columns.size());
    }
    EXPECT_EQ(DbfTable(data / "ABONAT.DBF").size(), 300u);
    EXPECT_FALSE(FindFileNoCase(data, "InstiintareOld.rtf"));
    EXPECT_FALSE(FindFileNoCase(data, "SomTitOld.rtf"));

    // The 17th falls in the same week as the 16th, so the second run creates nothing and does not
    // pack again.
    const test::CliResult second = RunCli({"init", data.string(), "--today", "2024-03-17"});
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out.find("created"), std::string::npos);
    EXPECT_NE(second.out.find("pack: already done in week 6481"), std::string::npos) << second.out;
    // Leaving out the folder is wrong usage, while an impossible date is an ordinary failure.
    EXPECT_EQ(RunCli({"init"}).status, 2);
    EXPECT_EQ(RunCli({"init", data.string(), "--today", "2024-02-30"}).status, 1);
}

// A settled folder with a subscriber and its debits, and the program folder above it.
class InitOnASettledFolder : public ::testing::Test {
protected:
    // Leaves the folder with three Debite records, one of them deleted, a counter of 4 and the
    // week recorded as packed. The tests rely on all of this. The checks are EXPECT because
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor.
    InitOnASettledFolder() {
        std::filesystem::create_directories(data);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // The first run creates the tables that the inserts below need and records the week of the
        // 16th as packed.
        EXPECT_EQ(Init("2024-03-16").status, 0);
        {
            // The inner block closes this Database before init runs again; left open, it would
            // count as another workstation and the counters would not be set.
            Database db(data);
            db.exec(
                "INSERT INTO Debite (IDDEB, IDAB, SOLD) VALUES (1, 7, 10), (2, 7, 20), (3, 7, 30)");
            // Deleting only marks the record. It stays in the file until the table is packed, so
            // the file still holds three records.
            db.exec("DELETE FROM Debite WHERE IDDEB = 2");
        }
        EXPECT_EQ(Init("2024-03-17").status, 0); // the same week: counters only
    }
    test::CliResult Init(const char* day) {
        return RunCli({"init", data.string(), "--today", day});
    }

    // Must stay declared before data, whose initial value is built from it.
    test::TempFolder root;
    std::filesystem::path data = root / "Data";
};

TEST_F(InitOnASettledFolder, PacksAndSetsCountersOnlyWhenNoOtherWorkstationIsWorking) {
    {
        // An open Database is enough to count as another workstation. It lasts until the end of
        // the block, through the whole busy run.
        const Database otherWorkstation(data);
        const test::CliResult busy = Init("2024-03-23"); // a new week
        ASSERT_EQ(busy.status, 0) << busy.out;
        EXPECT_NE(busy.out.find("pack: skipped, another workstation is using the data folder\n"),
                  std::string::npos)
            << busy.out;
        // Counters are left alone as well as the tables while someone else is working.
        EXPECT_EQ(busy.out.find("counter "), std::string::npos) << busy.out;
        // The deleted record is still in the file, so nothing was packed.
        EXPECT_EQ(DbfTable(data / "Debite.dbf").size(), 3u);
    }
    // The same day works now because a skipped packing does not mark the week as done; otherwise
    // the folder would wait until the next week.
    const test::CliResult alone = Init("2024-03-23"); // the week was not recorded
    ASSERT_EQ(alone.status, 0) << alone.out;
    EXPECT_NE(alone.out.find("pack: packed Debite\n"), std::string::npos) << alone.out;
    // The highest IDDEB left is 3, so the next one is 4, although only two records remain.
    EXPECT_NE(alone.out.find("counter IDDEB = 4\n"), std::string::npos) << alone.out;
    EXPECT_EQ(DbfTable(data / "Debite.dbf").size(), 2u);
}

TEST_F(InitOnASettledFolder, ADamagedTableIsNeitherPackedNorAllowedToMoveItsCounterBack) {
    std::string bytes = test::ReadFile(data / "Debite.dbf");
    // In a dbf header the record count is a four-byte number starting at offset 4, lowest byte
    // first. Changing that byte turns 3 into 1, while the records themselves stay in the file.
    bytes[4] = 1; // the header lost the count of two records
    test::WriteFile(data / "Debite.dbf", bytes);
    const test::CliResult run = Init("2024-03-23");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("pack: could not pack Debite: " + (data / "Debite.dbf").string() +
                           ": the header says 1 records, the file holds 3"),
              std::string::npos)
        << run.out;
    // Trusting the header would show only the debit with IDDEB 1 and set the counter to 2, so new
    // debits would soon repeat number 3. The value 4 set by the fixture is kept instead.
    EXPECT_NE(run.out.find("counter IDDEB = 4 (kept, Debite cannot be read: "), std::string::npos)
        << run.out;
    // The file is byte for byte as before, so the records the header no longer counts can still be
    // recovered.
    EXPECT_EQ(test::ReadFile(data / "Debite.dbf"), bytes);
    const test::CliResult totals = RunCli({"totals", data.string(), "7"});
    EXPECT_EQ(totals.status, 1) << "never a wrong figure with success: " << totals.out;
    EXPECT_NE(totals.out.find("Debite.dbf"), std::string::npos) << totals.out;
}

// Every table of a folder is opened together: one file that is no table at all must be the one
// named, with why, and must not cost the others their place.
TEST_F(InitOnASettledFolder, AFileThatIsNoTableIsNamedWithWhyAndTheOthersWorkOn) {
    // These 26 bytes are fewer than the 32 that a dbf header takes before its field list, hence
    // the truncated header in the expected reason.
    const std::string notATable = "Debite, exported as text\r\n";
    test::WriteFile(data / "Debite.dbf", notATable);
    // The same reason must appear in the packing line, the counter line and the totals error, so
    // it is built once, with the length taken from the text.
    const std::string why = (data / "Debite.dbf").string() + ": truncated header (" +
                            std::to_string(notATable.size()) + " bytes)";
    const test::CliResult run = Init("2024-03-23");
    ASSERT_EQ(run.status, 0) << run.out;
    // Abonat is packed in the same run, so one unreadable file does not stop the work on the
    // others.
    EXPECT_NE(run.out.find("pack: packed Abonat\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pack: could not pack Debite: " + why + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("counter IDDEB = 4 (kept, Debite cannot be read: " + why + ")\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(test::ReadFile(data / "Debite.dbf"), notATable);
    const test::CliResult totals = RunCli({"totals", data.string(), "7"});
    EXPECT_EQ(totals.status, 1) << totals.out;
    EXPECT_NE(totals.out.find(why), std::string::npos) << totals.out;
}

// Byte 29 of a dbf header states the code page. The marks 0x57 and 0x00 are replaced by the one
// for 1250, while 0x03 counts as a stated code page and stays.
TEST(InitCommand, TablesOfOlderVersionsAreMarkedAsCodePage1250) {
    test::TempFolder root;
    const auto data = root / "Data";
    std::filesystem::create_directories(data);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // The first run creates the tables whose marks are then overwritten.
    ASSERT_EQ(RunCli({"init", data.string(), "--today", "2024-03-16"}).status, 0);
    const std::pair<const char*, char> marks[] = {
        {"Abonat.dbf", 0x57}, {"DefCont.dbf", 0x00}, {"Log.dbf", 0x03}};
    for (const auto& [file, mark] : marks) {
        std::string bytes = test::ReadFile(data / file);
        bytes[29] = mark;
        test::WriteFile(data / file, bytes);
    }
    // Runs on the same day as before, so the marking does not wait for a new week as packing does.
    const test::CliResult run = RunCli({"init", data.string(), "--today", "2024-03-16"});
    ASSERT_EQ(run.status, 0) << run.out;
    // The two lines must follow each other in this order, DefCont first, whatever the order of the
    // marks above.
    EXPECT_NE(run.out.find("schema: marked DefCont as code page 1250\n"
                           "schema: marked Abonat as code page 1250\n"),
              std::string::npos)
        << run.out;
    // The expected value is written as a char because char may be signed: the byte would then
    // compare as -56, and never equal the integer 0xC8, which is 200.
    EXPECT_EQ(test::ReadFile(data / "Abonat.dbf")[29], '\xC8');
    EXPECT_EQ(test::ReadFile(data / "DefCont.dbf")[29], '\xC8');
    EXPECT_EQ(test::ReadFile(data / "Log.dbf")[29], 0x03) << "a stated code page is kept";
}

} // namespace
} // namespace brendok
