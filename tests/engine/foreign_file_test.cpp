// Files other programs wrote keep their own forms: numeric fields wider than 64 bits hold,
// numbers formatted their way, text in the code page their language driver byte names.
#include "engine/database.h"
#include "engine/dbf_header.h"
#include "support/dbf_bytes.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brendok {
namespace {

using test::DbfBytes;
using test::FieldDef;
using test::ReadFile;
using test::Row;
using test::Rows;
using test::TempFolder;
using test::WriteFile;

// GDAL and the other GIS tools write real numbers as N(24,15).
const std::vector<FieldDef> kWide = {{"ID", 'N', 5}, {"X", 'N', 24, 15}, {"BIG", 'N', 24}};
// Rows 1 and 2 spell the same double in two ways. The BIG of row 1 is past the range of 64-bit
// integers, so it reads as a real, while the 42 of row 2 stays an integer and the blank of row 3
// is null.
const std::vector<std::string> kWideRows = {
    Row(kWide, {"1", "12345.678000000000000", "123456789012345678901"}),
    Row(kWide, {"2", "12345.677999999999884", "42"}), // 12345.678 printed with %.15f
    Row(kWide, {"3", "-0.100000000000000", ""}),
};

// A DBF header keeps its own length as a 16-bit number at byte 8, and the records begin right
// after it.
std::size_t HeaderLength(const std::string& bytes) {
    return LoadUint16(bytes.data() + 8);
}

// The bytes of field `offset`/`length` of record `r` of a file.
std::string FieldOnDisk(const std::string& bytes, std::size_t r, std::size_t offset,
                        std::size_t length) {
    // Byte 10 holds the record length, which counts the deletion flag in front of the fields.
    // Field offsets therefore start at 1: in kWide, ID is at 1, X at 6 and BIG at 30.
    const std::size_t recordLength = LoadUint16(bytes.data() + 10);
    return bytes.substr(HeaderLength(bytes) + r * recordLength + offset, length);
}

TEST(ForeignFile, WideNumericFieldsReadTheirValuesAndAreFoundByThem) {
    TempFolder dir;
    WriteFile(dir / "t.dbf", DbfBytes(kWide, kWideRows));
    Database db;
    db.attach("t", dir / "t.dbf");
    EXPECT_EQ(Rows(db, "SELECT ID, X, typeof(X), typeof(BIG) FROM t ORDER BY ID"),
              "1|12345.678|real|real;2|12345.678|real|integer;3|-0.1|real|null;");
    // The text 12345.677999999999884 parses to the double nearest 12345.678, so both rows must
    // match, whether the number comes as a literal, a bound real or bound text.
    EXPECT_EQ(Rows(db, "SELECT ID FROM t WHERE X = 12345.678 ORDER BY ID"), "1;2;");
    EXPECT_EQ(Rows(db, "SELECT ID FROM t WHERE X = ? ORDER BY ID", {12345.678}), "1;2;");
    EXPECT_EQ(Rows(db, "SELECT ID FROM t WHERE X = ? ORDER BY ID", {"12345.678"}), "1;2;");
    EXPECT_EQ(Rows(db, "SELECT ID FROM t WHERE X < 0"), "3;");
    EXPECT_EQ(Rows(db, "SELECT ID FROM t WHERE X > 12345 ORDER BY ID"), "1;2;");
    EXPECT_EQ(Rows(db, "SELECT ID FROM t WHERE BIG = 123456789012345678901"), "1;");
    EXPECT_EQ(Rows(db, "SELECT ID FROM t WHERE BIG = 42"), "2;");
}

TEST(ForeignFile, AWholeNumberInAFieldWithDecimalsIsFoundAsTheRealItReads) {
    const std::vector<FieldDef> fields = {{"X", 'N', 20, 2}};
    TempFolder dir;
    // These digits would fit a 64-bit integer exactly; it is the two declared decimals that make
    // the value a real.
    WriteFile(dir / "t.dbf", DbfBytes(fields, {Row(fields, {"9007199254740993"})}));
    Database db;
    db.attach("t", dir / "t.dbf");
    // 2^53 + 1 has no double of its own: the field reads as 2^53.
    EXPECT_EQ(Rows(db, "SELECT typeof(X) FROM t WHERE X = 9007199254740992"), "real;");
}

TEST(ForeignFile, WideFieldsTakeNumbersWithTheirDecimals) {
    TempFolder dir;
    WriteFile(dir / "t.dbf", DbfBytes(kWide, kWideRows));
    Database db;
    db.attach("t", dir / "t.dbf");
    db.exec("UPDATE t SET X = 0.1, BIG = ? WHERE ID = 3", {1e20});
    db.exec("INSERT INTO t VALUES (4, ?, 7)", {-98765.4321});
    const std::string bytes = ReadFile(dir / "t.dbf");
    // Records count from 0, so record 2 is the row with ID 3, and 48 bytes from offset 6 span X
    // and BIG together. Both are right-aligned: 17 characters after 7 blanks, then 21 digits after
    // 3.
    EXPECT_EQ(FieldOnDisk(bytes, 2, 6, 48), "       0.100000000000000   100000000000000000000");
    // The inserted row is appended as record 3. Printing this double with %.15f would show stray
    // digits after the 4321, but the field has to hold zeros there.
    EXPECT_EQ(FieldOnDisk(bytes, 3, 6, 24), "  -98765.432100000000000");
    EXPECT_EQ(Rows(db, "SELECT X, BIG FROM t WHERE ID >= 3 ORDER BY ID"),
              "0.1|1.0e+20;-98765.4321|7;");
}

TEST(ForeignFile, SettingAFieldToTheValueItHoldsLeavesTheFileByteForByte) {
    const std::vector<FieldDef> fields = {{"NAME", 'C', 10},
                                          {"MONEY", 'N', 10, 2},
                                          {"X", 'N', 24, 15},
                                          {"DAY", 'D', 8},
                                          {"CNT", 'N', 6}};
    // Numbers as other programs write them: leading zeros, "+", left-aligned, more decimals
    // than the field declares; a byte code page 1250 has no character for.
    const std::vector<std::string> records = {
        " \xDE"
        "ar\xE3      0000012.50   12345.677999999999884"
        "20240229"
        "000042",
        " ANA       +12.50    12345.678000000000000   "
        "        "
        "+42   ",
        " A\x81"
        "B       "
        "     -3.10   -0.100000000000000000"
        "00000000"
        "    -0",
    };
    TempFolder dir;
    const std::string original = DbfBytes(fields, records);
    WriteFile(dir / "t.dbf", original);
    Database db;
    db.attach("t", dir / "t.dbf");
    // Each statement assigns values equal to the stored ones, some in another form. MONEY = 12.5
    // matches both 0000012.50 and +12.50, whose rows hold 42 as 000042 and +42. The blanks added
    // to NAME vanish in the padding of its field.
    for (const char* sql : {
             "UPDATE t SET NAME = NAME",
             "UPDATE t SET MONEY = MONEY",
             "UPDATE t SET X = X",
             "UPDATE t SET DAY = DAY",
             "UPDATE t SET CNT = CNT",
             "UPDATE t SET NAME = NAME, MONEY = MONEY, X = X, DAY = DAY, CNT = CNT",
             "UPDATE t SET MONEY = 12.5, X = '12345.678', CNT = 42.0 WHERE MONEY = 12.5",
             "UPDATE t SET NAME = NAME || '  ', MONEY = MONEY + 0",
         }) {
        SCOPED_TRACE(sql);
        db.exec(sql);
        // The whole file is compared, so an update that changes no value must leave the header
        // alone too, with its date of last change.
        EXPECT_EQ(ReadFile(dir / "t.dbf"), original);
    }

    // A field that does change is written in our form; its neighbours keep theirs.
    db.exec("UPDATE t SET CNT = 7 WHERE rowid = 0");
    const std::string changed = ReadFile(dir / "t.dbf");
    // Compares the records alone, since a real change may touch the header as well.
    std::string expected = original.substr(HeaderLength(original));
    // CNT of the first record starts after the flag and the four fields before it, at 1 + 10 + 10
    // + 24 + 8 = 53.
    expected.replace(1 + 10 + 10 + 24 + 8, 6, "     7");
    EXPECT_EQ(changed.substr(HeaderLength(changed)), expected);
}

// A language driver byte, a name as that code page stores it, and a second name to write. The
// members read and written are UTF-8, as SQL gives and takes text; writtenBytes leaves out the
// padding.
struct CodePageCase {
    const char* name;
    std::uint8_t driver;
    const char* stored; // NAME on disk
    const char* read;
    const char* written;
    const char* writtenBytes;
};

// The second entry is also used by index in the last test, so new cases belong after it.
const CodePageCase kCodePages[] = {
    {"Windows1252", 0x03, "Caf\xE9", "Café", "Größe",
     "Gr\xF6\xDF"
     "e"},
    {"Dos437", 0x01,
     "\xA5"
     "and\xA3",
     "Ñandú", "Größe",
     "Gr\x94\xE1"
     "e"},
    {"Dos866FoxPro", 0x65, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет", "Мир", "\x8C\xA8\xE0"},
    {"Dos866Dbase", 0x26, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет", "Мир", "\x8C\xA8\xE0"},
    {"UnstatedIsOurs", 0x57,
     "\xDE"
     "ar\xE3",
     "Ţară", "Şag",
     "\xAA"
     "ag"},
};

const std::vector<FieldDef> kNames = {{"ID", 'N', 3}, {"NAME", 'C', 10}};

std::string FileWithDriver(const CodePageCase& c) {
    std::string bytes = DbfBytes(kNames, {Row(kNames, {"1", c.stored})});
    // Set after the file is built, so the stored bytes stay as given whatever code page the driver
    // byte names.
    bytes[kLanguageDriverOffset] = static_cast<char>(c.driver);
    return bytes;
}

TEST(ForeignFile, TextIsReadAndWrittenInTheCodePageTheDriverByteNames) {
    for (const CodePageCase& c : kCodePages) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        WriteFile(dir / "t.dbf", FileWithDriver(c));
        Database db;
        db.attach("t", dir / "t.dbf");
        EXPECT_EQ(Rows(db, "SELECT NAME FROM t"), std::string(c.read) + ";");
        EXPECT_EQ(Rows(db, "SELECT ID FROM t WHERE NAME = ?", {c.read}), "1;");
        db.exec("UPDATE t SET NAME = ? WHERE ID = 1", {c.written});
        // Counted in bytes on disk, not in UTF-8: Größe takes five bytes in code page 1252 and
        // gets five blanks. NAME starts at offset 4, after the flag and the three bytes of ID.
        const std::string padding(10 - std::string(c.writtenBytes).size(), ' ');
        EXPECT_EQ(FieldOnDisk(ReadFile(dir / "t.dbf"), 0, 4, 10), c.writtenBytes + padding);
        // A new Database has to read the name from the file, so the first one's memory cannot
        // supply the answer.
        Database again;
        again.attach("t", dir / "t.dbf");
        EXPECT_EQ(Rows(again, "SELECT NAME FROM t"), std::string(c.written) + ";");
    }
}

TEST(ForeignFile, ACodePageNamedWhenAttachingWinsOverTheDriverByte) {
    TempFolder dir;
    WriteFile(dir / "t.dbf", FileWithDriver(kCodePages[1])); // code page 437
    Database db;
    // The stored bytes A5 and A3 are Ñ and ú in code page 437, but Ą and Ł in 1250.
    db.attach("t", dir / "t.dbf", {"CP1250", true});
    EXPECT_EQ(Rows(db, "SELECT NAME FROM t"), "ĄandŁ;");
}

} // namespace
} // namespace brendok
