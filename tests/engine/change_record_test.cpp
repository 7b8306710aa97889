#include "engine/change_record.h"
#include "engine/database.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::Rows;
using test::TempFolder;
using test::WriteFile;

// A reader that holds a table in memory and a writer on another connection (as another
// workstation: locks are taken per open file).
struct TwoWorkstations {
    TwoWorkstations() {
        Database setup(dir.path());
        setup.createTable("T", {{"ID", 'N', 5, 0}, {"NAME", 'C', 10, 0}});
        setup.exec("INSERT INTO T VALUES (1, 'ALICE'), (2, 'BOB'), (3, 'CAROL')");
        reader = std::make_unique<Database>(dir.path());
        writer = std::make_unique<Database>(dir.path());
    }
    // Changes record 0's bytes behind every connection's back, keeping the file's length and
    // modification time: only a full re-read can see it.
    void ChangeFirstRecordSecretly() {
        const auto path = dir / "T.dbf";
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        std::string bytes = ReadFile(path);
        const std::size_t name = bytes.size() - 1 - 3 * 16 + 6;
        bytes.replace(name, 5, "EVE  ");
        WriteFile(path, bytes);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    TempFolder dir;
    std::unique_ptr<Database> reader;
    std::unique_ptr<Database> writer;
};

TEST(ChangeRecord, AReaderReadsOnlyTheRecordsAnotherWorkstationChanged) {
    TwoWorkstations w;
    EXPECT_EQ(Rows(*w.reader, "SELECT NAME FROM T ORDER BY ID"), "ALICE;BOB;CAROL;");
    w.ChangeFirstRecordSecretly();
    w.writer->exec("UPDATE T SET NAME = 'ROB' WHERE ID = 2");
    w.writer->exec("INSERT INTO T VALUES (4, 'DAN')");
    // Record 1 and the new record 3 come from the file; record 0 was not read again.
    EXPECT_EQ(Rows(*w.reader, "SELECT NAME FROM T ORDER BY ID"), "ALICE;ROB;CAROL;DAN;");
    EXPECT_EQ(Rows(*w.reader, "SELECT ID FROM T WHERE NAME = 'ROB'"), "2;")
        << "the column index follows the records read";
}

TEST(ChangeRecord, WithoutTheRecordAReaderReadsTheWholeFileAgain) {
    const struct Case {
        const char* what;
        void (*spoil)(const std::filesystem::path& record);
    } cases[] = {
        {"removed", [](const std::filesystem::path& r) { std::filesystem::remove(r); }},
        {"garbled",
         [](const std::filesystem::path& r) {
             std::string bytes = ReadFile(r);
             bytes[10] ^= 0x55;
             WriteFile(r, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoWorkstations w;
        EXPECT_EQ(Rows(*w.reader, "SELECT NAME FROM T ORDER BY ID"), "ALICE;BOB;CAROL;");
        w.ChangeFirstRecordSecretly();
        w.writer->exec("UPDATE T SET NAME = 'ROB' WHERE ID = 2");
        c.spoil(w.dir / kChangeRecordFile);
        EXPECT_EQ(Rows(*w.reader, "SELECT NAME FROM T ORDER BY ID"), "EVE;ROB;CAROL;");
    }
}

TEST(ChangeRecord, AWriterTakesInWhatOthersCommittedBeforeItsFirstRead) {
    TwoWorkstations w;
    w.writer->exec("UPDATE T SET ID = ID WHERE ID = 1"); // loads T into the writer
    for (int i = 0; i < 50; ++i) {
        // Both add one, one after the other, within the same tick of the file clock.
        w.reader->exec("UPDATE T SET ID = ID + 10 WHERE NAME = 'BOB'");
        w.writer->exec("UPDATE T SET ID = ID + 10 WHERE NAME = 'BOB'");
    }
    Database fresh(w.dir.path());
    EXPECT_EQ(Rows(fresh, "SELECT ID FROM T WHERE NAME = 'BOB'"), "1002;");
}

TEST(ChangeRecord, EntriesMergeAndAGapOrAForeignChangeMeansAWholeReRead) {
    PendingChange first{false, {10, 1, 0}, {20, 2, 0}, 3, {{0, 1}}};
    MergePending(first, PendingChange{false, {20, 2, 0}, {30, 3, 0}, 4, {{3, 1}}});
    EXPECT_FALSE(first.whole);
    EXPECT_EQ(first.before, (FileState{10, 1, 0}));
    EXPECT_EQ(first.after, (FileState{30, 3, 0}));
    EXPECT_EQ(first.recordCount, 4u);
    EXPECT_EQ(first.ranges.size(), 2u);
    MergePending(first, PendingChange{false, {99, 9, 0}, {40, 4, 0}, 4, {{1, 1}}});
    EXPECT_TRUE(first.whole) << "the file changed in between in a way the record does not know";
    EXPECT_TRUE(first.ranges.empty());
}

} // namespace
} // namespace brendok
