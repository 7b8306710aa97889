// A workstation that stops while it holds the data folder's lock (a frozen program, a laptop
// put to sleep on the share): the others wait a bounded time, say whom they wait for, give up
// with exit status 1, and never break the live lock.
#include "support/child_process.h"
#include "support/shared_data_folder.h"
#include "support/sql_rows.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace brendok {
namespace {

using test::ChildProcess;
using test::ProcessResult;
using test::SharedDataFolder;

// brendok_lock_holder, stopped while it holds the lock; continued (and so ended) at the end.
class StoppedHolder {
public:
    StoppedHolder(const SharedDataFolder& folder, const char* what)
        : m_marker(folder.dataFolder().parent_path() / (std::string("held-") + what)),
          m_process({BRENDOK_LOCK_HOLDER, folder.dataFolder().string(), what, m_marker.string()},
                    folder.environment()) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(m_marker) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!std::filesystem::exists(m_marker))
            throw std::runtime_error("the lock holder never held the lock");
        // It stops itself right after the marker: wait until it has.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~StoppedHolder() {
        if (!m_ended)
            finish();
    }

    // Lets it go on; it lets go of the lock and ends.
    ProcessResult finish() {
        m_ended = true;
        std::ofstream(m_marker.string() + ".go") << "go\n";
        ::kill(m_process.pid(), SIGCONT);
        return m_process.wait();
    }

private:
    std::filesystem::path m_marker;
    ChildProcess m_process;
    bool m_ended = false;
};

ProcessResult RunAs(const SharedDataFolder& folder, const std::vector<std::string>& argv) {
    return ChildProcess(argv, folder.environment()).wait();
}

std::vector<std::string> Cli(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {BRENDOK_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

void ExpectGaveUpNamingTheHolder(const ProcessResult& r) {
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Nu pot bloca folderul de date: il foloseste"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("brendok_lock_holder"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("astept folderul de date"), std::string::npos) << r.out;
}

TEST(FolderWaits, AStoppedWriterIsNamedAndWaitedForABoundedTime) {
    SharedDataFolder folder;
    const std::string data = folder.dataFolder().string();
    StoppedHolder holder(folder, "writer");
    const std::vector<std::vector<std::string>> writers = {
        Cli({"collect", data, "1", "10", "--today", "2024-03-15", "--wait", "2"}),
        Cli({"debit-run", data, "--wait", "2", "--today", "2024-04-15"}),
        Cli({"sql", data, "UPDATE Abonat SET OBS = 'x' WHERE IDAB = 1", "--wait", "2"}),
    };
    for (const auto& argv : writers) {
        SCOPED_TRACE(argv[1]);
        const auto start = std::chrono::steady_clock::now();
        const ProcessResult r = RunAs(folder, argv);
        ExpectGaveUpNamingTheHolder(r);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
    // A writer outside its commit keeps nobody from reading.
    const ProcessResult read =
        RunAs(folder, Cli({"sql", data, "SELECT COUNT(*) FROM Chitante", "--wait", "2"}));
    EXPECT_EQ(read.status, 0) << read.out;
    // Giving up broke nothing: the holder still had the lock, and lets go when it goes on.
    EXPECT_EQ(holder.finish().status, 0);
    const ProcessResult after =
        RunAs(folder, Cli({"collect", data, "1", "10", "--today", "2024-03-15"}));
    EXPECT_EQ(after.status, 0) << after.out;
    const auto ws = folder.open();
    EXPECT_EQ(test::Rows(ws->db(), "SELECT COUNT(*) FROM Chitante"), "1;");
}

TEST(FolderWaits, AWriterStoppedInItsCommitHoldsReadersBackABoundedTime) {
    SharedDataFolder folder;
    const std::string data = folder.dataFolder().string();
    StoppedHolder holder(folder, "commit");
    const ProcessResult r =
        RunAs(folder, Cli({"sql", data, "SELECT COUNT(*) FROM Abonat", "--wait", "1"}));
    ExpectGaveUpNamingTheHolder(r);
    holder.finish();
    const ProcessResult after = RunAs(folder, Cli({"sql", data, "SELECT COUNT(*) FROM Abonat"}));
    EXPECT_EQ(after.status, 0) << after.out;
}

TEST(FolderWaits, AWaitThatIsNotANumberOfSecondsIsWrongUsage) {
    SharedDataFolder folder;
    for (const char* value : {"soon", "-1", "1.5"}) {
        const ProcessResult r =
            RunAs(folder, Cli({"sql", folder.dataFolder().string(), "SELECT 1", "--wait", value}));
        EXPECT_EQ(r.status, 2) << value << ": " << r.out;
    }
}

} // namespace
} // namespace brendok
