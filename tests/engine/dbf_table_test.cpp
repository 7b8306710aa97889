/*
 * Puts table files on disk through creation, change, undo, packing and widening, and checks them
 * from two sides: through the DbfTable object and through the raw bytes read back from the file.
 * The tests share one set of columns and one record builder, but no file, since each works in its
 * own temporary folder. Rows change between begin and commit; flush followed by rollback plays a
 * commit that fails halfway. The last tests follow the language driver byte, set through the table
 * and through Database.
 */
#include "engine/database.h"
#include "engine/dbf_table.h"
#include "engine/store_error.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// The literal offsets in the tests rest on these widths. Byte 0 of a record is the deletion mark,
// so IDDEB starts at 1, DENUM at 11, SOLD at 31 and DATAL at 41, and a record takes 1 + 10 + 20 +
// 10 + 8 = 49 bytes.
const std::vector<ColumnSpec> kColumns = {
    {"IDDEB", 'N', 10, 0}, {"DENUM", 'C', 20, 0}, {"SOLD", 'N', 10, 2}, {"DATAL", 'D', 8, 0}};

// Builds a full record image for append or overwrite. Starting from blanks leaves the deletion
// mark clear and DATAL empty. The table must be open, because the offsets, widths and code page
// come from it.
std::string Record(const DbfTable& t, std::int64_t id, std::string_view name, double sold) {
    std::string r(t.header().recordLength, ' ');
    EncodeField(t.fields()[0], id, t.codePage(), r.data());
    EncodeField(t.fields()[1], name, t.codePage(), r.data());
    EncodeField(t.fields()[2], sold, t.codePage(), r.data());
    return r;
}

TEST(DbfTable, CreatesDbase3FilesThatOtherReadersOpen) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    const std::string bytes = ReadFile(dir / "T.dbf");
    ASSERT_EQ(bytes.size(), 32u + 4 * 32 + 1 + 1);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(LoadUint32(bytes.data() + 4), 0u);
    EXPECT_EQ(LoadUint16(bytes.data() + 8), 32 + 4 * 32 + 1);
    EXPECT_EQ(LoadUint16(bytes.data() + 10), 1 + 10 + 20 + 10 + 8);
    EXPECT_EQ(bytes[32 + 4 * 32], 0x0D);
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_EQ(std::string(bytes.data() + 32, 5), "IDDEB");
    EXPECT_EQ(bytes[32 + 11], 'N');
    EXPECT_EQ(bytes[32 + 32 + 11], 'C');
    EXPECT_EQ(bytes[32 + 64 + 17], 2); // SOLD decimals
    EXPECT_THROW(DbfTable::Create(dir / "T.dbf", kColumns), StoreError);
}

TEST(DbfTable, CommitWritesRecordsCountAndEndMarker) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    DbfTable t(dir / "T.dbf");
    t.begin();
    t.append(Record(t, 1, "ION", 12.5).data());
    t.append(Record(t, 2, "ANA", 0).data());
    EXPECT_EQ(LoadUint32(ReadFile(dir / "T.dbf").data() + 4), 0u)
        << "nothing reaches the file before commit";
    t.commit();
    const std::string bytes = ReadFile(dir / "T.dbf");
    const std::size_t header = LoadUint16(bytes.data() + 8);
    const std::size_t length = LoadUint16(bytes.data() + 10);
    EXPECT_EQ(LoadUint32(bytes.data() + 4), 2u);
    ASSERT_EQ(bytes.size(), header + 2 * length + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_EQ(bytes.substr(header, length), Record(t, 1, "ION", 12.5));
    // The id is right-aligned in the ten bytes after the deletion mark, and SOLD begins at 1 + 10
    // + 20 = 31.
    EXPECT_EQ(bytes.substr(header + 1, 10), "         1");
    EXPECT_EQ(bytes.substr(header + 31, 10), "     12.50");
}

TEST(DbfTable, RollbackAfterAFailedFlushRestoresTheFileByteForByte) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    {
        DbfTable t(dir / "T.dbf");
        t.begin();
        for (int i = 1; i <= 5; ++i)
            t.append(Record(t, i, "X", i).data());
        t.commit();
    }
    const std::string before = ReadFile(dir / "T.dbf");
    DbfTable t(dir / "T.dbf");
    t.begin();
    t.overwrite(1, Record(t, 2, "CHANGED", 99).data());
    t.markDeleted(3);
    t.append(Record(t, 6, "NEW", 1).data());
    t.flush(); // as when a later table of the same commit fails to flush
    // Shows that flush did reach the file; otherwise the comparison after rollback would also pass
    // if nothing had been written.
    EXPECT_NE(ReadFile(dir / "T.dbf"), before);
    t.rollback();
    EXPECT_EQ(ReadFile(dir / "T.dbf"), before);
    EXPECT_EQ(t.size(), 5u);
    EXPECT_EQ(std::string(t.record(1) + 11, 7), "X      ");
    EXPECT_FALSE(DbfTable::IsDeleted(t.record(3)));
}

TEST(DbfTable, SavepointsUndoOnlyWhatCameAfterThem) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    DbfTable t(dir / "T.dbf");
    t.begin();
    t.append(Record(t, 1, "A", 1).data());
    // Row A comes before the savepoint and must survive, while the overwrite with B and the append
    // of C are undone. The transaction is still open after rollbackTo, so commit writes A.
    t.savepoint(0);
    t.overwrite(0, Record(t, 1, "B", 1).data());
    t.append(Record(t, 2, "C", 1).data());
    t.rollbackTo(0);
    EXPECT_EQ(t.size(), 1u);
    EXPECT_EQ(t.record(0)[11], 'A');
    t.commit();
    DbfTable reread(dir / "T.dbf");
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread.record(0)[11], 'A');
}

TEST(DbfTable, SeesChangesMadeByAnotherProcess) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    DbfTable ours(dir / "T.dbf");
    EXPECT_EQ(ours.size(), 0u);
    {
        DbfTable theirs(dir / "T.dbf");
        theirs.begin();
        theirs.append(Record(theirs, 7, "OTHER", 1).data());
        theirs.commit();
    }
    EXPECT_TRUE(ours.refresh());
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_FALSE(ours.refresh()) << "an unchanged file is not read again";
}

TEST(DbfTable, PackKeepsLiveRecordsInOrderAndTheHeaderBytes) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    DbfTable t(dir / "T.dbf");
    t.begin();
    for (int i = 1; i <= 10; ++i)
        t.append(Record(t, i, "R", i).data());
    // Rows count from 0 and ids from 1, so the marks fall on ids 1, 5, 6 and 10: the first row,
    // two neighbours and the last. That leaves 2, 3, 4, 7, 8 and 9.
    t.markDeleted(0);
    t.markDeleted(4);
    t.markDeleted(5);
    t.markDeleted(9);
    t.commit();
    t.pack();
    const std::string bytes = ReadFile(dir / "T.dbf");
    EXPECT_EQ(LoadUint32(bytes.data() + 4), 6u);
    EXPECT_EQ(bytes.size(), LoadUint16(bytes.data() + 8) + 6u * t.header().recordLength + 1);
    ASSERT_EQ(t.size(), 6u);
    const char* expected[] = {"2", "3", "4", "7", "8", "9"};
    // Byte 10 is the last byte of the right-aligned IDDEB, so a one-digit id can be compared as a
    // single character.
    for (std::uint32_t r = 0; r < 6; ++r)
        EXPECT_EQ(t.record(r)[10], expected[r][0]);
    EXPECT_THROW(
        {
            t.begin();
            t.pack();
        },
        StoreError);
}

TEST(DbfTable, AddColumnsKeepsRowsAndLeavesTheNewOnesBlank) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    {
        DbfTable t(dir / "T.dbf");
        t.begin();
        t.append(Record(t, 1, "ION", 3).data());
        t.append(Record(t, 2, "ANA", 4).data());
        // Adding columns must carry the deletion mark over, not drop the row.
        t.markDeleted(1);
        t.commit();
    }
    DbfTable::AddColumns(dir / "T.dbf", {{"OBS2", 'C', 200, 0}, {"DATACON", 'N', 6, 0}});
    DbfTable t(dir / "T.dbf");
    ASSERT_EQ(t.fields().size(), 6u);
    EXPECT_EQ(t.fields()[4].name, "OBS2");
    EXPECT_EQ(t.fields()[5].decimals, 0);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_TRUE(DbfTable::IsDeleted(t.record(1)));
    FieldValue v;
    DecodeField(t.fields()[1], t.record(0), t.codePage(), v);
    EXPECT_EQ(v.text, "ION");
    DecodeField(t.fields()[5], t.record(0), t.codePage(), v);
    EXPECT_EQ(v.kind, FieldValue::Null);
    // The name differs from the existing OBS2 only in case and still counts as a duplicate.
    EXPECT_THROW(DbfTable::AddColumns(dir / "T.dbf", {{"obs2", 'C', 1, 0}}), StoreError);
}

TEST(DbfTable, RefusesAFileWhoseColumnsChangedUnderIt) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    DbfTable ours(dir / "T.dbf");
    DbfTable::AddColumns(dir / "T.dbf", {{"OBS", 'C', 10, 0}});
    // The image in memory has four columns and the file now has five, so the old offsets and
    // record length no longer fit. refresh throws and must leave the old image as it was.
    EXPECT_THROW(ours.refresh(), StoreError);
    EXPECT_EQ(ours.fields().size(), 4u) << "the old image stays usable";
}

// Reads the file itself, not an open table. Without the cast a signed char would make 0xC8 compare
// as a negative number.
std::uint8_t LanguageDriverOnDisk(const std::filesystem::path& file) {
    return static_cast<std::uint8_t>(ReadFile(file).at(kLanguageDriverOffset));
}

void StoreLanguageDriver(const std::filesystem::path& file, std::uint8_t driver) {
    std::string bytes = ReadFile(file);
    bytes[kLanguageDriverOffset] = static_cast<char>(driver);
    WriteFile(file, bytes);
}

TEST(DbfTable, ALanguageDriverSetStaysThroughRollbackAndPack) {
    TempFolder dir;
    DbfTable::Create(dir / "T.dbf", kColumns);
    StoreLanguageDriver(dir / "T.dbf", 0x57);
    DbfTable t(dir / "T.dbf");
    t.setLanguageDriver(kLanguageDriver1250);
    EXPECT_EQ(LanguageDriverOnDisk(dir / "T.dbf"), kLanguageDriver1250);
    EXPECT_EQ(t.header().languageDriver, kLanguageDriver1250);
    EXPECT_FALSE(t.refresh()) << "our own write is not taken for another program's";

    t.begin();
    t.append(Record(t, 1, "ION", 3).data());
    // The flush gives rollback something to undo in the file, and the header it puts back must
    // carry the new byte, not the 0x57 found at opening.
    t.flush();
    t.rollback();
    EXPECT_EQ(LanguageDriverOnDisk(dir / "T.dbf"), kLanguageDriver1250);
    t.begin();
    t.append(Record(t, 1, "ION", 3).data());
    t.append(Record(t, 2, "ANA", 4).data());
    t.markDeleted(0);
    t.commit();
    t.pack();
    EXPECT_EQ(LanguageDriverOnDisk(dir / "T.dbf"), kLanguageDriver1250);

    t.setLanguageDriver(0x03);
    EXPECT_EQ(t.codePage().name(), "CP1252") << "the text follows the byte";
    t.begin();
    EXPECT_THROW(t.setLanguageDriver(kLanguageDriver1250), StoreError);
    t.rollback();
}

TEST(Database, FillsInAnUnstatedLanguageDriverAndKeepsOneThatNamesACodePage) {
    // 0x00 and 0x57 are replaced by 0xC8, while 0xC8 and 0x03 stay; the returned flag tells
    // whether the file had to change.
    const struct {
        std::uint8_t before;
        std::uint8_t after;
        bool written;
    } cases[] = {{0x00, 0xC8, true}, {0x57, 0xC8, true}, {0xC8, 0xC8, false}, {0x03, 0x03, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.before));
        TempFolder dir;
        DbfTable::Create(dir / "T.dbf", kColumns);
        StoreLanguageDriver(dir / "T.dbf", c.before);
        Database db(dir.path());
        EXPECT_EQ(db.fillInLanguageDriver("T"), c.written);
        EXPECT_EQ(LanguageDriverOnDisk(dir / "T.dbf"), c.after);
        db.exec("INSERT INTO T (IDDEB) VALUES (1)");
        db.pack("T");
        EXPECT_EQ(LanguageDriverOnDisk(dir / "T.dbf"), c.after);
        // Opened last, because from here on the fill-in must throw. Declared after db, it is also
        // destroyed before db.
        Transaction inside(db);
        EXPECT_THROW(db.fillInLanguageDriver("T"), StoreError);
    }
}

} // namespace
} // namespace brendok
