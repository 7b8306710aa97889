// The independent dBASE checker the shared-folder and crash tests rely on: it must pass a file
// the engine wrote and name each fault it is meant to find.
#include "engine/database.h"
#include "support/dbf_check.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

// A table of three records as the engine writes it: header, records, 0x1A.
std::string SoundTable(const test::TempFolder& folder) {
    // Each record is 16 bytes: the deletion flag, 5 for ID and 10 for NAME. The file is read while
    // the connection is still open, so the insert must have reached it when exec returns.
    Database db(folder.path());
    db.createTable("T", {{"ID", 'N', 5, 0}, {"NAME", 'C', 10, 0}});
    db.exec("INSERT INTO T (ID, NAME) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    return test::ReadFile(folder / "T.dbf");
}

// Low byte first, as dBASE headers store numbers: 4 in a width of 4 gives 04 00 00 00. The width
// must not exceed 4, since shifting a 32-bit value by 32 or more is undefined.
void SetLittle(std::string& bytes, std::size_t at, std::size_t width, std::uint32_t value) {
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

struct FaultCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they get the offsets
    // as arguments instead.
    void (*damage)(std::string& bytes, std::size_t dataStart, std::size_t recordLength);
    const char* problem; // a piece of the message; "" for a sound file
};

const FaultCase kFaults[] = {
    {"sound", [](std::string&, std::size_t, std::size_t) {}, ""},
    {"no end mark", [](std::string& b, std::size_t, std::size_t) { b.pop_back(); }, ""},
    {"records after the count behind an end mark",
     [](std::string& b, std::size_t start, std::size_t length) {
         // The count says 1, and 0x1A stands where the deletion flag of the second record was, so
         // what follows is no fault. The same count without that mark is one further down.
         SetLittle(b, 4, 4, 1);
         b[start + length] = 0x1A;
     },
     ""},
    {"count past the end of the file",
     [](std::string& b, std::size_t, std::size_t) { SetLittle(b, 4, 4, 4); }, "bytes short"},
    {"whole records after the count",
     [](std::string& b, std::size_t, std::size_t) { SetLittle(b, 4, 4, 1); },
     "2 whole records lie beyond the 1"},
    {"something else than the end mark",
     [](std::string& b, std::size_t, std::size_t) { b.back() = 'Q'; }, "instead of 0x1A"},
    {"bad deletion flag",
     [](std::string& b, std::size_t start, std::size_t length) { b[start + length] = 'X'; },
     "record 1 has deletion flag"},
    {"record length", [](std::string& b, std::size_t, std::size_t) { ++b[10]; }, "record length"},
    {"header length", [](std::string& b, std::size_t, std::size_t) { ++b[8]; }, "header length"},
};

TEST(DbfCheck, FindsEachFault) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        std::string bytes = SoundTable(folder);
        // The casts keep a signed char from spreading its sign bit into the high byte.
        const std::size_t dataStart =
            static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
        const std::size_t recordLength = static_cast<unsigned char>(bytes[10]);
        c.damage(bytes, dataStart, recordLength);
        test::WriteFile(folder / "T.dbf", bytes);
        const auto problems = test::FolderDbfProblems(folder.path());
        if (*c.problem == '\0') {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            // Exactly one message: a damaged field must not set off further complaints about the
            // same file.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
            EXPECT_EQ(problems[0].rfind("T.dbf: ", 0), 0u) << problems[0];
        }
    }
}

TEST(DbfCheck, RecordsLeaveOutTheDateAndWhatFollowsTheCount) {
    test::TempFolder folder;
    std::string bytes = SoundTable(folder);
    const test::DbfRecords sound = test::ReadDbfRecords(folder / "T.dbf");
    EXPECT_EQ(sound.count, 3u);
    // 3 * 16 = 48 bytes: the records with their deletion flags, without the end mark.
    EXPECT_EQ(sound.bytes.size(), 3u * static_cast<unsigned char>(bytes[10]));
    EXPECT_EQ(sound.problem, "");
    bytes[1] = 99;                 // another date
    bytes += std::string(50, 'x'); // bytes after the end mark
    test::WriteFile(folder / "T.dbf", bytes);
    EXPECT_EQ(test::ReadDbfRecords(folder / "T.dbf"), sound);
    // Counting 2 leaves out the third record, so the results must differ.
    SetLittle(bytes, 4, 4, 2);
    test::WriteFile(folder / "T.dbf", bytes);
    EXPECT_NE(test::ReadDbfRecords(folder / "T.dbf"), sound);
}

} // namespace
} // namespace brendok
