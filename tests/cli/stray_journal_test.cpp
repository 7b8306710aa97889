// Journals that do not belong to the data folder's files as they are: one kept from a killed
// run and put back after later collections, one copied from another office's folder. brendok-cli
// sets them aside (and says so) instead of replaying them over later work.
#include "engine/folder_lock.h"
#include "engine/rollback_journal.h"
#include "support/child_process.h"
#include "support/shared_data_folder.h"
#include "support/sql_rows.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace brendok {
namespace {

using test::ChildProcess;
using test::ProcessResult;
using test::SharedDataFolder;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a writer killed in its commit leaves: a journal that keeps Debite's header and length
// as they are now, under the stamp its commit took, and Debite half written: more records
// counted in its header, and a tail of records it had not finished.
void KillAWriterInItsCommit(const fs::path& data) {
    const fs::path debite = data / "Debite.dbf";
    const std::string table = ReadAll(debite);
    FolderLock lock(data / kDataLockFile);
    WriterLock writer(lock);
    {
        JournalWriter journal(data / kJournalFile, lock.countCommit(), data.string());
        journal.keepLength("Debite.dbf", table.size());
        journal.keepBytes("Debite.dbf", 0, table.substr(0, 32));
        journal.seal();
    }
    std::string torn = table;
    torn[4] = static_cast<char>(torn[4] + 7);
    torn.pop_back(); // the end-of-file mark
    torn += std::string(700, 'Z');
    std::ofstream(debite, std::ios::binary) << torn;
}

// `argv` starts with the program, as SharedDataFolder's command lines do.
ProcessResult Cli(const SharedDataFolder& folder, const std::vector<std::string>& argv) {
    return ChildProcess(argv, folder.environment()).wait();
}

std::string Count(const SharedDataFolder& folder, const std::string& table) {
    const auto ws = folder.open();
    return test::Rows(ws->db(), "SELECT COUNT(*) FROM " + table);
}

TEST(StrayJournal, AJournalPutBackAfterTenCollectionsIsSetAsideAndTheCollectionsStay) {
    SharedDataFolder folder;
    const fs::path data = folder.dataFolder();
    const std::string debits = Count(folder, "Debite");
    KillAWriterInItsCommit(data);
    const std::string kept = ReadAll(data / kJournalFile);
    for (int i = 1; i <= 10; ++i) // the first puts the killed writer's work back
        ASSERT_EQ(Cli(folder, folder.collect(i, 10)).status, 0);
    EXPECT_EQ(Count(folder, "Debite"), debits);
    std::ofstream(data / kJournalFile, std::ios::binary) << kept;

    const ProcessResult r =
        Cli(folder, {BRENDOK_CLI, "sql", data.string(), "SELECT COUNT(*) FROM Chitante"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("10"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Brendok.jrn.deoparte-1"), std::string::npos) << r.out;
    EXPECT_EQ(Count(folder, "Chitante"), "10;");
    EXPECT_EQ(Count(folder, "Debite"), debits);
    EXPECT_EQ(ReadAll(data / "Brendok.jrn.deoparte-1"), kept);
}

TEST(StrayJournal, AJournalFromAnotherOfficesFolderIsNeverReplayed) {
    SharedDataFolder office;
    SharedDataFolder other;
    ASSERT_EQ(Cli(other, other.debitRun("2024-06-15")).status, 0); // more debits than the office
    ASSERT_EQ(Cli(other, other.collect(1, 10)).status, 0);
    const std::string debits = Count(other, "Debite");
    const std::string debite = ReadAll(other.dataFolder() / "Debite.dbf");
    KillAWriterInItsCommit(office.dataFolder());
    fs::copy_file(office.dataFolder() / kJournalFile, other.dataFolder() / kJournalFile);

    const ProcessResult r = Cli(other, other.collect(2, 10));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("deoparte"), std::string::npos) << r.out;
    EXPECT_EQ(Count(other, "Chitante"), "2;");
    EXPECT_EQ(ReadAll(other.dataFolder() / "Debite.dbf").size(), debite.size())
        << "Debite was cut to another folder's length";
    EXPECT_EQ(Count(other, "Debite"), debits);
}

} // namespace
} // namespace brendok
