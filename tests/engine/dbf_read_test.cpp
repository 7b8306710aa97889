// Reading dBASE files other programs wrote, and files damaged in the ways met in the wild.
#include "engine/database.h"
#include "engine/dbf_header.h"
#include "engine/store_error.h"
#include "support/dbf_bytes.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brendok {
namespace {

using test::DbfBytes;
using test::FieldDef;
using test::Put16;
using test::Put32;
using test::ReadFile;
using test::Row;
using test::TempFolder;
using test::WriteFile;

// Sample files are read in place; the test that writes copies them to a temporary folder first.
const std::filesystem::path kCorpus = BRENDOK_CORPUS_DIR;

using test::Rows;

// The StoreError `fn` throws: its message (empty when it throws none) and its kind.
struct Failure {
    // Stays empty when nothing is thrown, and a search for the expected fault in it then fails, so
    // a call that wrongly succeeds is caught by the checks on the message.
    std::string text;
    StoreErrorKind kind = StoreErrorKind::Other;
};
// Other exception types pass through and fail the test.
Failure FailureOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const StoreError& e) {
        return {e.what(), e.kind()};
    }
    return {};
}

std::size_t HeaderLength(const std::string& bytes) {
    return LoadUint16(bytes.data() + 8);
}

// Makes the header end right after the descriptors, with no 0x0D.
void DropTerminator(std::string& bytes) {
    // Works on a header whose last byte is the 0x0D. The byte and the length field go down
    // together, 97 to 96 for kPeople, so the records still start where the header says. A failed
    // assertion leaves just this function; the caller goes on and has to check the length itself.
    const std::size_t end = HeaderLength(bytes) - 1;
    ASSERT_EQ(bytes[end], '\x0D');
    bytes.erase(end, 1);
    Put16(bytes, 8, end);
}

// A record is 1 + 5 + 10 = 16 bytes and the three records take 48; with two descriptors and the
// 0x0D the header is 32 + 2 * 32 + 1 = 97. The damage cases below are built on these sizes.
const std::vector<FieldDef> kPeople = {{"ID", 'N', 5}, {"NAME", 'C', 10}};
const std::vector<std::string> kPeopleRows = {
    Row(kPeople, {"1", "ALICE"}), Row(kPeople, {"2", "BOB"}), Row(kPeople, {"3", "CAROL"})};

TEST(DbfRead, OtherProgramsFilesReadWithTheValuesTheyHold) {
    struct Case {
        const char* file;
        const char* codePage;
        const char* sql;
        const char* rows;
    };
    // Rowids count records from 0, so the last of the 6630 records in pyshp-merge.dbf is rowid
    // 6629.
    const Case cases[] = {
        // dBASE III; the deleted "Deleted Guy" is not a row.
        {"dbfread-people.dbf", "CP1250", "SELECT NAME, BIRTHDATE FROM t ORDER BY rowid",
         "Alice|1987-03-01;Bob|1980-11-12;"},
        {"dbfread-people.dbf", "CP1250", "SELECT count(*) FROM t WHERE NAME = 'Deleted Guy'", "0;"},
        {"dbfread-people.dbf", "CP1250", "SELECT NAME FROM t WHERE BIRTHDATE = '1980-11-12'",
         "Bob;"},
        {"dbfread-invalid_value.dbf", "CP1250", "SELECT NAME, BIRTHDATE FROM t ORDER BY rowid",
         "Alice|NULL;Bob|1980-11-12;"},
        // Visual FoxPro with its .FPT memo file beside it.
        {"dbfread-memotest.dbf", "CP1250",
         "SELECT NAME, BIRTHDATE, MEMO, typeof(MEMO) FROM t ORDER BY rowid",
         "Alice|1987-03-01|Alice memo|text;Bob|1980-11-12|Bob memo|text;"},
        // The same table whose memo file is missing: the memos read NULL, the rest as usual.
        {"dbfread-no_memofile.dbf", "CP1250", "SELECT NAME, BIRTHDATE, MEMO FROM t ORDER BY rowid",
         "Alice|1987-03-01|NULL;Bob|1980-11-12|NULL;"},
        // Latin-1 text (and no end marker); the code page decides what the bytes mean.
        {"pyshp-latin1.dbf", "LATIN1", "SELECT id, Name FROM t", "2|Ñandú;"},
        {"pyshp-latin1.dbf", "CP1250", "SELECT id, Name FROM t", "2|Ńandú;"},
        // No end marker; the last record is whole and is read.
        {"pyshp-merge.dbf", "CP1250", "SELECT count(*), sum(POP1990) FROM t", "6630|8085610;"},
        {"pyshp-merge.dbf", "CP1250", "SELECT count(*) FROM t WHERE BKG_KEY = '060816016021'",
         "10;"},
        {"pyshp-merge.dbf", "CP1250", "SELECT BKG_KEY, AREA, POP90_SQMI FROM t WHERE rowid = 6629",
         "060816016021|0.61122|6138.5;"},
        {"pyshp-edit.dbf", "CP1250", "SELECT count(*), max(rowid) FROM t", "663|662;"},
        {"pyshp-edit.dbf", "CP1250", "SELECT BKG_KEY, MEDIANRENT FROM t WHERE rowid = 662",
         "060816016021|986;"},
        {"pyshp-blockgroups.dbf", "CP1250", "SELECT count(*), sum(POP1990) FROM t", "663|808561;"},
        {"pyshp-blockgroups.dbf", "CP1250",
         "SELECT AREA, BKG_KEY, POP90_SQMI FROM t WHERE rowid = 0", "0.96761|060750179029|4682.7;"},
        // Junk after the last record is not a record.
        {"pyshp-corrupt_too_long.dbf", "CP1250", "SELECT count(*), min(test), max(test) FROM t",
         "10|value|value;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.sql);
        Database db;
        // Byte 0xD1 is Ñ in LATIN1 and Ń in CP1250, which is the difference between the two
        // results of pyshp-latin1.dbf.
        db.attach("t", kCorpus / c.file, {c.codePage, true});
        EXPECT_EQ(Rows(db, c.sql), c.rows);
    }
}

TEST(DbfRead, AppendsLandAfterTheLastRecordOfFilesWithJunkOrNoEndMarker) {
    struct Case {
        const char* file;
        const char* column;
        // Records in the file before the insert, and so also the rowid the new record gets,
        // counting from 0.
        std::int64_t records;
    };
    const Case cases[] = {
        {"pyshp-corrupt_too_long.dbf", "test", 10},
        {"pyshp-edit.dbf", "BKG_KEY", 663},
        {"pyshp-latin1.dbf", "Name", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder dir;
        std::filesystem::copy_file(kCorpus / c.file, dir / "t.dbf");
        // The copy can take over a read-only mode from the sample, and the insert needs to write.
        std::filesystem::permissions(dir / "t.dbf", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        const std::string column = QuoteSqlIdentifier(c.column);
        {
            Database db;
            db.attach("t", dir / "t.dbf");
            db.exec("INSERT INTO t (" + column + ") VALUES ('ADDED')");
        }
        const std::string bytes = ReadFile(dir / "t.dbf");
        // Where the end mark belongs after one more record; for pyshp-latin1.dbf that is the
        // header plus 2 records. An append placed behind the junk, or a file left without a mark,
        // would show another byte here or end too early.
        const std::size_t end = HeaderLength(bytes) + static_cast<std::size_t>(c.records + 1) *
                                                          LoadUint16(bytes.data() + 10);
        ASSERT_GT(bytes.size(), end);
        EXPECT_EQ(bytes[end], '\x1A');
        Database db;
        db.attach("t", dir / "t.dbf");
        EXPECT_EQ(Rows(db, "SELECT count(*), max(rowid) FROM t"),
                  std::to_string(c.records + 1) + "|" + std::to_string(c.records) + ";");
        EXPECT_EQ(
            Rows(db, "SELECT " + column + " FROM t WHERE rowid = " + std::to_string(c.records)),
            "ADDED;");
    }
}

TEST(DbfRead, BrokenHeadersAreRefusedNamingTheFileAndTheFault) {
    const std::string good = DbfBytes(kPeople, kPeopleRows);
    // Offsets in `good`: descriptors at 32 (ID) and 64 (NAME); type byte at +11, length at +16.
    struct Case {
        // Also becomes the file name, so each has to be different and fit for one.
        const char* name;
        std::function<void(std::string&)> spoil;
        const char* fault;
    };
    // Against the good file's 97-byte header and 16-byte records: a header length of 80 cuts the
    // second descriptor, which spans 64 to 95; 0x0D at 32 ends the list before the first one; a
    // record length of 10 cannot hold 1 + 5 + 10. Field numbers in the messages start at 1, and
    // names are compared without regard to case, so id clashes with ID.
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, "truncated header (0 bytes)"},
        {"short", [](std::string& b) { b.resize(20); }, "truncated header (20 bytes)"},
        {"headerpastend", [](std::string& b) { Put16(b, 8, 4000); },
         "truncated header: it claims 4000 bytes"},
        {"headertoosmall", [](std::string& b) { Put16(b, 8, 32); },
         "header length 32 is too small"},
        {"descriptorcut", [](std::string& b) { Put16(b, 8, 80); },
         "field descriptors run past the header"},
        {"nodescriptors", [](std::string& b) { b[32] = '\x0D'; }, "no field descriptors"},
        {"typezero", [](std::string& b) { b[64 + 11] = '\x00'; },
         "field 2 (NAME) has an invalid type byte 0x00"},
        {"typeff", [](std::string& b) { b[64 + 11] = '\xFF'; },
         "field 2 (NAME) has an invalid type byte 0xFF"},
        {"zerolength", [](std::string& b) { b[32 + 16] = 0; }, "field 1 (ID) has length 0"},
        {"fieldspastrecord", [](std::string& b) { Put16(b, 10, 10); },
         "fields need 16 bytes, the record length is 10"},
        {"recordtooshort", [](std::string& b) { Put16(b, 10, 1); }, "record length 1 is too small"},
        {"noname", [](std::string& b) { std::memset(b.data() + 64, 0, 11); },
         "field 2 has no name"},
        {"samename", [](std::string& b) { std::memcpy(b.data() + 64, "id\0\0", 4); },
         "duplicate field name id"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.spoil(bytes);
        const auto file = dir / (std::string(c.name) + ".dbf");
        WriteFile(file, bytes);
        Database db;
        const Failure error = FailureOf([&] { db.attach("t", file); });
        EXPECT_NE(error.text.find(file.string()), std::string::npos) << error.text;
        EXPECT_NE(error.text.find(c.fault), std::string::npos) << error.text;
        EXPECT_EQ(error.kind, StoreErrorKind::NotATable);
        // A refused attach must leave no half-made table behind.
        EXPECT_FALSE(db.hasTable("t"));
    }
}

// A header whose record count disagrees with the records the file holds: no statement may
// answer from it (a wrong figure with success is worse than an error), and nothing rewrites it.
TEST(DbfRead, ARecordCountThatDisagreesWithTheFileRefusesEveryStatementAndThePack) {
    const std::string good = DbfBytes(kPeople, kPeopleRows);
    const std::size_t header = HeaderLength(good);
    struct Case {
        const char* what;
        std::uint32_t count;
        std::size_t keep; // bytes of the file kept
        const char* message;
    } cases[] = {
        {"count past the end", 7, header + 2 * 16 + 5,
         "the header says 7 records, the file holds 2"},
        {"records past the count", 1, good.size(), "the header says 1 records, the file holds 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::string bytes = good;
        Put32(bytes, 4, c.count);
        // The first case keeps two whole records and 5 bytes of the third: the part does not count
        // as a record, so the file holds 2.
        bytes.resize(c.keep);
        WriteFile(dir / "t.dbf", bytes);
        WriteFile(dir / "u.dbf", good);

        // Opening the folder succeeds with the damaged table in it; the refusal comes when a
        // statement uses the table.
        Database db(dir.path());
        for (const char* sql : {"SELECT COUNT(*) FROM t", "SELECT NAME FROM t WHERE ID = 2",
                                "INSERT INTO t VALUES (4, 'DAN')", "UPDATE t SET NAME = 'X'",
                                "DELETE FROM t WHERE ID = 1"}) {
            SCOPED_TRACE(sql);
            const Failure error = FailureOf([&] { db.exec(sql); });
            EXPECT_NE(error.text.find((dir / "t.dbf").string()), std::string::npos) << error.text;
            EXPECT_NE(error.text.find(c.message), std::string::npos) << error.text;
            EXPECT_EQ(error.kind, StoreErrorKind::Damaged) << "carried through the SQL engine";
        }
        const Failure error = FailureOf([&] { db.pack("t"); });
        EXPECT_NE(error.text.find(c.message), std::string::npos) << error.text;
        EXPECT_EQ(error.kind, StoreErrorKind::Damaged);
        // Neither the refused writes nor the pack touched the file, not even to correct its count.
        EXPECT_EQ(ReadFile(dir / "t.dbf"), bytes);
        EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM u"), "3;") << "the other tables keep working";
    }
}

// A header or record length that does not fit the file would shift every record: the count
// no longer matches what the file holds, and the table is refused rather than read askew.
TEST(DbfRead, ARecordOrHeaderLengthThatDoesNotFitTheFileIsRefused) {
    const std::string good = DbfBytes(kPeople, kPeopleRows);
    // The 48 bytes of records are divided anew: at 18 bytes each 2 whole ones fit, and with the
    // header ending 32 bytes later 16 bytes remain, which is 1. At 14 bytes the fields themselves
    // no longer fit, so that file counts as no table at all, a different kind of error from a
    // damaged one.
    const struct Case {
        const char* what;
        std::size_t offset;
        int delta;
        const char* message;
        StoreErrorKind kind;
    } cases[] = {{"record length 2 short", 10, -2, "fields need 16 bytes, the record length is 14",
                  StoreErrorKind::NotATable},
                 {"record length 2 long", 10, +2, "the header says 3 records, the file holds 2",
                  StoreErrorKind::Damaged},
                 {"header length 32 long", 8, +32, "the header says 3 records, the file holds 1",
                  StoreErrorKind::Damaged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::string bytes = good;
        // One byte is enough: 97 + 32 = 129 and 16 + 2 = 18 stay below 256, so there is no carry
        // into the high byte.
        const auto value = static_cast<unsigned char>(bytes[c.offset]) + c.delta;
        bytes[c.offset] = static_cast<char>(value);
        WriteFile(dir / "t.dbf", bytes);
        Database db(dir.path());
        const Failure error = FailureOf([&] { db.exec("SELECT COUNT(*) FROM t"); });
        EXPECT_NE(error.text.find((dir / "t.dbf").string()), std::string::npos) << error.text;
        EXPECT_NE(error.text.find(c.message), std::string::npos) << error.text;
        EXPECT_EQ(error.kind, c.kind);
    }
}

// Counts and lengths as large as their fields hold: nothing is allocated from what a header
// claims, and the statement fails with the file and the fault, never for want of memory.
TEST(DbfRead, HugeCountsAndLengthsInAHeaderAreRefusedNamingTheFile) {
    const std::string good = DbfBytes(kPeople, kPeopleRows);
    // The largest count does not fit 32 bits once multiplied by 16, and 0x80000000 is out of range
    // for a signed 32-bit number, so the sizes need wider arithmetic. A record of 65535 bytes is
    // longer than all the data, hence 0 records.
    const struct Case {
        const char* what;
        std::uint32_t count;
        std::uint16_t headerLength; // 0: as it is
        std::uint16_t recordLength; // 0: as it is
        const char* message;
    } cases[] = {
        {"4 billion records", 0xFFFFFFFF, 0, 0,
         "the header says 4294967295 records, the file holds 3"},
        {"2 billion records", 0x80000000, 0, 0,
         "the header says 2147483648 records, the file holds 3"},
        {"records of 64 KB", 3, 0, 0xFFFF, "the header says 3 records, the file holds 0"},
        {"4 billion records of 64 KB", 0xFFFFFFFF, 0, 0xFFFF,
         "the header says 4294967295 records, the file holds 0"},
        {"a header of 64 KB", 3, 0xFFFF, 0, "truncated header: it claims 65535 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        std::string bytes = good;
        Put32(bytes, 4, c.count);
        if (c.headerLength != 0)
            Put16(bytes, 8, c.headerLength);
        if (c.recordLength != 0)
            Put16(bytes, 10, c.recordLength);
        WriteFile(dir / "Debite.dbf", bytes);
        std::string error;
        // Catches any standard exception, so a failed allocation would also land here and be told
        // apart by its text.
        try {
            Database db(dir.path());
            db.exec("SELECT COUNT(*) FROM Debite");
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_NE(error.find((dir / "Debite.dbf").string() + ": " + c.message), std::string::npos)
            << error;
    }
}

// A memo's length beyond its file reads NULL, whatever the length claims.
std::string FoxProMemo(const char* length) {
    // 64-byte blocks; the memo in block 8.
    return std::string("\0\0\0\x09\0\0\0\x40", 8) + std::string(504, '\0') +
           std::string("\0\0\0\x01", 4) + std::string(length, 4) + "text";
}

// The 20 + 2 + 490 bytes fill block 0, with the block size 0x0200 at offset 20, low byte first.
// The strings are built with explicit lengths because their zero bytes would end them early. The
// valid length is 8 + 4 = 12, whereas FoxPro counts the 4 text bytes alone and stores the high
// byte first.
std::string Dbase4Memo(const char* length) {
    // 512-byte blocks; the memo in block 1, its length counting its own 8-byte header.
    return std::string(20, '\0') + std::string("\0\x02", 2) + std::string(490, '\0') +
           std::string("\xFF\xFF\x08\0", 4) + std::string(length, 4) + "text";
}

TEST(DbfRead, AMemoWhoseLengthRunsPastItsFileReadsNull) {
    const std::vector<FieldDef> fields = {{"ID", 'N', 5}, {"NOTE", 'M', 10}};
    // The valid lengths show that the NULLs come from the length alone. The 4 GB values also test
    // for wraparound: the FoxPro memo would end at 512 + 8 + 0xFFFFFFF0, which in 32 bits is 504
    // and looks to be inside the 524-byte file.
    const struct Case {
        const char* what;
        const char* file;
        std::string memo;
        const char* block;
        const char* rows;
    } cases[] = {
        {"FoxPro, as long as it is", "t.fpt", FoxProMemo("\0\0\0\x04"), "8", "1|text;"},
        {"FoxPro, 4 GB", "t.fpt", FoxProMemo("\xFF\xFF\xFF\xF0"), "8", "1|NULL;"},
        {"dBASE IV, as long as it is", "t.dbt", Dbase4Memo("\x0C\0\0\0"), "1", "1|text;"},
        {"dBASE IV, 4 GB", "t.dbt", Dbase4Memo("\xFF\xFF\xFF\xFF"), "1", "1|NULL;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        // The memo field holds the block number as text; the memo file is found beside the table
        // by having the same base name.
        WriteFile(dir / "t.dbf", DbfBytes(fields, {Row(fields, {"1", c.block})}));
        WriteFile(dir / c.file, c.memo);
        Database db;
        db.attach("t", dir / "t.dbf");
        EXPECT_EQ(Rows(db, "SELECT ID, NOTE FROM t"), c.rows);
    }
}

TEST(DbfRead, BytesAfterTheEndMarkerAreNotRecords) {
    TempFolder dir;
    std::string bytes = DbfBytes(kPeople, kPeopleRows);
    const std::size_t header = HeaderLength(bytes);
    // Three records with a count of 1 would be refused as damaged; the mark in place of the second
    // record's deletion flag turns the rest into leftovers.
    Put32(bytes, 4, 1);
    bytes[header + 16] = '\x1A'; // what some programs leave behind after a pack
    WriteFile(dir / "t.dbf", bytes);
    Database db(dir.path());
    EXPECT_EQ(Rows(db, "SELECT ID, NAME FROM t"), "1|ALICE;");
}

TEST(DbfRead, TwoFilesWhoseNamesDifferOnlyInCaseAreBothNamedAndNeitherIsUsed) {
    TempFolder dir;
    const std::string bytes = DbfBytes(kPeople, kPeopleRows);
    // Needs a file system that tells letter case apart; elsewhere the second write would replace
    // the first file and there would be no clash.
    WriteFile(dir / "DEBITE.DBF", bytes);
    WriteFile(dir / "Debite.dbf", bytes);
    WriteFile(dir / "Abonat.dbf", bytes);
    Database db(dir.path());
    const std::string error = FailureOf([&] { db.exec("SELECT COUNT(*) FROM Debite"); }).text;
    EXPECT_NE(error.find("DEBITE.DBF and Debite.dbf differ only in letter case"), std::string::npos)
        << error;
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Abonat"), "3;");
}

TEST(DbfRead, UnreadableNumbersAndDatesReadNullAndMatchNothing) {
    const std::vector<FieldDef> fields = {{"NUM", 'N', 8, 2}, {"CNT", 'N', 4}, {"DAY", 'D', 8}};
    // Widths must be exact, 8, 4 and 8 characters, since the rows are joined by hand behind a
    // blank deletion flag and nothing pads them.
    struct Case {
        std::string num, cnt, day;
        const char* read;
    };
    const Case cases[] = {
        {"   12.50", "  42", "20240229", "12.5|42|'2024-02-29'"},
        {"      12", "  -3", "19000101", "12.0|-3|'1900-01-01'"},
        {"  1x2.00", "4 2 ", "NotADate", "NULL|NULL|NULL"},
        {"********", "****", "20240230", "NULL|NULL|NULL"},
        {"       -", "   +", "        ", "NULL|NULL|NULL"},
        {"   1.2.3", "1e3 ", "2024-1-1", "NULL|NULL|NULL"},
        {std::string(8, '\0'), std::string(4, '\0'), "00000000", "NULL|NULL|NULL"},
    };
    std::vector<std::string> rows;
    for (const Case& c : cases)
        rows.push_back(" " + c.num + c.cnt + c.day);
    TempFolder dir;
    WriteFile(dir / "t.dbf", DbfBytes(fields, rows));
    Database db;
    db.attach("t", dir / "t.dbf");
    // quote() tells apart what plain text would blur: NULL, text in quotes, and the real 12.0
    // against an integer 12.
    Statement s = db.prepare("SELECT quote(NUM), quote(CNT), quote(DAY) FROM t ORDER BY rowid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num + "/" + c.cnt + "/" + c.day);
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.text(0) + "|" + s.text(1) + "|" + s.text(2), c.read);
    }
    EXPECT_FALSE(s.step());
    EXPECT_EQ(Rows(db, "SELECT rowid FROM t WHERE NUM = 12"), "1;");
    EXPECT_EQ(Rows(db, "SELECT rowid FROM t WHERE CNT > -10 ORDER BY rowid"), "0;1;");
    // Record 3 holds these very digits, but February 2024 has 29 days, so the field is NULL and
    // equals nothing.
    EXPECT_EQ(Rows(db, "SELECT rowid FROM t WHERE DAY = '2024-02-30'"), "");
    // Records 2 to 6 have both numbers unreadable.
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM t WHERE NUM IS NULL AND CNT IS NULL"), "5;");
}

TEST(DbfRead, DescriptorsFillingTheHeaderWithoutTerminatorAreTolerated) {
    for (const bool level7 : {false, true}) {
        SCOPED_TRACE(level7 ? "dBASE 7" : "dBASE III");
        std::string bytes = DbfBytes(kPeople, kPeopleRows, level7);
        DropTerminator(bytes);
        // dBASE 7 puts 48-byte descriptors after 68 bytes, dBASE III 32-byte ones after 32, giving
        // 164 and 96. This also stops the test if DropTerminator gave up early.
        ASSERT_EQ(HeaderLength(bytes), (level7 ? 68u + 2 * 48 : 32u + 2 * 32));
        TempFolder dir;
        WriteFile(dir / "t.dbf", bytes);
        Database db;
        db.attach("t", dir / "t.dbf");
        EXPECT_EQ(Rows(db, "SELECT ID, NAME FROM t ORDER BY rowid"), "1|ALICE;2|BOB;3|CAROL;");
    }
}

TEST(DbfRead, Dbase7FilesReadWithTheirLongNames) {
    const std::vector<FieldDef> fields = {
        {"CUSTOMER_FULL_NAME", 'C', 20}, {"BALANCE", 'N', 10, 2}, {"OPENED_ON", 'D', 8}};
    std::string bytes = DbfBytes(
        fields,
        {Row(fields, {"Ion Popescu", "-12.50", "20230115"}), Row(fields, {"Ana", "7", "        "})},
        /*level7=*/true);
    // At this offset a dBASE III file has its first descriptor; here the descriptors start at 68,
    // so the name must not be read as a field.
    std::memcpy(bytes.data() + 32, "DBWINUS0", 8); // language driver name
    // Field properties follow the 0x0D inside the header; the records start at the header's
    // length, not after the 0x0D.
    const std::size_t header = HeaderLength(bytes);
    // The bytes and the header length both grow by 14; changing one alone would shift each record.
    bytes.insert(header, std::string(14, '\0'));
    Put16(bytes, 8, header + 14);
    TempFolder dir;
    WriteFile(dir / "t.dbf", bytes);
    Database db;
    db.attach("t", dir / "t.dbf");
    EXPECT_EQ(Rows(db, "SELECT CUSTOMER_FULL_NAME, BALANCE, OPENED_ON FROM t ORDER BY rowid"),
              "Ion Popescu|-12.5|2023-01-15;Ana|7.0|NULL;");
    EXPECT_EQ(Rows(db, "SELECT BALANCE FROM t WHERE CUSTOMER_FULL_NAME = 'Ana'"), "7.0;");
}

TEST(DbfRead, IntegersBeyondDoublePrecisionCompareExactly) {
    // 9007199254740992 is 2^53, and the value one above it has no double of its own: converted, it
    // would round to 2^53 and both > and <> would be false. The text key must become an integer
    // just as exactly.
    const std::vector<FieldDef> fields = {{"CODE", 'N', 20}};
    TempFolder dir;
    WriteFile(dir / "t.dbf", DbfBytes(fields, {Row(fields, {"9007199254740993"})}));
    Database db;
    db.attach("t", dir / "t.dbf");
    for (const char* sql : {"SELECT CODE FROM t WHERE CODE > 9007199254740992",
                            "SELECT CODE FROM t WHERE CODE <> 9007199254740992",
                            "SELECT CODE FROM t WHERE CODE > '9007199254740992'"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Rows(db, sql), "9007199254740993;");
    }
}

TEST(DbfRead, TextWithBytesTheCodePageLacksIsFoundByTheValueItReads) {
    const std::vector<FieldDef> fields = {{"NAME", 'C', 5}};
    TempFolder dir;
    // The literal is split because B is a hex digit and would otherwise join the \x81 escape.
    WriteFile(dir / "t.dbf", DbfBytes(fields, {Row(fields, {"A\x81"
                                                            "B"})}));
    Database db;
    db.attach("t", dir / "t.dbf");
    // The key is the value the engine itself read from the field. Since that may not turn back
    // into the byte 0x81, the match has to be made on the read value.
    EXPECT_EQ(Rows(db, "SELECT count(*) FROM t WHERE NAME = (SELECT NAME FROM t)"), "1;");
}

} // namespace
} // namespace brendok
