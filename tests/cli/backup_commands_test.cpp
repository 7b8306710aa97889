// brendok-cli backup, restore and verify as an administrator's script runs them, and a backup
// taken while other workstations record collections: every archive holds one committed state.
#include "backup/archive_format.h"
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
#include <zlib.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::RunCli;

std::int64_t Number(Database& db, const std::string& sql) {
    Statement s = db.prepare(sql);
    return s.step() && !s.isNull(0) ? s.integer(0) : 0;
}

// Adds a member to an archive as another program could have: the count raised, the member
// (name as stored, `data` as one zlib stream) appended.
void AppendMember(const fs::path& archive, const std::string& stored, const std::string& data) {
    std::string bytes = test::ReadFile(archive);
    const auto* count = reinterpret_cast<const unsigned char*>(bytes.data());
    bytes.replace(0, 4, LittleEndian32(FromLittleEndian32(count) + 1));
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string stream(size, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
              reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
    stream.resize(size);
    bytes += LittleEndian32(static_cast<std::int32_t>(stored.size())) + stored +
             LittleEndian32(static_cast<std::int32_t>(data.size())) + stream;
    test::WriteFile(archive, bytes);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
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

// Whatever verify calls whole, restore takes: the names a restore refuses make verify fail
// too, with the same words, and nothing of the folder changes.
TEST_F(BackupCommands, VerifyAndRestoreRefuseTheSameMemberNames) {
    const struct {
        std::string stored;
        std::string problem;
    } kCases[] = {
        {"a\x01"
         "b.txt",
         "\"a\\x01b.txt\" din salvare contine caractere de control"},
        {std::string("a\0b.txt", 7), "\"a\\x00b.txt\" din salvare contine caractere de control"},
        {".", "\".\" din salvare nu este numele unui fisier"},
        {"..\\..", "\"..\" din salvare nu este numele unui fisier"},
        {"", "\"\" din salvare nu este numele unui fisier"},
        {std::string(300, 'n'), "este prea lung (300 octeti; cel mult 255)"},
        {"NUL", "\"NUL\" din salvare este al unui dispozitiv Windows"},
        {"ABONAT.DBF", "\"Abonat.dbf\" si \"ABONAT.DBF\" din salvare difera doar prin litere"},
    };
    const fs::path saved = root / "saved.bdk";
    ASSERT_EQ(RunCli({"backup", data.string(), saved.string()}).status, 0);
    sql("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'NOU')");
    for (const auto& c : kCases) {
        const fs::path archive = root / "hostile.bdk";
        fs::copy_file(saved, archive, fs::copy_options::overwrite_existing);
        AppendMember(archive, c.stored, "not a table");
        const test::CliResult verified = RunCli({"verify", archive.string()});
        EXPECT_EQ(verified.status, 1) << verified.out;
        EXPECT_TRUE(Has(verified.out, c.problem)) << verified.out;
        EXPECT_TRUE(Has(verified.out, "refused name")) << verified.out;
        EXPECT_FALSE(Has(verified.out, "all whole")) << verified.out;
        EXPECT_FALSE(Has(verified.out, std::string("\x01"))) << "control printed";
        const test::CliResult restored = RunCli({"restore", data.string(), archive.string()});
        EXPECT_EQ(restored.status, 1) << restored.out;
        EXPECT_TRUE(Has(restored.out, "nothing was changed: Numele") ||
                    Has(restored.out, "nothing was changed: Fisierele"))
            << restored.out;
        EXPECT_TRUE(Has(restored.out, c.problem)) << restored.out;
        EXPECT_EQ(sql("SELECT COUNT(*) AS N FROM Abonat").out, "N\n2\n") << c.problem;
    }
    // A name the rule takes is checked and restored alike.
    AppendMember(saved, "Nota noua.txt", "nota");
    EXPECT_EQ(RunCli({"verify", saved.string()}).status, 0);
    EXPECT_EQ(RunCli({"restore", data.string(), saved.string()}).status, 0);
    EXPECT_EQ(test::ReadFile(data / "Nota noua.txt"), "nota");
}

// A link in the data folder leads outside it: the backup never follows one. A link standing
// for a table stops the backup (the archive would lack the table); any other is left out with
// a notice. The files the links point to are as they were.
TEST_F(BackupCommands, ABackupNeverFollowsALinkInTheDataFolder) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    test::WriteFile(outside / "secret.txt", "secret of another folder");
    fs::create_symlink(outside / "secret.txt", data / "Nota.txt");
    const fs::path archive = root / "copy.bdk";
    const test::CliResult saved = RunCli({"backup", data.string(), archive.string()});
    ASSERT_EQ(saved.status, 0) << saved.out;
    EXPECT_TRUE(Has(saved.out, "Am lasat afara Nota.txt: este o legatura")) << saved.out;
    const test::CliResult verified = RunCli({"verify", archive.string()});
    EXPECT_EQ(verified.status, 0) << verified.out;
    EXPECT_FALSE(Has(verified.out, "Nota.txt")) << verified.out;

    fs::rename(data / "Debite.dbf", outside / "Debite.dbf");
    fs::create_symlink(outside / "Debite.dbf", data / "Debite.dbf");
    const std::string debite = test::ReadFile(outside / "Debite.dbf");
    const test::CliResult refused = RunCli({"backup", data.string(), (root / "b.bdk").string()});
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_TRUE(Has(refused.out, "Fisierul tabelei Debite.dbf din " + data.string() +
                                     " este o legatura catre alt loc"))
        << refused.out;
    EXPECT_FALSE(fs::exists(root / "b.bdk"));
    EXPECT_EQ(test::ReadFile(outside / "Debite.dbf"), debite);
    EXPECT_EQ(test::ReadFile(outside / "secret.txt"), "secret of another folder");
}

// DataBAK, where a restore keeps the files it replaces after emptying it: a DataBAK that is a
// link to another folder is renamed aside untouched (the folder's files survive), and links
// inside a real DataBAK are removed as links, never written through.
TEST_F(BackupCommands, ARestoreNeverFollowsALinkAtOrInDataBak) {
    const fs::path archive = root / "copy.bdk";
    ASSERT_EQ(RunCli({"backup", data.string(), archive.string()}).status, 0);
    const fs::path victim = root / "victim";
    fs::create_directories(victim);
    test::WriteFile(victim / "Abonat.dbf", "the victim's table");
    test::WriteFile(victim / "keep.txt", "the victim's file");
    fs::create_directory_symlink(victim, root / "DataBAK");

    const test::CliResult restored = RunCli({"restore", data.string(), archive.string()});
    ASSERT_EQ(restored.status, 0) << restored.out;
    EXPECT_TRUE(Has(restored.out, "DataBAK.deoparte-1")) << restored.out;
    EXPECT_EQ(test::ReadFile(victim / "Abonat.dbf"), "the victim's table");
    EXPECT_EQ(test::ReadFile(victim / "keep.txt"), "the victim's file");
    EXPECT_EQ(fs::read_symlink(root / "DataBAK.deoparte-1"), victim);
    ASSERT_FALSE(fs::is_symlink(root / "DataBAK"));
    EXPECT_EQ(test::ReadFile(root / "DataBAK" / "Abonat.dbf"), test::ReadFile(data / "Abonat.dbf"));

    // Links inside the real DataBAK now: to a file and to a folder outside.
    test::WriteFile(root / "other.txt", "another file");
    fs::remove(root / "DataBAK" / "Debite.dbf");
    fs::create_symlink(root / "other.txt", root / "DataBAK" / "Debite.dbf");
    fs::create_directory_symlink(victim, root / "DataBAK" / "Sub");
    const test::CliResult again = RunCli({"restore", data.string(), archive.string()});
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(test::ReadFile(root / "other.txt"), "another file");
    EXPECT_EQ(test::ReadFile(victim / "keep.txt"), "the victim's file");
    EXPECT_FALSE(fs::is_symlink(root / "DataBAK" / "Debite.dbf"));
    EXPECT_EQ(test::ReadFile(root / "DataBAK" / "Debite.dbf"), test::ReadFile(data / "Debite.dbf"));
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
