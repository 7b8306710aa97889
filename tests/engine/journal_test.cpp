#include "engine/database.h"
#include "engine/rollback_journal.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::Rows;
using test::TempFolder;
using test::WriteFile;

// A folder with one table of three rows, as a transaction would find it.
struct Folder {
    Folder() {
        Database db(dir.path());
        db.createTable("T", {{"ID", 'N', 5, 0}, {"NAME", 'C', 10, 0}});
        db.exec("INSERT INTO T VALUES (1, 'ALICE'), (2, 'BOB'), (3, 'CAROL')");
        original = ReadFile(dir / "T.dbf");
    }
    TempFolder dir;
    std::string original;
};

// What a writer leaves when it dies after its journal reached the disk and while it was
// writing the table: the originals kept, the table half changed and grown.
void DieHalfWay(Folder& f, bool tearTheLastEntry) {
    const std::string table = f.original;
    {
        JournalWriter journal(f.dir / kJournalFile);
        journal.keepLength("T.dbf", table.size());
        journal.keepBytes("T.dbf", 0, table.substr(0, 32));
        journal.keepBytes("T.dbf", table.size() - 1 - 16, table.substr(table.size() - 1 - 16, 17));
        journal.seal();
    }
    if (tearTheLastEntry) {
        std::string bytes = ReadFile(f.dir / kJournalFile);
        bytes.resize(bytes.size() - 3);
        WriteFile(f.dir / kJournalFile, bytes);
    }
    std::string changed = table;
    changed[4] = 5; // the new record count
    changed.replace(changed.size() - 1 - 16, 17, std::string(16, 'X') + "Y");
    changed += std::string(16, 'Z') + "\x1A";
    WriteFile(f.dir / "T.dbf", changed);
}

TEST(RollbackJournal, AJournalLeftByADeadWriterIsRolledBackBeforeAnythingIsRead) {
    Folder f;
    DieHalfWay(f, false);
    Database db(f.dir.path());
    EXPECT_FALSE(std::filesystem::exists(f.dir / kJournalFile));
    EXPECT_EQ(ReadFile(f.dir / "T.dbf"), f.original);
    EXPECT_EQ(Rows(db, "SELECT ID, NAME FROM T"), "1|ALICE;2|BOB;3|CAROL;");
}

TEST(RollbackJournal, AnEntryCutShortIsNotReplayedAndTheOthersAre) {
    Folder f;
    DieHalfWay(f, true);
    const auto restored = RollBackJournal(f.dir.path(), f.dir / kJournalFile);
    EXPECT_EQ(restored, std::vector<std::string>{"T.dbf"});
    const std::string now = ReadFile(f.dir / "T.dbf");
    EXPECT_EQ(now.size(), f.original.size()) << "the length entry came first";
    EXPECT_EQ(now.substr(0, 32), f.original.substr(0, 32));
    EXPECT_EQ(now.substr(now.size() - 17), std::string(16, 'X') + "Y")
        << "the torn entry's bytes are not trusted";
}

TEST(RollbackJournal, AJournalNamingFilesOutsideItsFolderTouchesNothing) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "Data");
    WriteFile(dir / "outside.txt", "keep");
    {
        JournalWriter journal(dir / "Data" / kJournalFile);
        journal.keepBytes("../outside.txt", 0, "gone");
        journal.keepLength("../outside.txt", 0);
        journal.seal();
    }
    EXPECT_TRUE(RollBackJournal(dir / "Data", dir / "Data" / kJournalFile).empty());
    EXPECT_EQ(ReadFile(dir / "outside.txt"), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir / "Data" / kJournalFile));
}

TEST(RollbackJournal, ACommitLeavesNoJournalAndAFailedOneLeavesTheFilesAsBefore) {
    Folder f;
    Database db(f.dir.path());
    db.createTable("U", {{"ID", 'N', 5, 0}});
    const std::string u = ReadFile(f.dir / "U.dbf");
    {
        Transaction tx(db);
        db.exec("INSERT INTO T VALUES (4, 'DAN')");
        db.exec("UPDATE T SET NAME = 'X' WHERE ID = 1");
        db.exec("INSERT INTO U VALUES (1)");
        // Without a commit the guard rolls back: nothing reached the files.
    }
    EXPECT_EQ(ReadFile(f.dir / "T.dbf"), f.original);
    EXPECT_EQ(ReadFile(f.dir / "U.dbf"), u);
    {
        Transaction tx(db);
        db.exec("INSERT INTO T VALUES (4, 'DAN')");
        db.exec("INSERT INTO U VALUES (1)");
        tx.commit();
    }
    EXPECT_FALSE(std::filesystem::exists(f.dir / kJournalFile));
    Database other(f.dir.path());
    EXPECT_EQ(Rows(other, "SELECT COUNT(*) FROM T"), "4;");
    EXPECT_EQ(Rows(other, "SELECT COUNT(*) FROM U"), "1;");
}

} // namespace
} // namespace brendok
