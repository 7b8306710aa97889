#include "engine/binary_io.h"
#include "engine/change_record.h"
#include "engine/database.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <functional>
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

// ---- Records written by hand, with checksums that hold: only their claims are wrong ----

constexpr std::uint64_t kTerabyte = std::uint64_t{1} << 40;

std::string Header(std::uint64_t sequence, std::uint64_t end) {
    std::string h = "BRDKCHG1";
    PutU64(h, 7); // a generation no writer made
    PutU64(h, sequence);
    PutU64(h, end);
    PutU64(h, Checksum(h));
    return h;
}

std::string Entry(const std::string& body) {
    std::string e;
    PutU32(e, static_cast<std::uint32_t>(body.size()));
    e += body;
    PutU64(e, Checksum(body));
    return e;
}

// Commit 1, changing `tables` tables, followed by `rest` (what the tables' parts would be).
std::string Body(std::uint16_t tables, const std::string& rest) {
    std::string b;
    PutU64(b, 1);
    PutU16(b, tables);
    return b + rest;
}

// One table's part up to its count of ranges, without the ranges.
std::string TablePart(std::uint32_t ranges) {
    std::string t;
    PutU16(t, 5);
    t += "T.dbf";
    t += std::string(48, '\0'); // the states before and after
    PutU8(t, 0);
    PutU32(t, 3);
    PutU32(t, ranges);
    return t;
}

// A header followed by entries, whose end is where the file ends.
std::string WholeRecord(const std::string& entries) {
    return Header(1, 40 + entries.size()) + entries;
}

std::string Answer(Database& db, const std::string& sql) {
    try {
        return Rows(db, sql);
    } catch (const std::exception& e) {
        return std::string("threw: ") + e.what();
    }
}

TEST(ChangeRecord, ARecordWhoseClaimsTheFileCannotHoldMeansAWholeReReadAndNoFailure) {
    const struct Case {
        const char* what;
        std::string record;
    } cases[] = {
        {"an end at 16 TB", Header(1, 16 * kTerabyte)},
        {"an end at the largest number", Header(1, ~std::uint64_t{0})},
        {"an end one byte past the file", Header(1, 41)},
        {"an end inside the header", Header(1, 8)},
        {"a header cut short", Header(1, 40).substr(0, 20)},
        {"an empty file", ""},
        {"a commit far ahead", Header(std::uint64_t{1} << 62, 40)},
        {"an entry of 4 GB", Header(1, 52) + std::string("\xFF\xFF\xFF\xFF", 4) + "12345678"},
        {"an entry cut short", Header(1, 40 + 30) + Entry(Body(1, TablePart(0))).substr(0, 30)},
        {"65535 tables in a few bytes", WholeRecord(Entry(Body(65535, TablePart(0))))},
        {"4 billion ranges", WholeRecord(Entry(Body(1, TablePart(0xFFFFFFFF))))},
        {"4096 ranges in a few bytes", WholeRecord(Entry(Body(1, TablePart(4096) + "12345678")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoWorkstations w;
        EXPECT_EQ(Rows(*w.reader, "SELECT NAME FROM T ORDER BY ID"), "ALICE;BOB;CAROL;");
        w.ChangeFirstRecordSecretly();
        w.writer->exec("UPDATE T SET NAME = 'ROB' WHERE ID = 2");
        WriteFile(w.dir / kChangeRecordFile, c.record);
        // Only a full re-read sees EVE.
        EXPECT_EQ(Answer(*w.reader, "SELECT NAME FROM T ORDER BY ID"), "EVE;ROB;CAROL;");
        EXPECT_EQ(Answer(*w.writer, "UPDATE T SET NAME = 'ZED' WHERE ID = 3"), "");
        EXPECT_EQ(Answer(*w.reader, "SELECT NAME FROM T ORDER BY ID"), "EVE;ROB;ZED;");
        WriteFile(w.dir / kChangeRecordFile, c.record);
        try {
            Database opened(w.dir.path());
            EXPECT_EQ(Answer(opened, "SELECT NAME FROM T ORDER BY ID"), "EVE;ROB;ZED;");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the folder could not be opened: " << e.what();
        }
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
