// Archives against an independent reader and writer (a Python script over Python's zlib), and
// archives from outside that try to write where they should not, lie about their sizes or end
// early.
#include "backup/archive_format.h"
#include "backup/archive_reader.h"
#include "backup/archive_writer.h"
#include "support/archive_tool.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// A failing script is reported with its output but does not stop the test here, because the ASSERT
// macros cannot be used in a function that returns a value.
std::string Python(const std::vector<std::string>& args) {
    const test::ProcessResult result = test::RunArchiveTool(args);
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out;
}

// Bytes that compress like a table: repeated records with changing fields, and some noise.
std::string TableLike(std::size_t size, unsigned seed) {
    // A fixed seed makes the bytes repeatable, so a failure can be reproduced and two files of one
    // size still differ when their seeds do.
    std::mt19937 random(seed);
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        bytes += " " + std::to_string(random() % 100000) + "  POPESCU ION       Str. Morii " +
                 std::to_string(random() % 200) + "     " + char('A' + random() % 26);
    }
    // The last record usually runs past the requested size and is cut, since the tests count on
    // the exact length.
    bytes.resize(size);
    return bytes;
}

std::string Zlib(const std::string& data, int level = 9) {
    // compressBound gives room for the worst case. compress2 then sets size to the bytes really
    // used, and the string is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

// One member written by hand: name, stated size and stream as given.
std::string Member(const std::string& name, std::int32_t size, const std::string& stream) {
    // A member is the name length, the name, the unpacked size and the zlib stream. The length of
    // the stream itself is not stored, so a reader finds the next member only by reaching the end
    // of this stream. The size is taken as given and not measured, which lets a test state a wrong
    // one.
    return LittleEndian32(static_cast<std::int32_t>(name.size())) + name + LittleEndian32(size) +
           stream;
}

// The count is independent of the members that follow, so it too can be wrong on purpose.
std::string Archive(std::int32_t count, const std::string& members) {
    return LittleEndian32(count) + members;
}

// Lists folders as well as files, with paths relative to the given folder. Directory iteration has
// no fixed order, so the names are sorted, and expected lists must be in byte order too.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sizes around the block and window boundaries of the parallel deflate.
const std::size_t kSizes[] = {1, 1000, 32768, 32769, (1 << 20) - 1, 1 << 20, (3 << 20) + 12345};

TEST(Archive, WrittenArchivesReadBackWithAnIndependentReader) {
    TempFolder dir;
    fs::create_directory(dir / "in");
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        files.push_back(dir / "in" / ("F" + std::to_string(i) + ".dbf"));
        // The index serves as the seed, so each file has content of its own and a mix-up between
        // members would show.
        WriteFile(files.back(), TableLike(kSizes[i], static_cast<unsigned>(i)));
    }
    WriteArchiveFile(files, dir / "a.bdk");
    fs::create_directory(dir / "out");
    const std::string listing = Python({"read", (dir / "a.bdk").string(), (dir / "out").string()});
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(ReadFile(dir / "out" / files[i].filename()), ReadFile(files[i])) << i;
        // The script prints the name, a tab and the size for each member, which checks the stated
        // size apart from the content.
        EXPECT_NE(listing.find(files[i].filename().string() + "\t" + std::to_string(kSizes[i])),
                  std::string::npos);
    }
}

TEST(Archive, TheBytesDoNotDependOnTheNumberOfThreads) {
    TempFolder dir;
    WriteFile(dir / "Debite.dbf", TableLike(5 << 20, 7));
    // The last argument sets the number of threads, one here and two below. The file is 5 MiB,
    // several times the 1 MiB around which the sizes above are chosen.
    WriteArchiveFile({dir / "Debite.dbf"}, dir / "one.bdk", {}, {1});
    WriteArchiveFile({dir / "Debite.dbf"}, dir / "two.bdk", {}, {2});
    EXPECT_EQ(ReadFile(dir / "one.bdk"), ReadFile(dir / "two.bdk"));
    // And the blocks cost little against one stream of plain zlib.
    const std::size_t plain = Zlib(ReadFile(dir / "Debite.dbf")).size();
    // Allows two percent and 100 bytes over a single stream: a plain size of 1,000,000 bytes would
    // permit anything below 1,020,100.
    EXPECT_LT(fs::file_size(dir / "two.bdk"), plain + plain / 50 + 100);
}

TEST(Archive, ArchivesOfAnIndependentWriterExtractByteForByte) {
    TempFolder dir;
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        const fs::path file = dir / ("src" + std::to_string(i));
        WriteFile(file, TableLike(kSizes[i], 100 + static_cast<unsigned>(i)));
        // The script takes each member as "name=path", so the name in the archive need not match
        // the file on disk.
        pairs.push_back("T" + std::to_string(i) + ".DBF=" + file.string());
    }
    // A name in code page 1250 comes out in UTF-8.
    WriteFile(dir / "note", "nota");
    pairs.push_back("Înştiinţare.rtf=" + (dir / "note").string());
    std::vector<std::string> args{"write", (dir / "py.bdk").string()};
    args.insert(args.end(), pairs.begin(), pairs.end());
    Python(args);
    fs::create_directory(dir / "out");
    // The total starts at 1 and the progress at 0, so the comparison after the call also fails if
    // the callback is not run at all.
    std::uint64_t lastDone = 0, lastTotal = 1;
    const ArchiveReport report =
        ExtractArchive(dir / "py.bdk", dir / "out", [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
        });
    EXPECT_EQ(lastDone, lastTotal);
    ASSERT_TRUE(report.complete) << report.problem;
    // The seven sized files and the note make eight members.
    ASSERT_EQ(report.members.size(), std::size(kSizes) + 1);
    for (std::size_t i = 0; i < std::size(kSizes); ++i)
        EXPECT_EQ(ReadFile(dir / "out" / ("T" + std::to_string(i) + ".DBF")),
                  ReadFile(dir / ("src" + std::to_string(i))));
    EXPECT_EQ(ReadFile(dir / "out" / "Înştiinţare.rtf"), "nota");
    EXPECT_TRUE(VerifyArchive(dir / "py.bdk").complete);
}

// ---- Archives from outside ----

TEST(Archive, MemberNamesAreWrittenOnlyAsBareNamesInsideTheTarget) {
    // Both kinds of slash and a drive prefix are cut away, and only the last part of the name is
    // kept. If that part is empty, "." or "..", or holds control characters, the member is not
    // written.
    const struct {
        const char* stored;
        const char* written; // nullptr: not written at all
    } kCases[] = {
        {"..\\..\\evil1.txt", "evil1.txt"},
        {"../../evil2.txt", "evil2.txt"},
        {"/tmp/evil3.txt", "evil3.txt"},
        {"C:\\Windows\\evil4.txt", "evil4.txt"},
        {"C:evil5.txt", "evil5.txt"},
        {"sub/dir/evil6.txt", "evil6.txt"},
        {"..", nullptr},
        {"dir\\..", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"a\nb", nullptr},
        {"a\x1b[2Jb", nullptr},
        {"\x85.txt", "….txt"}, // code page 1250's ellipsis, no control
        {"\xAA.dbf", "Ş.dbf"}, // capital S cedilla: no small letter to clash with
    };
    for (const auto& c : kCases) {
        TempFolder dir;
        fs::create_directories(dir / "deep" / "target");
        // The target lies one level down so that listing its parent also shows a file that climbed
        // out by one step.
        const fs::path target = dir / "deep" / "target";
        // The good member comes second, so finding ok.dbf proves that a refused name does not end
        // the reading.
        WriteFile(dir / "x.bdk",
                  Archive(2, Member(c.stored, 4, Zlib("evil")) + Member("ok.dbf", 2, Zlib("ok"))));
        const ArchiveReport report = ExtractArchive(dir / "x.bdk", target);
        // Nothing outside the target, nor in a sub-folder of it.
        std::vector<std::string> expected{"target", "target/ok.dbf"};
        if (c.written)
            expected.push_back("target/" + std::string(c.written));
        // The expected names are put in the same order as the listing from FilesIn.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesIn(dir / "deep"), expected) << c.stored;
        EXPECT_EQ(report.complete, c.written != nullptr) << c.stored;
        // Checking the archive applies the same rule: what checks whole unpacks whole.
        EXPECT_EQ(VerifyArchive(dir / "x.bdk").complete, c.written != nullptr) << c.stored;
        if (c.written) {
            EXPECT_EQ(ReadFile(target / c.written), "evil");
        }
    }
}

// Names no file may have, and names that are one file on a Windows share: checking and unpacking
// refuse them alike, saying which and why, with control characters shown, never printed.
TEST(Archive, NamesTheRuleRefusesAreRefusedByCheckingAndUnpackingAlike) {
    // The name is a std::string with a stated length because the first row holds a zero byte, at
    // which a plain C string would end after "a".
    const struct {
        std::string stored;
        const char* problem;
    } kCases[] = {
        {std::string("a\0b.txt", 7), "\"a\\x00b.txt\" din salvare contine caractere de control"},
        {"a\x7F", "\"a\\x7F\" din salvare contine caractere de control"},
        {std::string(300, 'x'), "este prea lung (300 octeti; cel mult 255)"},
        {"\xDE.dbf", "\"\u0163.dbf\" si \"\u0162.dbf\" din salvare difera doar prin litere"},
        {"\xFE.dbf", "\"\u0163.dbf\" apare de doua ori in salvare"},
        {"", "\"\" din salvare nu este numele unui fisier"},
        {"nul", "\"nul\" din salvare este al unui dispozitiv Windows"},
        {"COM1.txt", "\"COM1.txt\" din salvare este al unui dispozitiv Windows"},
        {"z.dbf.", "\"z.dbf.\" din salvare se termina cu punct sau spatiu"},
        {"z\x01.", "\"z\\x01.\" din salvare contine caractere de control"},
    };
    // The row under test sits between two good members. The first provides the name that the
    // duplicate and the capital letter clash with, and the last shows that reading continued.
    for (const auto& c : kCases) {
        TempFolder dir;
        fs::create_directory(dir / "out");
        // 0xFE is t-cedilla, 0xDE its capital, in code page 1250.
        WriteFile(dir / "x.bdk",
                  Archive(3, Member("\xFE.dbf", 2, Zlib("ok")) + Member(c.stored, 4, Zlib("evil")) +
                                 Member("z.dbf", 2, Zlib("ok"))));
        // The list is evaluated from left to right, so the archive is unpacked first and then
        // checked, and both reports must meet the same expectations.
        for (const ArchiveReport& report :
             {ExtractArchive(dir / "x.bdk", dir / "out"), VerifyArchive(dir / "x.bdk")}) {
            EXPECT_FALSE(report.complete) << c.problem;
            EXPECT_NE(report.problem.find(c.problem), std::string::npos) << report.problem;
            // A refused member keeps its place in the report, so index 1 is the row under test.
            // This is an ASSERT because the lines below index into the list.
            ASSERT_EQ(report.members.size(), 3u) << c.problem;
            EXPECT_FALSE(report.members[1].whole) << c.problem;
            EXPECT_FALSE(report.members[1].nameProblem.empty()) << c.problem;
            EXPECT_TRUE(report.members[2].whole) << c.problem; // reading went on
            for (const ArchiveMemberReport& member : report.members)
                EXPECT_EQ(member.name.find_first_of(std::string("\0\x7F\n", 3)), std::string::npos);
        }
        // "z" sorts before the t-cedilla, whose UTF-8 form begins with a byte above 0x7F.
        EXPECT_EQ(FilesIn(dir / "out"), (std::vector<std::string>{"z.dbf", "\u0163.dbf"}))
            << c.problem;
    }
}

TEST(Archive, AMemberLargerThanStatedStopsTheReadingAndIsRemoved) {
    TempFolder dir;
    fs::create_directory(dir / "out");
    // A megabyte of one letter packs into a small stream, while the member states 10 bytes.
    // Unpacking must therefore stop at the stated size and not trust the small stream.
    const std::string big(1 << 20, 'x');
    WriteFile(dir / "x.bdk",
              Archive(2, Member("big.dbf", 10, Zlib(big)) + Member("after.dbf", 2, Zlib("ok"))));
    const ArchiveReport report = ExtractArchive(dir / "x.bdk", dir / "out");
    EXPECT_FALSE(report.complete);
    EXPECT_NE(report.problem.find("mai mare"), std::string::npos) << report.problem;
    // Neither file is there: the oversized one is removed, and after.dbf is not reached because
    // this error ends the reading.
    EXPECT_TRUE(FilesIn(dir / "out").empty());
}

TEST(Archive, ALinkInTheTargetIsReplacedNotFollowed) {
    TempFolder dir;
    fs::create_directory(dir / "out");
    WriteFile(dir / "outside.txt", "keep");
    // Opening the name for writing would go through the link and overwrite outside.txt. The link
    // has to be removed first, and the new file made in its place.
    fs::create_symlink(dir / "outside.txt", dir / "out" / "Abonat.dbf");
    WriteFile(dir / "x.bdk", Archive(1, Member("Abonat.dbf", 3, Zlib("new"))));
    EXPECT_TRUE(ExtractArchive(dir / "x.bdk", dir / "out").complete);
    EXPECT_EQ(ReadFile(dir / "outside.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(dir / "out" / "Abonat.dbf"));
    EXPECT_EQ(ReadFile(dir / "out" / "Abonat.dbf"), "new");
}

// The stated sizes are the true lengths of the three texts, so whatever is wrong in a case comes
// from the change made to these bytes.
std::string ThreeMembers() {
    return Member("A.dbf", 5, Zlib("first")) + Member("B.dbf", 6, Zlib("second")) +
           Member("C.dbf", 5, Zlib("third"));
}

TEST(Archive, BrokenArchivesEndTheReadingWithoutAnythingPartial) {
    const std::string whole = Archive(3, ThreeMembers());
    // Offset of the second stream: the count (4), the whole first member, then the name length
    // (4), the name (5) and the size (4) of the second. Six bytes less leaves only "B.d" of the
    // name, and three more leaves just the start of the stream.
    const std::size_t secondStream = 4 + (4 + 5 + 4 + Zlib("first").size()) + 4 + 5 + 4;
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> written;
    } kCases[] = {
        {"empty file", "", {}},
        {"count cut short", whole.substr(0, 2), {}},
        {"negative count", Archive(-1, ThreeMembers()), {}},
        {"cut inside the second name", whole.substr(0, secondStream - 6), {"A.dbf"}},
        {"cut inside the second stream", whole.substr(0, secondStream + 3), {"A.dbf"}},
        {"last byte missing", whole.substr(0, whole.size() - 1), {"A.dbf", "B.dbf"}},
        {"count of 2^31-1", Archive(0x7FFFFFFF, ThreeMembers()), {"A.dbf", "B.dbf", "C.dbf"}},
        {"name length past the end",
         Archive(2, Member("A.dbf", 5, Zlib("first")) + LittleEndian32(1 << 30) + "B.dbf"),
         {"A.dbf"}},
        {"negative name length", Archive(1, LittleEndian32(-5) + "A.dbf"), {}},
        {"negative size", Archive(1, Member("A.dbf", -1, Zlib("first"))), {}},
        {"fewer bytes than stated", Archive(1, Member("A.dbf", 6, Zlib("first"))), {}},
        {"not zlib at all", Archive(1, Member("A.dbf", 5, "first-and-some-more")), {}},
    };
    // Members finished before the damage stay on disk, and the one being read leaves nothing
    // behind. With the count of 2^31-1 the three real members are written before the reading fails
    // for want of a fourth.
    for (const auto& c : kCases) {
        TempFolder dir;
        fs::create_directory(dir / "out");
        WriteFile(dir / "x.bdk", c.bytes);
        const ArchiveReport report = ExtractArchive(dir / "x.bdk", dir / "out");
        EXPECT_FALSE(report.complete) << c.what;
        EXPECT_FALSE(report.problem.empty()) << c.what;
        EXPECT_EQ(FilesIn(dir / "out"), c.written) << c.what;
        EXPECT_FALSE(VerifyArchive(dir / "x.bdk").complete) << c.what;
    }
}

TEST(Archive, ADamagedMiddleMemberIsSkippedWhenItsStreamEndIsFound) {
    // A wrong check value: the stream's end is known, the next member can be read.
    std::string second = Zlib("second");
    // The last byte belongs to the checksum that ends a zlib stream. The data still unpacks to six
    // correct bytes, so only the checksum gives the damage away.
    second.back() ^= 0x55;
    TempFolder dir;
    fs::create_directory(dir / "out");
    WriteFile(dir / "x.bdk",
              Archive(3, Member("A.dbf", 5, Zlib("first")) + Member("B.dbf", 6, second) +
                             Member("C.dbf", 5, Zlib("third"))));
    const ArchiveReport report = ExtractArchive(dir / "x.bdk", dir / "out");
    EXPECT_FALSE(report.complete);
    EXPECT_EQ(FilesIn(dir / "out"), (std::vector<std::string>{"A.dbf", "C.dbf"}));
    ASSERT_EQ(report.members.size(), 3u);
    EXPECT_FALSE(report.members[1].whole);
    EXPECT_TRUE(report.members[2].whole);

    // Damaged deflate data: the end cannot be found, reading stops there.
    std::string lost = Zlib(TableLike(100000, 3));
    // Here the compressed data itself is changed, halfway through. With no stored stream length to
    // skip by, C.dbf cannot be located although it is intact.
    lost[lost.size() / 2] ^= 0xFF;
    lost[lost.size() / 2 + 1] ^= 0xFF;
    WriteFile(dir / "y.bdk",
              Archive(3, Member("A.dbf", 5, Zlib("first")) + Member("B.dbf", 100000, lost) +
                             Member("C.dbf", 5, Zlib("third"))));
    // A fresh folder, because the first one still holds A.dbf and C.dbf from the archive before.
    fs::create_directory(dir / "out2");
    EXPECT_FALSE(ExtractArchive(dir / "y.bdk", dir / "out2").complete);
    EXPECT_EQ(FilesIn(dir / "out2"), (std::vector<std::string>{"A.dbf"}));
}

TEST(Archive, ATargetThatCannotBeWrittenIsReported) {
    TempFolder dir;
    WriteFile(dir / "x.bdk", Archive(3, ThreeMembers()));
    // The archive is good, so the failure can only come from the target, whose parent does not
    // exist either.
    const ArchiveReport report = ExtractArchive(dir / "x.bdk", dir / "missing" / "folder");
    EXPECT_FALSE(report.complete);
    EXPECT_FALSE(report.problem.empty());
    // The reverse case: the target exists, but there is no archive to open. It comes back as a
    // problem in the report, as damage does.
    const ArchiveReport none = ExtractArchive(dir / "no-such.bdk", dir.path());
    EXPECT_FALSE(none.complete);
    EXPECT_NE(none.problem.find("nu poate fi citita"), std::string::npos) << none.problem;
}

} // namespace
} // namespace brendok
