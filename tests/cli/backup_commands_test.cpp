// brendok-cli backup, restore and verify as an administrator's script runs them, and a backup
// taken while other workstations record collections: every archive holds one committed state.
#include "engine/database.h"
#include "support/archive_tool.h"
#include "support/child_process.h"
#include "support/run_cli.h"
#include "support/shared_data_folder.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::RunCli;

std::int64_t Number(Database& db, const std::string& sql) {
    Statement s = db.prepare(sql);
    return s.step() && !s.isNull(0) ? s.integer(0) : 0;
}

class BackupCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ASSERT_EQ(RunCli({"init", data.string(), "--today", "2024-03-16"}).status, 0);
        sql("INSERT INTO Abonat (IDAB, NUME) VALUES (1, 'POP ION')");
    }
    test::CliResult sql(const std::string& statement) {
        return RunCli({"sql", data.string(), statement});
    }
    test::TempFolder root;
    fs::path data = root / "Data";
};

TEST_F(BackupCommands, ABackupRestoresOverLaterChanges) {
    const std::string archive = (root / "copy.bdk").string();
    const test::CliResult saved = RunCli({"backup", data.string(), archive});
    ASSERT_EQ(saved.status, 0) << saved.out;
    EXPECT_EQ(saved.out, archive + "\n");
    const test::CliResult verified = RunCli({"verify", archive});
    EXPECT_EQ(verified.status, 0) << verified.out;
    EXPECT_NE(verified.out.find("Abonat.dbf\t"), std::string::npos) << verified.out;
    EXPECT_NE(verified.out.find("files, all whole"), std::string::npos) << verified.out;

    sql("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'NOU')");
    const test::CliResult restored = RunCli({"restore", data.string(), archive});
    ASSERT_EQ(restored.status, 0) << restored.out;
    EXPECT_EQ(sql("SELECT IDAB, NUME FROM Abonat").out, "IDAB\tNUME\n1\tPOP ION\n");
    EXPECT_TRUE(fs::exists(root / "DataBAK" / "Abonat.dbf"));
}

TEST_F(BackupCommands, ADamagedArchiveIsReportedAndRestoresNothing) {
    const fs::path archive = root / "copy.bdk";
    ASSERT_EQ(RunCli({"backup", data.string(), archive.string()}).status, 0);
    std::string bytes = test::ReadFile(archive);
    bytes.resize(bytes.size() * 2 / 3);
    test::WriteFile(archive, bytes);
    const test::CliResult verified = RunCli({"verify", archive.string()});
    EXPECT_EQ(verified.status, 1) << verified.out;
    EXPECT_NE(verified.out.find("brendok-cli: "), std::string::npos) << verified.out;
    sql("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'NOU')");
    const test::CliResult restored = RunCli({"restore", data.string(), archive.string()});
    EXPECT_EQ(restored.status, 1) << restored.out;
    EXPECT_NE(restored.out.find("nothing was changed"), std::string::npos) << restored.out;
    EXPECT_EQ(sql("SELECT COUNT(*) AS N FROM Abonat").out, "N\n2\n");
}

// The archive carries a file where the folder now holds a folder: the restore is refused
// before anything changes, and every later command works on the folder as it was.
TEST_F(BackupCommands, AFolderInTheWayRefusesTheRestoreAndTheFolderGoesOn) {
    test::WriteFile(data / "Sub", "a file of the folder");
    const fs::path archive = root / "copy.bdk";
    ASSERT_EQ(RunCli({"backup", data.string(), archive.string()}).status, 0);
    fs::remove(data / "Sub");
    fs::create_directories(data / "Sub");
    sql("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'NOU')");
    const test::CliResult restored = RunCli({"restore", data.string(), archive.string()});
    EXPECT_EQ(restored.status, 1) << restored.out;
    EXPECT_NE(restored.out.find("restore failed, nothing was changed: Nu pot inlocui " +
                                (data / "Sub").string() + ": este un dosar, nu un fisier."),
              std::string::npos)
        << restored.out;
    EXPECT_TRUE(fs::is_directory(data / "Sub"));
    EXPECT_FALSE(fs::exists(data / "Brendok.swp"));
    const test::CliResult after = sql("SELECT COUNT(*) AS N FROM Abonat");
    EXPECT_EQ(after.status, 0) << after.out;
    EXPECT_EQ(after.out, "N\n2\n");
}

// A swap list that names that folder, left by a restore that did not look first: the next
// command sets it aside, says so, and works; so does every one after it.
TEST_F(BackupCommands, ASwapListThatCannotBeFinishedIsSetAside) {
    fs::create_directories(data / "Sub");
    test::WriteFile(data / "Brendok.swp.0", "new sub");
    test::WriteFile(data / "Brendok.swp", "put 0 Sub\nend\n");
    const test::CliResult first = sql("SELECT COUNT(*) AS N FROM Abonat");
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("Brendok.swp.deoparte-1"), std::string::npos) << first.out;
    const test::CliResult second = sql("SELECT COUNT(*) AS N FROM Abonat");
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out, "N\n1\n");
    EXPECT_TRUE(fs::is_directory(data / "Sub"));
    EXPECT_TRUE(fs::exists(data / "Brendok.swp.deoparte-1"));
    EXPECT_FALSE(fs::exists(data / "Brendok.swp"));
}

TEST_F(BackupCommands, WrongUsageExitsWithTwo) {
    EXPECT_EQ(RunCli({"backup", data.string()}).status, 2);
    EXPECT_EQ(RunCli({"restore"}).status, 2);
    EXPECT_EQ(RunCli({"verify", "a", "b"}).status, 2);
    EXPECT_EQ(RunCli({"backup", (root / "none").string(), (root / "x.bdk").string()}).status, 1);
}

// Backups taken while three workstations record collections: restored, each archive's
// documents are whole and the balances add up to the debts the folder started with.
TEST(BackupWhileOthersWork, EveryArchiveHoldsOneCommittedState) {
    test::SharedDataFolder folder;
    test::TempFolder archives;
    std::vector<std::vector<std::string>> collections;
    for (int w = 0; w < 3; ++w)
        for (int j = 0; j < 12; ++j)
            collections.push_back(folder.collect(10 * w + j % 10 + 1, 10 + j % 3));
    std::latch start(2);
    std::vector<test::ProcessResult> backups;
    {
        std::jthread writers([&] {
            start.arrive_and_wait();
            std::vector<std::jthread> stations;
            for (int w = 0; w < 3; ++w)
                stations.emplace_back([&, w] {
                    for (int j = 0; j < 12; ++j)
                        test::ChildProcess(collections[12 * w + j], folder.environment()).wait();
                });
        });
        start.arrive_and_wait();
        for (int b = 0; b < 4; ++b)
            backups.push_back(
                test::ChildProcess({BRENDOK_CLI, "backup", folder.dataFolder().string(),
                                    (archives / (std::to_string(b) + ".bdk")).string()},
                                   folder.environment())
                    .wait());
    }
    for (int b = 0; b < 4; ++b) {
        ASSERT_EQ(backups[b].status, 0) << backups[b].out;
        test::TempFolder restored;
        fs::create_directories(restored / "Data");
        const test::ProcessResult extracted =
            test::RunArchiveTool({"read", (archives / (std::to_string(b) + ".bdk")).string(),
                                  (restored / "Data").string()});
        ASSERT_EQ(extracted.status, 0) << extracted.out;
        Database db(restored / "Data");
        const std::int64_t unbalanced = Number(
            db, "SELECT COUNT(*) FROM Chitante c WHERE ROUND(c.INCASAT * 100) <> (SELECT "
                "IFNULL(ROUND(SUM(l.RESTANTA + l.PENAL + l.CURENT) * 100), 0) FROM DetChit l "
                "WHERE l.IDCHIT = c.IDCHIT)");
        EXPECT_EQ(unbalanced, 0) << "archive " << b;
        const std::int64_t owedAndPaid =
            Number(db, "SELECT ROUND((SELECT SUM(SOLD) FROM Debite) * 100) + "
                       "IFNULL(ROUND((SELECT SUM(INCASAT) FROM Chitante) * 100), 0)");
        EXPECT_EQ(owedAndPaid,
                  test::SharedDataFolder::kSubscribers * test::SharedDataFolder::kDebtCents)
            << "archive " << b;
    }
}

} // namespace
} // namespace brendok
