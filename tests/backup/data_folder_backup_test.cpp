// Saving the data folder and restoring it: what goes into an archive, the archive put in place
// only once it reads back, the restore that leaves the folder as it was when the archive does
// not unpack whole, and the restore interrupted at each of its file changes.
#include "backup/archive_format.h"
#include "backup/archive_reader.h"
#include "backup/archive_writer.h"
#include "backup/data_folder_backup.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "support/archive_tool.h"
#include "support/change_hook.h"
#include "support/crash_harness.h"
#include "support/program_folder.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <optional>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

void AddSubscriber(Workspace& ws, int idab, const std::string& name) {
    ws.db().exec("INSERT INTO Abonat (IDAB, NUME, DATAIN) VALUES (?, ?, ?)",
                 {idab, name, DayNumber(2024, 1, 1)});
}

// The count comes back as text with a semicolon closing the row: "2;" for the fixture's two
// subscribers, "3;" once a third is added. That is why the tests look for the character 3 in it.
std::string Subscribers(Workspace& ws) {
    return test::Rows(ws.db(), "SELECT COUNT(*) FROM Abonat");
}

// name -> bytes of every file of a folder
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keyed by the bare file name with its letter case kept, so Abonat.dbf and ABONAT.DBF would be
    // two entries. Subfolders are not entered. Comparing two of these maps compares names and
    // bytes together, which is how the tests show that a folder was left alone.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.is_regular_file())
            files[e.path().filename().string()] = ReadFile(e.path());
    }
    return files;
}

std::set<std::string> Names(const std::vector<fs::path>& files) {
    std::set<std::string> names;
    for (const fs::path& file : files)
        names.insert(file.filename().string());
    return names;
}

// Unpacks with a tool run as a process of its own, so an archive is not judged by the reader that
// belongs to the code under test. The status is checked with EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value. Files already in `into` would be counted as
// members, so pass a folder not used before.
std::map<std::string, std::string> PythonExtract(const fs::path& archive, const fs::path& into) {
    fs::create_directories(into);
    const test::ProcessResult r = test::RunArchiveTool({"read", archive.string(), into.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    return Contents(into);
}

class DataFolderBackup : public ::testing::Test {
protected:
    // Runs before each test on a new `t` and `out`, so no test sees another's changes. The full
    // set of tables matters beyond the inserts: a restore refuses an archive that lacks one of
    // them.
    void SetUp() override {
        CreateTables(t.ws());
        AddSubscriber(t.ws(), 1, "POP ION");
        AddSubscriber(t.ws(), 2, "ŞTEFAN ANA");
    }
    test::TestWorkspace t;
    TempFolder out;
};

TEST_F(DataFolderBackup, AnArchiveHoldsTheDataButNotIndexesEmptyFilesOrTheEnginesOwnFiles) {
    WriteFile(t.dataFolder() / "Abonat.mdx", "index");
    WriteFile(t.dataFolder() / "Gol.dbf", "");
    WriteFile(t.dataFolder() / "Nota.txt", "nota");
    // If the save walked into subfolders and stored files by bare name, this one would turn up as
    // x.txt.
    fs::create_directory(t.dataFolder() / "Sub");
    WriteFile(t.dataFolder() / "Sub" / "x.txt", "x");
    // An older program's table marked as having a production index.
    std::string abonat = ReadFile(t.dataFolder() / "Abonat.dbf");
    // Byte 28 of a dBASE table header is the flag for a production .mdx index. The archive leaves
    // the .mdx out, so a table restored with the flag still at 1 would announce an index that is
    // not there.
    abonat[28] = 1;
    WriteFile(t.dataFolder() / "Abonat.dbf", abonat);

    ASSERT_EQ(SaveArchive(t.paths(), out / "s.bdk"), SaveResult::Saved);
    const auto members = PythonExtract(out / "s.bdk", out / "py");
    EXPECT_EQ(members.count("Abonat.mdx"), 0u);
    EXPECT_EQ(members.count("Gol.dbf"), 0u);
    EXPECT_EQ(members.count("x.txt"), 0u);
    EXPECT_EQ(members.count("Brendok.lck") + members.count("Brendok.chg"), 0u);
    EXPECT_EQ(members.at("Nota.txt"), "nota");
    EXPECT_EQ(members.at("Abonat.dbf")[28], 0);
    // Clearing the same byte in the expected text and comparing the whole table shows that the
    // flag is the one byte the save changed.
    abonat[28] = 0;
    EXPECT_EQ(members.at("Abonat.dbf"), abonat);
    EXPECT_TRUE(members.count("Brendok.set") == 1 || !fs::exists(t.dataFolder() / "Brendok.set"));
    // The staging copy is gone, the data folder untouched.
    EXPECT_TRUE(fs::is_empty(t.paths().tempFolder) ||
                !fs::exists(t.paths().tempFolder / "SaveRA0"));
    EXPECT_EQ(ReadFile(t.dataFolder() / "Abonat.mdx"), "index");
}

// A new settings file on its way in is a writer's working file: never data to keep.
TEST_F(DataFolderBackup, TheFilesToSaveLeaveOutASettingsFileOnItsWayIn) {
    // The listing taken beforehand is the yardstick, so the test needs no fixed list of the files
    // the engine creates. One added name is in capitals, so the rule must hold whatever the letter
    // case.
    const std::set<std::string> before = Names(DataFolderFiles(t.dataFolder()));
    WriteFile(t.dataFolder() / "Brendok.set.tmp0123456789abcdef", "[CONST]\r\n");
    WriteFile(t.dataFolder() / "BRENDOK.SET.TMPFEDCBA9876543210", "[CONST]\r\n");
    EXPECT_EQ(Names(DataFolderFiles(t.dataFolder())), before);
}

// The third subscriber and Extra.txt are added after the save, so three things can be told apart
// afterwards: archived bytes back in the data folder, replaced bytes in DataBAK, and a file
// unknown to the archive left where it was.
TEST_F(DataFolderBackup, ARestorePutsTheArchivedFilesBackByteForByte) {
    ASSERT_EQ(SaveArchive(t.paths(), out / "s.bdk"), SaveResult::Saved);
    const auto archived = PythonExtract(out / "s.bdk", out / "py");
    AddSubscriber(t.ws(), 3, "NOU");
    WriteFile(t.dataFolder() / "Extra.txt", "extra");
    const std::string changedAbonat = ReadFile(t.dataFolder() / "Abonat.dbf");

    const RestoreReport report = RestoreArchive(t.paths(), out / "s.bdk");
    ASSERT_EQ(report.result, RestoreResult::Restored) << report.problem;
    auto now = Contents(t.dataFolder());
    for (const auto& [name, bytes] : archived)
        EXPECT_EQ(now.at(name), bytes) << name;
    // A file the archive does not carry is no part of what it replaces.
    EXPECT_EQ(now.at("Extra.txt"), "extra");
    // What was replaced waits in DataBAK.
    const fs::path kept = t.paths().programFolder / "DataBAK";
    EXPECT_EQ(ReadFile(kept / "Abonat.dbf"), changedAbonat);
    EXPECT_FALSE(fs::exists(kept / "Extra.txt"));
    // The open connection reads the restored tables, and so does a new one.
    const std::string seen = Subscribers(t.ws());
    // The archive was saved with two subscribers. A 3 here would mean that the open connection
    // still answers from the replaced table or from rows it kept in memory.
    EXPECT_EQ(seen.find("3"), std::string::npos) << seen;
    EXPECT_EQ(Subscribers(t.reopen()), seen);
}

TEST_F(DataFolderBackup, ARestoreFromADamagedArchiveTouchesNothing) {
    ASSERT_EQ(SaveArchive(t.paths(), out / "s.bdk"), SaveResult::Saved);
    std::string bytes = ReadFile(out / "s.bdk");
    // Without its last 10 bytes the archive is no longer whole. The subscriber added below makes
    // the present data differ from the archived data, so a restore that went ahead even in part
    // would show in the bytes or in the count.
    bytes.resize(bytes.size() - 10);
    WriteFile(out / "cut.bdk", bytes);
    AddSubscriber(t.ws(), 3, "NOU");
    const auto before = Contents(t.dataFolder());

    const RestoreReport report = RestoreArchive(t.paths(), out / "cut.bdk");
    EXPECT_EQ(report.result, RestoreResult::Failed);
    EXPECT_FALSE(report.problem.empty());
    EXPECT_EQ(Contents(t.dataFolder()), before);
    EXPECT_FALSE(fs::exists(t.paths().programFolder / "DataBAK"));
    EXPECT_NE(Subscribers(t.ws()).find("3"), std::string::npos) << Subscribers(t.ws());
}

TEST_F(DataFolderBackup, AFailedSaveKeepsTheOldArchiveAndLeavesNoTemporaryFile) {
    WriteFile(out / "s.bdk", "the old archive");
    int writes = 0;
    {
        // Throws at the first write to a file directly in the archive's folder. The order of the
        // && chain matters: `++writes` runs only for a write whose parent is that folder, so
        // writes to the staging copy are neither counted nor stopped.
        const test::ChangeHook hook([&](FileChange change, const fs::path& path) {
            if (change == FileChange::Write && path.parent_path() == out.path() && ++writes == 1)
                throw StoreError("disk full", StoreErrorKind::DiskFull);
        });
        EXPECT_THROW(SaveArchive(t.paths(), out / "s.bdk"), StoreError);
    }
    // One write means that the fault really fired and that the save did not write there again
    // after it. The hook ended with the block above, so the next save runs without the fault.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(ReadFile(out / "s.bdk"), "the old archive");
    EXPECT_EQ(Contents(out.path()).size(), 1u);
    // Saving again over it, without the fault, replaces it.
    ASSERT_EQ(SaveArchive(t.paths(), out / "s.bdk"), SaveResult::Saved);
    EXPECT_TRUE(VerifyArchive(out / "s.bdk").complete);
}

TEST_F(DataFolderBackup, ASaveLeavesAnotherProcesssStagingCopyAlone) {
    // What another process staged under the first name: no leftover of ours to clear.
    fs::create_directories(t.paths().tempFolder / "SaveRA0");
    WriteFile(t.paths().tempFolder / "SaveRA0" / "Abonat.dbf", "someone else's copy");
    ASSERT_EQ(SaveArchive(t.paths(), out / "s.bdk"), SaveResult::Saved);
    EXPECT_EQ(ReadFile(t.paths().tempFolder / "SaveRA0" / "Abonat.dbf"), "someone else's copy");
    const auto members = PythonExtract(out / "s.bdk", out / "py");
    for (const std::string& table : TableList())
        EXPECT_EQ(members.count(table + ".dbf"), 1u) << table;
    EXPECT_EQ(members.at("Abonat.dbf"), ReadFile(t.dataFolder() / "Abonat.dbf"));
}

// An archive written by the archive writer from the data folder's files, each under the name
// `rename` gives it (empty: left out).
fs::path ArchiveOf(const test::TestWorkspace& t, const TempFolder& out,
                   const std::function<std::string(const std::string&)>& rename) {
    const fs::path staged = out / "staged";
    fs::create_directories(staged);
    std::vector<fs::path> files;
    for (const fs::path& file : DataFolderFiles(t.dataFolder())) {
        const std::string name = rename(file.filename().string());
        if (name.empty())
            continue;
        // The copy gives the member its new name. copy_file throws if the target exists, so
        // `rename` must not give two files one name, and the staged folder has to be removed below
        // for a second call with the same `out`, as in the loop of the next test.
        fs::copy_file(file, staged / name);
        files.push_back(staged / name);
    }
    WriteArchiveFile(files, out / "hand.bdk");
    fs::remove_all(staged);
    return out / "hand.bdk";
}

TEST_F(DataFolderBackup, AnArchiveLackingATableRestoresNothing) {
    const struct {
        std::vector<std::string> left;
        const char* said;
    } kCases[] = {
        {{"Urmarire.dbf"}, "Salvarea nu este completa: lipseste tabela Urmarire."},
        {{"Log.dbf", "Abonat.dbf"}, "Salvarea nu este completa: lipsesc tabelele Abonat, Log."},
    };
    for (const auto& c : kCases) {
        const fs::path archive = ArchiveOf(t, out, [&](const std::string& name) {
            return std::find(c.left.begin(), c.left.end(), name) != c.left.end() ? "" : name;
        });
        // The archive is whole as a file, so the refusal that follows is about the missing tables
        // and not about damage.
        ASSERT_TRUE(VerifyArchive(archive).complete);
        const auto before = Contents(t.dataFolder());
        const RestoreReport report = RestoreArchive(t.paths(), archive);
        EXPECT_EQ(report.result, RestoreResult::Failed) << c.said;
        EXPECT_EQ(report.problem, c.said);
        EXPECT_EQ(Contents(t.dataFolder()), before);
        EXPECT_FALSE(fs::exists(t.paths().programFolder / "DataBAK"));
    }
}

TEST_F(DataFolderBackup, ARestoreKeepsTablesTheArchiveDoesNotCarry) {
    // The archive spells one table in capitals, as a Windows copy may.
    const fs::path archive = ArchiveOf(
        t, out, [](const std::string& name) { return name == "Abonat.dbf" ? "ABONAT.DBF" : name; });
    const std::string archivedAbonat = ReadFile(t.dataFolder() / "Abonat.dbf");
    AddSubscriber(t.ws(), 3, "NOU");
    // A table of the folder that the archive does not have.
    fs::copy_file(t.dataFolder() / "Abonat.dbf", t.dataFolder() / "Registru.dbf");
    const std::string registru = ReadFile(t.dataFolder() / "Registru.dbf");

    const RestoreReport report = RestoreArchive(t.paths(), archive);
    ASSERT_EQ(report.result, RestoreResult::Restored) << report.problem;
    const auto now = Contents(t.dataFolder());
    EXPECT_EQ(now.at("Registru.dbf"), registru);
    // Under the folder's own spelling, where open connections look for it.
    EXPECT_EQ(now.at("Abonat.dbf"), archivedAbonat);
    // Where file names differ by letter case, a restore under the archive's spelling would leave
    // the old Abonat.dbf beside ABONAT.DBF, and open connections would go on reading the old one.
    EXPECT_EQ(now.count("ABONAT.DBF"), 0u) << "two files for one table";
    for (const std::string& table : TableList())
        EXPECT_TRUE(FindFileNoCase(t.dataFolder(), table + ".dbf")) << table;
    const std::string seen = Subscribers(t.ws());
    EXPECT_EQ(seen.find("3"), std::string::npos) << seen;
    EXPECT_EQ(Subscribers(t.reopen()), seen);
}

TEST(DataFolderBackupFolders, AnEmptyDataFolderHasNothingToSave) {
    test::TestWorkspace t;
    TempFolder out;
    EXPECT_EQ(SaveArchive(t.paths(), out / "s.bdk"), SaveResult::NothingToSave);
    EXPECT_FALSE(fs::exists(out / "s.bdk"));
}

TEST(DataFolderBackupFolders, ExitBackupsOfOneDayAreNumberedFromZero) {
    TempFolder dir;
    const int day = DayNumber(2024, 7, 15);
    EXPECT_EQ(ExitBackupTarget(dir.path(), day).filename(), "20240715_0.bdk");
    // Asking for the target does not take the number: this second call still gets 20240715_0, and
    // it is the file written there that moves the next answer on to 20240715_1.
    WriteFile(ExitBackupTarget(dir.path(), day), "x");
    EXPECT_EQ(ExitBackupTarget(dir.path(), day).filename(), "20240715_1.bdk");
    EXPECT_TRUE(IsBackupArchive("a/B.BDK"));
    EXPECT_FALSE(IsBackupArchive("a/b.rg3"));
}

TEST(DataFolderBackupFolders, AnOpenedArchiveGetsAFolderOfItsOwn) {
    TempFolder dir;
    // An older version's folder, and the folder of a run that died with its archive open.
    fs::create_directories(dir / "SAV0" / "Data");
    WriteFile(dir / "SAV0" / "Data" / "Abonat.dbf", "older");
    fs::create_directories(dir / "SAV-pc2-77-aa" / "Data");
    // The lock file exists but nobody holds it, so the folder counts as a leftover and is cleared.
    // SAV0, without a lock file and without the SAV- prefix, must stay.
    WriteFile(dir / "SAV-pc2-77-aa" / kOwnerLockFile, "");
    std::optional<PrivateWorkFolder> first = MakeSaveFolder(dir.path());
    std::optional<PrivateWorkFolder> second = MakeSaveFolder(dir.path());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(first->path().parent_path(), dir.path());
    EXPECT_EQ(first->path().filename().string().rfind("SAV-", 0), 0u);
    EXPECT_EQ(ReadFile(dir / "SAV0" / "Data" / "Abonat.dbf"), "older");
    EXPECT_FALSE(fs::exists(dir / "SAV-pc2-77-aa"));
    // Copied out first, because reset() destroys the object that holds the path. Its folder goes
    // with it, while the second one stays.
    const fs::path made = first->path();
    first.reset();
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::exists(second->path()));
    WriteFile(dir / "file", "x");
    // The parent is a regular file, so no folder can be made in it: the answer is an empty
    // optional, not an exception.
    EXPECT_FALSE(MakeSaveFolder(dir / "file"));
}

// ---- A restore interrupted at each of its file changes ----

TEST(RestoreCrash, EveryInterruptionLeavesTheTablesBeforeOrAfter) {
    const FixedClock clock(LocalTime{DayNumber(2024, 3, 15), 11 * 3600});
    TempFolder archiveFolder;
    const fs::path archive = archiveFolder / "earlier.bdk";
    test::ProgramFolder earlier;
    {
        const auto ws = earlier.open(clock);
        CreateTables(*ws);
        AddSubscriber(*ws, 1, "POP ION");
    }
    ASSERT_EQ(SaveArchive(earlier.paths(), archive), SaveResult::Saved);
    test::ProgramFolder prepared;
    {
        const auto ws = prepared.open(clock);
        CreateTables(*ws);
        AddSubscriber(*ws, 1, "POP ION");
        AddSubscriber(*ws, 2, "ŞTEFAN ANA");
        // The debit belongs to subscriber 2, who is not in the archive. Before the restore there
        // are two subscribers and this debit, afterwards one subscriber and no debit; a stop that
        // left the archived Abonat beside the old Debite would show as a debit of nobody.
        ws->db().exec("INSERT INTO Debite (IDDEB, IDAB, RATA, SOLD) VALUES (1, 2, 10, 10)");
    }
    test::CrashHarness harness(prepared, clock, [&](Workspace& ws) {
        // RestoreArchive tells of a failure in its result, so the lambda turns any other result
        // into an exception; otherwise the harness would take a failed restore for a finished one.
        const RestoreReport report = RestoreArchive(ws.paths(), archive);
        if (report.result != RestoreResult::Restored)
            throw StoreError("restore failed: " + report.problem);
    });
    ASSERT_EQ(harness.selfCheck(), "");
    const test::CrashReport report = harness.run();
    // With no changes seen there would be nothing to interrupt, and the empty list of failures
    // below would pass for success.
    EXPECT_GT(report.changes, 0);
    for (const test::Interrupted& i : report.failures) {
        std::string findings;
        for (const std::string& f : i.findings)
            findings += "\n    " + f;
        ADD_FAILURE() << (i.how == test::Interruption::PowerCut ? "power cut" : "I/O error")
                      << " at change " << i.change << " of " << report.changes << ":" << findings;
    }
}

} // namespace
} // namespace brendok
