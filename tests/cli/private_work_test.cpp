// Working files of several brendok-cli processes at once, as of workstations sharing one
// program folder: backups taken together each hold the whole folder, prints made together each
// show their own document, a run that dies leaves a folder the next run removes while a live
// run's folder is never touched, and a user who may only read the data folder still gets
// reports and backups.
#include "backup/archive_writer.h"
#include "backup/data_folder_backup.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "support/child_process.h"
#include "support/shared_data_folder.h"
#include "support/temp_folder.h"
#include "support/xlsx_fixture.h"
#include "text/ascii_case.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::ProcessResult;
using test::SharedDataFolder;
using CommandLine = std::vector<std::string>;

// Starts the command line program as child processes on a shared data folder and judges them by
// exit status, printed text and the files they leave. StateOf reduces a folder to row counts and
// sums, with Number turning a missing row or a NULL into 0. RestoredState gets the same summary
// out of an archive by way of verify and restore, so a backup and its source compare with ==.
// Prints are told apart by the subscriber name in their first sheet. Backup and Receipt only build
// command lines; the caller decides which run together and under which environment.
std::int64_t Number(Database& db, const std::string& sql) {
    Statement s = db.prepare(sql);
    return s.step() && !s.isNull(0) ? s.integer(0) : 0;
}

// What a data folder holds, as far as the checks need: the rows of each table, the debt left
// and the amount collected, and whether every document's lines add up to it.
struct FolderState {
    // Filled only when no table is missing. On an incomplete folder the map stays empty and
    // rows.at() throws, so missingTables has to be checked first.
    std::map<std::string, std::int64_t> rows;
    // Money is kept in whole cents, so that states compare exactly and sums carry no floating
    // point remainder.
    std::int64_t owedCents = 0;
    std::int64_t paidCents = 0;
    std::int64_t unbalancedDocuments = 0;
    std::int64_t documentHistory = 0; // history rows of collections
    // Each missing name is followed by a space. When this is not empty, the other fields still
    // hold their defaults.
    std::string missingTables;

    // Two folders lacking the same tables also compare equal, so a test relying on == should first
    // make sure that one side is complete.
    bool operator==(const FolderState&) const = default;
};

FolderState StateOf(const fs::path& dataFolder) {
    FolderState state;
    for (const std::string& table : TableList())
        if (!FindFileNoCase(dataFolder, table + ".dbf"))
            state.missingTables += table + " ";
    // Stops before the database is opened, since the queries below count rows in each table of the
    // list.
    if (!state.missingTables.empty())
        return state;
    Database db(dataFolder);
    for (const std::string& table : TableList())
        state.rows[table] = Number(db, "SELECT COUNT(*) FROM " + table);
    // ROUND has to come before CAST, which cuts off decimals: 0.29 * 100 is 28.999999999999996 in
    // binary floating point and would become 28 cents instead of 29.
    state.owedCents = Number(db, "SELECT CAST(ROUND(SUM(SOLD) * 100) AS INTEGER) FROM Debite");
    state.paidCents =
        Number(db, "SELECT CAST(IFNULL(ROUND(SUM(INCASAT) * 100), 0) AS INTEGER) FROM Chitante");
    // Both sides are rounded to cents before they are compared. A document of 40 with one line of
    // 40 gives 4000 on each side and is not counted; one without lines is compared with 0, so it
    // counts as unbalanced unless its own amount is 0.
    state.unbalancedDocuments =
        Number(db, "SELECT COUNT(*) FROM Chitante c WHERE ROUND(c.INCASAT * 100) <> (SELECT "
                   "IFNULL(ROUND(SUM(l.RESTANTA + l.PENAL + l.CURENT) * 100), 0) FROM DetChit l "
                   "WHERE l.IDCHIT = c.IDCHIT)");
    state.documentHistory = Number(db, "SELECT COUNT(*) FROM Log WHERE ACTIUNE LIKE 'Eliberat %'");
    return state;
}

// Puts the program name in front of the arguments itself, so it must not be given what Backup or
// Receipt return, which already begin with it.
ProcessResult RunCliWith(const CommandLine& args, const std::vector<std::string>& environment) {
    CommandLine argv = {BRENDOK_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv, environment).wait();
}

// The archive checked by `verify`, restored by `restore` into a fresh data folder, and what
// that folder then holds.
FolderState RestoredState(const fs::path& archive, const std::vector<std::string>& environment) {
    // The checks here are EXPECT because ASSERT returns without a value and cannot be used in a
    // function that returns one. After a failed verify the restore is still tried, and both
    // outputs are reported.
    const ProcessResult verified = RunCliWith({"verify", archive.string()}, environment);
    EXPECT_EQ(verified.status, 0) << archive << ": " << verified.out;
    test::TempFolder fresh;
    // The target starts as an empty directory, so whatever StateOf finds there came out of the
    // archive.
    fs::create_directories(fresh / "Data");
    const ProcessResult restored =
        RunCliWith({"restore", (fresh / "Data").string(), archive.string()}, environment);
    EXPECT_EQ(restored.status, 0) << archive << ": " << restored.out;
    return StateOf(fresh / "Data");
}

CommandLine Backup(const SharedDataFolder& folder, const fs::path& archive) {
    return {BRENDOK_CLI, "backup", folder.dataFolder().string(), archive.string()};
}

fs::path TempBeside(const SharedDataFolder& folder) {
    return folder.dataFolder().parent_path() / "Temp";
}

TEST(PrivateWork, BackupsTakenTogetherEachHoldTheWholeFolder) {
    SharedDataFolder folder;
    const FolderState before = StateOf(folder.dataFolder());
    // Without this, a source folder and its restored copies that all lacked a table would pass as
    // equal.
    ASSERT_EQ(before.missingTables, "");
    test::TempFolder archives;
    std::vector<fs::path> written;
    // Whether two runs really overlap is a matter of timing, so the pair is started six times,
    // which leaves twelve archives to check.
    for (int round = 0; round < 6; ++round) {
        const fs::path a = archives / ("a" + std::to_string(round) + ".bdk");
        const fs::path b = archives / ("b" + std::to_string(round) + ".bdk");
        const auto results =
            test::RunAtOnce({Backup(folder, a), Backup(folder, b)}, folder.environment());
        for (const ProcessResult& r : results)
            ASSERT_EQ(r.status, 0) << r.out;
        written.insert(written.end(), {a, b});
    }
    for (const fs::path& archive : written)
        EXPECT_EQ(RestoredState(archive, folder.environment()), before) << archive;
    EXPECT_FALSE(fs::exists(TempBeside(folder))) << "working folders left behind";
}

TEST(PrivateWork, BackupsTakenTogetherBesideCollectionsEachHoldOneCommittedState) {
    SharedDataFolder folder;
    const FolderState before = StateOf(folder.dataFolder());
    test::TempFolder archives;
    std::vector<fs::path> written;
    {
        // A jthread joins when it is destroyed, so the end of this block waits for all
        // collections. The archives are restored only after that, while the backups below are
        // taken with the collections still going on.
        std::vector<std::jthread> stations;
        // The first numbers passed to collect are 1 to 8, 11 to 18 and 21 to 28, so no two threads
        // share one; the second runs through 10, 11 and 12. The lambda takes w by value because
        // the loop changes it while the threads run.
        for (int w = 0; w < 3; ++w)
            stations.emplace_back([&, w] {
                for (int j = 0; j < 8; ++j)
                    ChildProcess(folder.collect(10 * w + j + 1, 10 + j % 3), folder.environment())
                        .wait();
            });
        for (int round = 0; round < 3; ++round) {
            const fs::path a = archives / ("a" + std::to_string(round) + ".bdk");
            const fs::path b = archives / ("b" + std::to_string(round) + ".bdk");
            for (const ProcessResult& r :
                 test::RunAtOnce({Backup(folder, a), Backup(folder, b)}, folder.environment()))
                EXPECT_EQ(r.status, 0) << r.out;
            written.insert(written.end(), {a, b});
        }
    }
    for (const fs::path& archive : written) {
        const FolderState state = RestoredState(archive, folder.environment());
        // Must end the test on failure, as rows.at() below would throw on the empty map of an
        // incomplete folder.
        ASSERT_EQ(state.missingTables, "") << archive;
        EXPECT_EQ(state.unbalancedDocuments, 0) << archive;
        // A collection moves money from SOLD to INCASAT: taking 10 lowers the debt by 1000 cents
        // and raises the collected sum by 1000. The total therefore stays the same however many
        // collections the backup caught, and a backup that mixed two moments would break it. The
        // right side leaves out before.paidCents, so the folder has to start with nothing
        // collected.
        EXPECT_EQ(state.owedCents + state.paidCents, before.owedCents) << archive;
        EXPECT_EQ(state.documentHistory, state.rows.at("Chitante"))
            << archive << ": a history row for each document";
        // Collections add no rows to these tables, so their counts must equal those taken at the
        // start.
        for (const char* table : {"DefCont", "Abonat", "AbOm", "Urmarire"})
            EXPECT_EQ(state.rows.at(table), before.rows.at(table)) << archive << " " << table;
    }
}

// An archive of the data folder's files as the archive writer writes it, under the names
// `rename` gives them (empty: left out).
fs::path ArchiveOf(const fs::path& dataFolder, const fs::path& into,
                   const std::function<std::string(const std::string&)>& rename) {
    // Files are copied under their new names first, because WriteArchiveFile is given only paths
    // and no separate names. The data folder itself is only read.
    fs::create_directories(into / "staged");
    std::vector<fs::path> files;
    for (const fs::path& file : DataFolderFiles(dataFolder)) {
        const std::string name = rename(file.filename().string());
        if (!name.empty()) {
            // copy_file throws when the target exists, so rename must not give two files the same
            // name.
            fs::copy_file(file, into / "staged" / name);
            files.push_back(into / "staged" / name);
        }
    }
    WriteArchiveFile(files, into / "copie.bdk");
    return into / "copie.bdk";
}

TEST(PrivateWork, AnArchiveLackingATableIsRefusedByVerifyAndRestore) {
    SharedDataFolder folder;
    test::TempFolder work;
    const fs::path lacking = ArchiveOf(folder.dataFolder(), work / "lacking", [](const auto& n) {
        return n == "Urmarire.dbf" ? std::string() : n;
    });
    const ProcessResult verified = RunCliWith({"verify", lacking.string()}, folder.environment());
    EXPECT_EQ(verified.status, 1) << verified.out;
    EXPECT_NE(verified.out.find("Salvarea nu este completa: lipseste tabela Urmarire."),
              std::string::npos)
        << verified.out;
    // The tables that are present are still listed, each name followed by a tab, although the
    // archive as a whole is refused.
    EXPECT_NE(verified.out.find("Abonat.dbf\t"), std::string::npos) << verified.out;

    // Taken from the very folder the restore is aimed at, so the comparison afterwards fails if a
    // table has gone or a count or sum has changed.
    const FolderState before = StateOf(folder.dataFolder());
    const ProcessResult restored = RunCliWith(
        {"restore", folder.dataFolder().string(), lacking.string()}, folder.environment());
    EXPECT_EQ(restored.status, 1) << restored.out;
    EXPECT_NE(restored.out.find("nothing was changed: Salvarea nu este completa: lipseste "
                                "tabela Urmarire."),
              std::string::npos)
        << restored.out;
    EXPECT_EQ(StateOf(folder.dataFolder()), before);

    // Tables are matched without regard to letter case, as a Windows copy may spell them.
    const fs::path capitals = ArchiveOf(folder.dataFolder(), work / "capitals",
                                        [](const std::string& n) { return UpperAscii(n); });
    const ProcessResult upper = RunCliWith({"verify", capitals.string()}, folder.environment());
    EXPECT_EQ(upper.status, 0) << upper.out;
}

// ---- Prints ----

// Receipts 1 and 2, of subscribers 1 and 2 (ABONAT 1, ABONAT 2), in the shared folder.
void AddReceipts(const SharedDataFolder& folder) {
    WriteMissingTemplates(folder.dataFolder());
    const auto ws = folder.open();
    // One id serves as receipt, subscriber and line number, and the document numbers become 101
    // and 102. The single line of 40 equals the receipt's amount, so each document adds up.
    for (int id : {1, 2}) {
        ws->db().exec("INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCNR, DOCDATA, NUME, "
                      "INCASAT, PLATIT) VALUES (?, ?, '', 'CHITANTA', ?, ?, ?, 40, 0)",
                      {id, id, 100 + id, DayNumber(2024, 3, 15), "ABONAT " + std::to_string(id)});
        ws->db().exec("INSERT INTO DetChit (IDDCHIT, IDCHIT, IDAB, DENUM, CURENT) VALUES "
                      "(?, ?, ?, 'Salubrizare', 40)",
                      {id, id, id});
    }
}

CommandLine Receipt(const SharedDataFolder& folder, int idchit, const fs::path& out,
                    bool pdf = false) {
    CommandLine args = {
        BRENDOK_CLI, "document",  "receipt", folder.dataFolder().string(), std::to_string(idchit),
        "--out",     out.string()};
    if (pdf)
        args.push_back("--pdf");
    return args;
}

// Whose receipt a produced workbook is: "1", "2", or what it holds when it is neither or both.
std::string SubscriberOf(const fs::path& workbook) {
    const std::string sheet = test::ReadPart(workbook, "xl/worksheets/sheet1.xml");
    // The "<" that ends the cell's text belongs to the search: without it "ABONAT 1" would also be
    // found in "ABONAT 10".
    const bool one = sheet.find("ABONAT 1<") != std::string::npos;
    const bool two = sheet.find("ABONAT 2<") != std::string::npos;
    return one && !two ? "1" : two && !one ? "2" : "neither or both";
}

TEST(PrivateWork, ReceiptsPrintedTogetherEachShowTheirOwnSubscriber) {
    SharedDataFolder folder;
    AddReceipts(folder);
    test::TempFolder out;
    int wrong = 0;
    std::string first;
    for (int pair = 0; pair < 30; ++pair) {
        const fs::path one = out / ("1-" + std::to_string(pair) + ".xlsx");
        const fs::path two = out / ("2-" + std::to_string(pair) + ".xlsx");
        const auto results = test::RunAtOnce({Receipt(folder, 1, one), Receipt(folder, 2, two)},
                                             folder.environment());
        for (const ProcessResult& r : results)
            ASSERT_EQ(r.status, 0) << r.out;
        for (const auto& [file, expected] : {std::pair{one, "1"}, std::pair{two, "2"}}) {
            const std::string seen = SubscriberOf(file);
            // The increment runs only on a mismatch, so wrong counts all of them while first keeps
            // the earliest one for the message.
            if (seen != expected && wrong++ == 0)
                first = file.filename().string() + " shows subscriber " + seen;
        }
    }
    EXPECT_EQ(wrong, 0) << wrong << " of 60 receipts show another subscriber, first: " << first;
    EXPECT_FALSE(fs::exists(TempBeside(folder))) << "working folders left behind";
}

// ---- Runs that live and runs that die ----

bool WaitForFile(const fs::path& file) {
    // Waits at most 400 times 50 ms, about 20 seconds. The result comes from a last look at the
    // file, so one that appears during the final sleep still counts.
    for (int i = 0; i < 400 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(file);
}

std::vector<fs::path> RunFoldersIn(const fs::path& temp) {
    std::vector<fs::path> folders;
    // With an error code, a Temp folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp, ec))
        if (entry.path().filename().string().rfind("Lucru-", 0) == 0)
            folders.push_back(entry.path());
    return folders;
}

TEST(PrivateWork, ALiveRunsFolderIsNeverTouchedAndADeadRunsIsSwept) {
    SharedDataFolder folder;
    AddReceipts(folder);
    test::TempFolder work;
    const fs::path root = folder.dataFolder().parent_path();
    // Each print waits in "LibreOffice" until the test lets it go on; each has a profile of its
    // own, so that neither waits for the other's.
    const auto printing = [&](const std::string& name) {
        std::vector<std::string> env = folder.environment();
        env.push_back(std::string("BRENDOK_SOFFICE=") + BRENDOK_TEST_TOOLS_DIR +
                      "/waiting_soffice.sh");
        // The script's sign that it was reached. Its content is read below as the script's process
        // number.
        env.push_back("BRENDOK_TEST_MARK=" + (work / name).string());
        // Both prints wait for the same file, so the dying one has to be killed before it is
        // created.
        env.push_back("BRENDOK_TEST_GO=" + (work / "go").string());
        env.push_back("XDG_CACHE_HOME=" + (work / ("cache-" + name)).string());
        return env;
    };
    ChildProcess live(Receipt(folder, 1, work / "live.pdf", true), printing("live"));
    ChildProcess dying(Receipt(folder, 2, work / "dying.pdf", true), printing("dying"));
    // Once both marks exist, both runs are held in the conversion step and their working folders
    // can be counted without a race.
    ASSERT_TRUE(WaitForFile(work / "live") && WaitForFile(work / "dying"));
    const std::vector<fs::path> both = RunFoldersIn(TempBeside(folder));
    ASSERT_EQ(both.size(), 2u);

    // SIGKILL cannot be caught, so the run gets no chance to remove its own folder.
    dying.signal(SIGKILL);
    // The signal reaches only the run itself. The script it started would go on waiting, so it is
    // ended separately through the number in its mark file.
    dying.wait();
    ::kill(std::stoi(test::ReadFile(work / "dying")), SIGKILL);
    ASSERT_EQ(RunFoldersIn(TempBeside(folder)).size(), 2u) << "the dead run's folder stays";

    // The next run removes the dead run's folder and leaves the live one's as it is.
    const ProcessResult next =
        ChildProcess(Receipt(folder, 2, work / "next.xlsx"), folder.environment()).wait();
    // This run had the plain environment, without the waiting script, so it could finish while the
    // live one was still held.
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(SubscriberOf(work / "next.xlsx"), "2");
    const std::vector<fs::path> left = RunFoldersIn(TempBeside(folder));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(fs::exists(left[0] / "XLSTmp0.xlsx"));
    // The run that did the sweeping printed receipt 2, so subscriber 1 here shows that it did not
    // write into the live run's workbook.
    EXPECT_EQ(SubscriberOf(left[0] / "XLSTmp0.xlsx"), "1");

    test::WriteFile(work / "go", "");
    const ProcessResult finished = live.wait();
    EXPECT_EQ(finished.status, 0) << finished.out;
    // The file can be read as a workbook despite its name, because in this test the conversion
    // hands on the workbook itself.
    EXPECT_EQ(SubscriberOf(work / "live.pdf"), "1") << "the live run's own workbook, whole";
    EXPECT_FALSE(fs::exists(root / "Temp")) << "working folders left behind";
}

// ---- A user who may only read ----

// argv run as the user nobody, who may read the test's folders but write none of them.
CommandLine AsNobody(const CommandLine& argv) {
    // The supplementary groups are cleared as well, otherwise root's groups would stay with the
    // process and could still grant access.
    CommandLine dropped = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                           "--clear-groups"};
    dropped.insert(dropped.end(), argv.begin(), argv.end());
    return dropped;
}

TEST(PrivateWork, AUserWhoMayOnlyReadGetsReportsAndBackups) {
    // Only root may switch to another user, so elsewhere the test is skipped rather than failed.
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to act as another user";
    SharedDataFolder folder;
    const fs::path root = folder.dataFolder().parent_path();
    // The program folder and the data folder readable by everyone, writable by root alone.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    test::TempFolder out;
    test::TempFolder temp;
    // The user nobody must be able to create the report, the archive and a temporary folder of its
    // own in these two.
    for (const fs::path& open : {out.path(), temp.path()})
        fs::permissions(open, fs::perms::all);
    std::vector<std::string> env = folder.environment();
    env.push_back("TMPDIR=" + temp.path().string());

    const ProcessResult report =
        ChildProcess(
            AsNobody({BRENDOK_CLI, "report", "subscribers", folder.dataFolder().string(), "--today",
                      SharedDataFolder::kToday, "--out", (out / "abonati.xlsx").string()}),
            env)
            .wait();
    ASSERT_EQ(report.status, 0) << report.out;
    EXPECT_NE(test::ReadPart(out / "abonati.xlsx", "xl/worksheets/sheet1.xml").find("ABONAT 1"),
              std::string::npos);

    const ProcessResult backup =
        ChildProcess(AsNobody(Backup(folder, out / "copie.bdk")), env).wait();
    ASSERT_EQ(backup.status, 0) << backup.out;
    // The restore runs as root, since only taking the backup is under test here.
    EXPECT_EQ(RestoredState(out / "copie.bdk", folder.environment()), StateOf(folder.dataFolder()));

    // The working folders went to the user's own temporary folder, closed to others, and
    // are gone.
    const passwd* nobody = ::getpwnam("nobody");
    // getpwnam returns null for an unknown user, and the next line reads pw_uid.
    ASSERT_NE(nobody, nullptr);
    // The name ends in the user's number, so users sharing one temporary folder get separate ones;
    // a uid of 65534 gives a name ending in -65534.
    const fs::path own = temp / ("ordanix-" + std::to_string(nobody->pw_uid));
    ASSERT_TRUE(fs::is_directory(own));
    // The mask drops the set-id and sticky bits, leaving the plain permissions to be compared with
    // 0700.
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    // The user's own folder stays and only has to be empty, whereas Temp beside the data folder
    // must not exist at all.
    EXPECT_TRUE(fs::is_empty(own));
    EXPECT_FALSE(fs::exists(root / "Temp"));
}

} // namespace
} // namespace brendok
