// Users who may not write the data folder's lock file: an auditor with read-only rights reads
// consistent tables while others write, and never puts anything back; a workstation that
// cannot take the lock it needs to write refuses to write and says why. The test runs as root,
// so the second user is `nobody`, through setpriv.
#include "support/child_process.h"
#include "support/shared_data_folder.h"
#include "support/sql_rows.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace brendok {
namespace {

using test::ChildProcess;
using test::ProcessResult;
using test::SharedDataFolder;
namespace fs = std::filesystem;

std::vector<std::string> AsNobody(const std::vector<std::string>& cliArgs) {
    std::vector<std::string> argv = {
        "/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
        BRENDOK_CLI};
    argv.insert(argv.end(), cliArgs.begin(), cliArgs.end());
    return argv;
}

std::vector<std::string> AsRoot(const std::vector<std::string>& cliArgs) {
    std::vector<std::string> argv = {BRENDOK_CLI};
    argv.insert(argv.end(), cliArgs.begin(), cliArgs.end());
    return argv;
}

// Everything above the data folder may be passed through by other users; what they may do in
// the folder is the test's to set.
void LetOthersIn(const SharedDataFolder& folder) {
    for (fs::path p = folder.dataFolder().parent_path(); p != p.root_path(); p = p.parent_path())
        fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder.dataFolder().parent_path(), fs::perms::others_read,
                    fs::perm_options::add);
    fs::permissions(folder.dataFolder().parent_path() / "Config", fs::perms::all,
                    fs::perm_options::add);
}

// Every file of the data folder writable by others, except the lock file.
void OpenTheFolderButNotTheLock(const SharedDataFolder& folder) {
    fs::permissions(folder.dataFolder(), fs::perms::all, fs::perm_options::add);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.dataFolder())) {
        if (entry.path().filename() != "Brendok.lck")
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    }
    fs::permissions(folder.dataFolder() / "Brendok.lck",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read);
}

std::string Snapshot(const SharedDataFolder& folder) {
    const auto ws = folder.open();
    return test::Rows(ws->db(), "SELECT COUNT(*), ROUND(SUM(INCASAT), 2) FROM Chitante") +
           test::Rows(ws->db(), "SELECT ROUND(SUM(SOLD), 2) FROM Debite");
}

ProcessResult RunAs(const SharedDataFolder& folder, const std::vector<std::string>& argv) {
    return ChildProcess(argv, folder.environment()).wait();
}

TEST(ReadOnlyUser, ReadsButIsRefusedEveryChangeWithTheReason) {
    SharedDataFolder folder;
    LetOthersIn(folder);
    const std::string data = folder.dataFolder().string();
    const std::string before = Snapshot(folder);

    const ProcessResult read =
        RunAs(folder, AsNobody({"sql", data, "SELECT COUNT(*) FROM Abonat", "--wait", "5"}));
    EXPECT_EQ(read.status, 0) << read.out;
    EXPECT_NE(read.out.find("40"), std::string::npos) << read.out;
    const ProcessResult totals =
        RunAs(folder, AsNobody({"totals", data, "1", "--today", "2024-03-15"}));
    EXPECT_EQ(totals.status, 0) << totals.out;

    const std::vector<std::vector<std::string>> changes = {
        {"collect", data, "1", "10", "--today", "2024-03-15"},
        {"sql", data, "UPDATE Abonat SET OBS = 'x' WHERE IDAB = 1"},
        {"debit-run", data, "--today", "2024-04-15"},
    };
    for (const auto& args : changes) {
        const ProcessResult r = RunAs(folder, AsNobody(args));
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.out;
        EXPECT_NE(r.out.find("Nu pot bloca folderul de date"), std::string::npos)
            << args[0] << ": " << r.out;
    }
    EXPECT_EQ(Snapshot(folder), before);
}

// The lock file left by another user (a cron job run as root) while the folder and its tables
// may be written: the workstation does not write without the lock.
TEST(ReadOnlyUser, ALockFileThatCannotBeWrittenMeansNoWritingAtAll) {
    SharedDataFolder folder;
    LetOthersIn(folder);
    OpenTheFolderButNotTheLock(folder);
    const std::string data = folder.dataFolder().string();
    const std::string before = Snapshot(folder);
    const ProcessResult r =
        RunAs(folder, AsNobody({"collect", data, "1", "10", "--today", "2024-03-15"}));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Nu pot bloca folderul de date: " + data + "/Brendok.lck"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Snapshot(folder), before);
    EXPECT_EQ(RunAs(folder, AsRoot({"collect", data, "1", "10", "--today", "2024-03-15"})).status,
              0);
}

TEST(ReadOnlyUser, ALockFileThatIsAFolderStopsEveryone) {
    SharedDataFolder folder;
    const std::string data = folder.dataFolder().string();
    fs::remove(folder.dataFolder() / "Brendok.lck");
    fs::create_directory(folder.dataFolder() / "Brendok.lck");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"collect", data, "1", "10", "--today", "2024-03-15"},
             {"sql", data, "SELECT COUNT(*) FROM Abonat"}}) {
        const ProcessResult r = RunAs(folder, AsRoot(args));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("Nu pot bloca folderul de date"), std::string::npos) << r.out;
    }
}

// While workstations with rights collect, an auditor reads again and again: every read
// succeeds and sees whole collections only (what the debts lost, the documents gained), and
// no live writer's journal is ever taken for a dead one.
TEST(ReadOnlyUser, AnAuditorReadsWholeStatesWhileOthersWrite) {
    SharedDataFolder folder;
    LetOthersIn(folder);
    const std::string data = folder.dataFolder().string();
    const std::string kRead =
        "SELECT ROUND(((SELECT SUM(SOLD) FROM Debite) + (SELECT IFNULL(SUM(INCASAT), 0) FROM "
        "Chitante)) * 100), (SELECT COUNT(*) FROM Chitante) - (SELECT COUNT(DISTINCT IDCHIT) "
        "FROM DetChit)";
    const ProcessResult first = RunAs(folder, AsRoot({"sql", data, kRead}));
    ASSERT_EQ(first.status, 0) << first.out;
    const std::string whole = first.out.substr(first.out.find('\n') + 1);
    std::vector<ProcessResult> writes;
    std::vector<ProcessResult> reads;
    {
        std::jthread writer([&] {
            for (int i = 0; i < 30; ++i)
                writes.push_back(RunAs(folder, folder.collect(1 + i % 40, 10)));
        });
        for (int i = 0; i < 40; ++i)
            reads.push_back(RunAs(folder, AsNobody({"sql", data, kRead})));
    }
    for (const ProcessResult& w : writes)
        EXPECT_EQ(w.status, 0) << w.out;
    std::set<std::string> seen;
    for (const ProcessResult& r : reads) {
        ASSERT_EQ(r.status, 0) << r.out;
        seen.insert(r.out.substr(r.out.find('\n') + 1));
    }
    for (const std::string& line : seen)
        EXPECT_EQ(line, whole) << "a torn state";
    EXPECT_FALSE(fs::exists(folder.dataFolder() / "Brendok.jrn"));
}

} // namespace
} // namespace brendok
