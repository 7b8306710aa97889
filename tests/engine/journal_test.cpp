/*
 * Leaves a rollback journal beside a half-written table and checks what opening the folder makes
 * of it: replay, setting aside under another name, or removal. The usual path is Folder, which
 * builds the table and keeps its bytes, then DieHalfWay, which writes the journal and the damage,
 * then a Database on the same path, which settles the journal while it is being constructed. A
 * test that needs the journal's bytes later must copy them before that opening, because the
 * opening takes the journal away.
 */
#include "engine/database.h"
#include "engine/folder_lock.h"
#include "engine/rollback_journal.h"
#include "support/folder_notices.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
        // Read while the database is still open, so the insert must have reached the file by the
        // time exec returns.
        original = ReadFile(dir / "T.dbf");
    }
    TempFolder dir;
    std::string original;
};

// The stamp a writer's commit takes, as a commit does before it writes its journal.
FolderStamp TakeCommitStamp(const std::filesystem::path& folder) {
    // The writer lock is declared after the folder lock it refers to, so it is released first;
    // both are free again before the journal is written.
    FolderLock lock(folder / kDataLockFile);
    WriterLock writer(lock);
    return lock.countCommit();
}

// What a writer leaves when it dies after its journal reached the disk and while it was
// writing the table: the originals kept, the table half changed and grown.
void DieHalfWay(Folder& f, bool tearTheLastEntry) {
    const std::string table = f.original;
    {
        JournalWriter journal(f.dir / kJournalFile, TakeCommitStamp(f.dir.path()),
                              f.dir.path().string());
        // The order of the entries matters to the torn case: length first, then the header's first
        // 32 bytes, then the last record, which is the one a cut at the end damages.
        journal.keepLength("T.dbf", table.size());
        journal.keepBytes("T.dbf", 0, table.substr(0, 32));
        // A record takes 16 bytes: the deletion flag, 5 for ID and 10 for NAME. The last one
        // therefore starts 17 bytes before the end, and the 17 bytes kept are that record and the
        // end mark.
        journal.keepBytes("T.dbf", table.size() - 1 - 16, table.substr(table.size() - 1 - 16, 17));
        journal.seal();
    }
    if (tearTheLastEntry) {
        std::string bytes = ReadFile(f.dir / kJournalFile);
        // Losing three bytes is enough to leave the last entry incomplete while the two before it
        // stay whole.
        bytes.resize(bytes.size() - 3);
        WriteFile(f.dir / kJournalFile, bytes);
    }
    std::string changed = table;
    changed[4] = 5; // the new record count
    changed.replace(changed.size() - 1 - 16, 17, std::string(16, 'X') + "Y");
    // The table is now 17 bytes longer than the original, so a rollback has to shorten it as well
    // as restore bytes.
    changed += std::string(16, 'Z') + "\x1A";
    WriteFile(f.dir / "T.dbf", changed);
}

// The files are checked before the first query, so the rollback has to happen in the Database
// constructor and not on first use of the table.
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
    // Calls the rollback directly, without a Database, to see its result: the table is named once
    // although two entries were replayed for it.
    const auto restored = RollBackJournal(f.dir.path(), f.dir / kJournalFile);
    EXPECT_EQ(restored, std::vector<std::string>{"T.dbf"});
    const std::string now = ReadFile(f.dir / "T.dbf");
    EXPECT_EQ(now.size(), f.original.size()) << "the length entry came first";
    EXPECT_EQ(now.substr(0, 32), f.original.substr(0, 32));
    EXPECT_EQ(now.substr(now.size() - 17), std::string(16, 'X') + "Y")
        << "the torn entry's bytes are not trusted";
}

// The bytes entry would turn "keep" into "gone" and the length entry would empty the file, so
// either one being replayed shows in the comparison below. The journal is still removed.
TEST(RollbackJournal, AJournalNamingFilesOutsideItsFolderTouchesNothing) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "Data");
    WriteFile(dir / "outside.txt", "keep");
    {
        JournalWriter journal(dir / "Data" / kJournalFile, {}, "");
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
    // A second database has to read the rows from the files, so the counts do not depend on
    // anything the first one holds in memory.
    Database other(f.dir.path());
    EXPECT_EQ(Rows(other, "SELECT COUNT(*) FROM T"), "4;");
    EXPECT_EQ(Rows(other, "SELECT COUNT(*) FROM U"), "1;");
}

// Where a refused journal ends up. Its absence matters too: it tells a journal that was replayed
// or discarded from one that was refused.
std::filesystem::path SetAsideJournal(const std::filesystem::path& folder) {
    return folder / (std::string(kJournalFile) + ".deoparte-1");
}

TEST(RollbackJournal, AJournalPutBackAfterLaterCommitsIsSetAsideNotReplayed) {
    Folder f;
    DieHalfWay(f, false);
    // Copied now because the next opening deletes the journal.
    const std::string kept = ReadFile(f.dir / kJournalFile);
    {
        Database db(f.dir.path()); // rolls the dead writer's journal back
        // Ids 4 to 13 add ten rows to the three restored ones. Replaying the old journal
        // afterwards would cut the table back to its three-row length and lose them.
        for (int id = 4; id <= 13; ++id)
            db.exec("INSERT INTO T VALUES (?, 'LATER')", {id});
    }
    const std::string before = ReadFile(f.dir / "T.dbf");
    WriteFile(f.dir / kJournalFile, kept);
    test::FolderNotices notices;
    Database db(f.dir.path());
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM T"), "13;") << "the ten later rows stay";
    EXPECT_EQ(ReadFile(f.dir / "T.dbf"), before);
    EXPECT_FALSE(std::filesystem::exists(f.dir / kJournalFile));
    EXPECT_EQ(ReadFile(SetAsideJournal(f.dir.path())), kept);
    EXPECT_NE(notices.text().find("deoparte-1"), std::string::npos) << notices.text();
}

// No commit lies between the rollback and the second opening, so the rollback itself must leave
// the folder in a state that the same journal no longer fits.
TEST(RollbackJournal, AJournalPutBackRightAfterItsRollbackIsNotReplayedTwice) {
    Folder f;
    DieHalfWay(f, false);
    const std::string kept = ReadFile(f.dir / kJournalFile);
    { Database db(f.dir.path()); }
    WriteFile(f.dir / kJournalFile, kept);
    Database db(f.dir.path());
    // This is the check that decides: a second replay would give the same three rows, so the query
    // alone could not tell the difference.
    EXPECT_TRUE(std::filesystem::exists(SetAsideJournal(f.dir.path())));
    EXPECT_EQ(Rows(db, "SELECT ID, NAME FROM T"), "1|ALICE;2|BOB;3|CAROL;");
}

TEST(RollbackJournal, AJournalFromAnotherFolderIsSetAside) {
    Folder office;
    DieHalfWay(office, false);
    Folder other;
    {
        Database db(other.dir.path());
        // Makes this table differ from the one the journal was taken from; a replay would write
        // the third record back.
        db.exec("DELETE FROM T WHERE ID = 3");
    }
    const std::string otherTable = ReadFile(other.dir / "T.dbf");
    std::filesystem::copy_file(office.dir / kJournalFile, other.dir / kJournalFile);
    test::FolderNotices notices;
    Database db(other.dir.path());
    EXPECT_EQ(ReadFile(other.dir / "T.dbf"), otherTable);
    EXPECT_EQ(Rows(db, "SELECT ID FROM T"), "1;2;");
    EXPECT_TRUE(std::filesystem::exists(SetAsideJournal(other.dir.path())));
}

// Journals written before folders had a stamp carry none: they are replayed only where the
// lock file never held one (the folder was last written by such a version).
TEST(RollbackJournal, AJournalOfTheOlderKindIsReplayedOnlyInAFolderWithoutAStamp) {
    for (const bool stamped : {false, true}) {
        SCOPED_TRACE(stamped ? "stamped folder" : "folder without a stamp");
        Folder f;
        DieHalfWay(f, false);
        std::string journal = ReadFile(f.dir / kJournalFile);
        // magic, the identity's length and digits, commits, the folder's length and name, sum
        const std::size_t header = 8 + 2 + 32 + 8 + 2 + f.dir.path().string().size() + 8;
        // The header is 60 bytes plus the folder's path, so a path of 20 characters gives 80. The
        // entries behind it are kept unchanged and follow the older eight-byte magic directly.
        journal = "BRDKJRN1" + journal.substr(header);
        WriteFile(f.dir / kJournalFile, journal);
        // DieHalfWay has put a stamp in the lock file; emptying the file makes the folder look as
        // if it never had one.
        if (!stamped)
            std::filesystem::resize_file(f.dir / kDataLockFile, 0);
        const std::string torn = ReadFile(f.dir / "T.dbf");
        Database db(f.dir.path());
        // In the stamped folder the half-written table stays exactly as it was, because refusing
        // the journal also means repairing nothing.
        EXPECT_EQ(ReadFile(f.dir / "T.dbf"), stamped ? torn : f.original);
        EXPECT_EQ(std::filesystem::exists(SetAsideJournal(f.dir.path())), stamped);
    }
}

// The lock file's count is written without a flush before the journal: a power cut may leave
// the journal one count ahead of it, and the journal is still the folder's own.
TEST(RollbackJournal, AJournalOneCountAheadOfTheLockFileIsReplayed) {
    Folder f;
    DieHalfWay(f, false);
    {
        FileHandle lockFile(f.dir / kDataLockFile, O_RDWR);
        FolderStamp stamp = *ReadFolderStamp(lockFile);
        // The journal keeps the count it was given, so if that was 3 the lock file now says 2. The
        // stamp can be dereferenced above because DieHalfWay has just written one.
        --stamp.commits;
        WriteFolderStamp(lockFile, stamp, true);
    }
    Database db(f.dir.path());
    EXPECT_EQ(ReadFile(f.dir / "T.dbf"), f.original);
    EXPECT_FALSE(std::filesystem::exists(SetAsideJournal(f.dir.path())));
}

TEST(RollbackJournal, AJournalFarLargerThanTheFolderIsSetAsideUnread) {
    Folder f;
    DieHalfWay(f, false);
    const std::string torn = ReadFile(f.dir / "T.dbf");
    // One tebibyte, without using that much disk. The journal's beginning is untouched, so its
    // size is the only reason left to refuse it.
    std::filesystem::resize_file(f.dir / kJournalFile, std::uintmax_t{1} << 40); // sparse
    test::FolderNotices notices;
    Database db(f.dir.path());
    EXPECT_EQ(ReadFile(f.dir / "T.dbf"), torn);
    EXPECT_TRUE(std::filesystem::exists(SetAsideJournal(f.dir.path())));
}

TEST(RollbackJournal, AJournalCutShortInItsHeaderIsDiscarded) {
    Folder f;
    DieHalfWay(f, false);
    const std::string journal = ReadFile(f.dir / kJournalFile);
    // Twenty bytes hold the magic, the identity's length and 10 of its 32 digits, so the journal
    // cannot be matched to a folder.
    WriteFile(f.dir / kJournalFile, journal.substr(0, 20));
    WriteFile(f.dir / "T.dbf", f.original); // its writer had not touched the tables yet
    Database db(f.dir.path());
    EXPECT_FALSE(std::filesystem::exists(f.dir / kJournalFile));
    EXPECT_FALSE(std::filesystem::exists(SetAsideJournal(f.dir.path())));
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM T"), "3;");
}

} // namespace
} // namespace brendok
