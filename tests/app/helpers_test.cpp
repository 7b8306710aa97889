/*
 * Pins down the text, path and naming helpers by comparing their results with fixed expectations.
 * The text tests run a table of inputs through one function, and a scoped trace names the row that
 * failed. The folder tests each work in a TempFolder of their own, and their later steps build on
 * what the earlier ones left on disk, so the order of those steps matters.
 */
#include "app/helpers.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;

struct CheckCase {
    const char* text;
    bool valid;
};

TEST(Helpers, PhoneNeedsTenDigitsWithARomanianPrefix) {
    // Separators do not count among the ten digits: "(0264) 123-456" passes as 0264123456. The
    // accepted rows begin with 01, 02, 03 or 07, while 00, 04 and 08 are refused, as are nine
    // digits, eleven digits and the +40 form.
    const CheckCase cases[] = {
        {"0722123456", true},  {"0722 123 456", true}, {"(0264) 123-456", true},
        {"0312345678", true},  {"0123456789", true},   {"0412345678", false},
        {"0822123456", false}, {"0022123456", false},  {"7221234560", false},
        {"072212345", false},  {"07221234567", false}, {"+40722123456", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidPhone(c.text), c.valid);
    }
}

TEST(Helpers, EmailChecksPartsAndTheEndingAfterTheFirstDot) {
    const CheckCase cases[] = {
        {"abc@name.ro", true},
        {"ion.pop@gmail.com", true},
        {"a_b-c.d@x-y_z.ro", true},
        {"abc@ab.ro", true},      // five characters after "@" is the least
        {"abc@a.ro", false},      // four
        {"ab@name.ro", false},    // "@" before the fourth character
        {"abc@mail.info", false}, // four letters after the dot
        {"abc@a.b.ro", false},    // only the first dot counts: "b.ro" follows it
        {"abc@mail.example.ro", false},
        {"abc@gmail.c", false},
        {"abc@gmailcom", false},
        {"abc def@gmail.com", false},
        {"abc@gmail.com@x", false},
        {"abc@@gmail.com", false},
        {"\xc8\x99tefan@gmail.com", false}, // letters outside A-Z
        {"abcdef", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidEmail(c.text), c.valid);
    }
}

struct TextCase {
    const char* text;
    const char* expected;
};

TEST(Helpers, CleanTextTrimsThenBlanksQuotesAndCollapsesBlanks) {
    // The first row shows the order. Trimming leaves A "B", the quotes become blanks, and the
    // double blank collapses, giving "A B " with a last blank that is not trimmed again.
    const TextCase cases[] = {
        {"  A \"B\"  ", "A B "},
        {"\"Quoted\" name", " Quoted name"},
        {"a    b", "a b"},
        {"\xc8\x98tefan  cel Mare", "\xc8\x98tefan cel Mare"},
        {"plain", "plain"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CleanText(c.text), c.expected);
    }
}

TEST(Helpers, ReplaceAllRepeatsUntilNothingIsLeft) {
    // Replacing repeats on its own output, except where the replacement holds the searched text:
    // "ab" to "abab" would otherwise grow without end. An empty search text leaves the input as it
    // was.
    const struct {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"a     b", "  ", " ", "a b"},
        {"aab", "ab", "b", "b"}, // the first replacement makes a new "ab"
        {"a,,b", ",", ";", "a;;b"},
        {"aaaa", "a", "", ""},
        {"xyz", "q", "r", "xyz"},
        {"abc", "", "x", "abc"},
        {"O'Brien's", "'", "''", "O''Brien''s"}, // holds the text it replaces: one pass
        {"ab", "ab", "abab", "abab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.find << " / " << c.replacement);
        EXPECT_EQ(ReplaceAll(c.text, c.find, c.replacement), c.expected);
    }
}

TEST(Helpers, JoinFiltersPutsAndBetweenAdjacentConditions) {
    // Only a ")" directly followed by "(" gets the AND, so "(a) (b)" stays unjoined, while empty
    // brackets still count as a condition.
    const TextCase cases[] = {
        {"(a)(b)(c)", "(a) AND (b) AND (c)"},
        {"  (a=1)(b='x')  ", "(a=1) AND (b='x')"},
        {"(a)()(b)", "(a) AND () AND (b)"},
        {"(a) (b)", "(a) (b)"},
        {"(a)", "(a)"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JoinFilters(c.text), c.expected);
    }
}

TEST(Helpers, TempFileNameTakesTheFirstFreeName) {
    test::TempFolder temp;
    const fs::path folder = temp / "tmp";

    // The folder does not exist yet. The call has to create it, but only hands out the file name
    // without creating the file.
    const fs::path first = TempFileName(folder, "pre", ".dbf");
    EXPECT_EQ(first, folder / "pre0.dbf");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(first));

    // A stale file is removed and its name reused.
    test::WriteFile(folder / "pre0.dbf", "old");
    EXPECT_EQ(TempFileName(folder, "pre", ".dbf"), folder / "pre0.dbf");
    EXPECT_FALSE(fs::exists(folder / "pre0.dbf"));

    // A name that cannot be cleared is skipped.
    fs::create_directories(folder / "pre0.dbf" / "busy");
    EXPECT_EQ(TempFileName(folder, "pre", ".dbf"), folder / "pre1.dbf");
}

TEST(Helpers, TempFileNameGivesUpAfterAThousandNames) {
    test::TempFolder temp;
    // The "busy" child keeps each of x0.tmp to x999.tmp from being removed as a stale file. The
    // result is then an empty path, which callers must check for.
    for (int n = 0; n < 1000; ++n)
        fs::create_directories(temp / ("x" + std::to_string(n) + ".tmp") / "busy");
    EXPECT_EQ(TempFileName(temp.path(), "x", ".tmp"), fs::path());
    EXPECT_EQ(TempFileName(temp.path(), "y", ".tmp"), temp / "y0.tmp");
}

TEST(Helpers, MakeWorkFolderGivesAnEmptyFolder) {
    test::TempFolder temp;
    const fs::path base = temp / "base";

    const fs::path made = MakeWorkFolder(base, "lucru");
    EXPECT_EQ(made, base / "lucru0");
    EXPECT_TRUE(fs::is_directory(made));

    // An old folder of that name is wiped and made again.
    fs::create_directories(made / "sub");
    test::WriteFile(made / "sub" / "old.dbf", "x");
    EXPECT_EQ(MakeWorkFolder(base, "lucru"), made);
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(fs::is_empty(made));

    // So is a file in its way.
    test::WriteFile(base / "other0", "x");
    EXPECT_EQ(MakeWorkFolder(base, "other"), base / "other0");
    EXPECT_TRUE(fs::is_directory(base / "other0"));
}

TEST(Helpers, MakeWorkFolderFailsWhenNothingCanBeMade) {
    test::TempFolder temp;
    // A plain file cannot hold folders, whatever rights the user running the test has.
    test::WriteFile(temp / "file", "x");
    EXPECT_EQ(MakeWorkFolder(temp / "file", "lucru"), fs::path());
    EXPECT_EQ(MakeWorkFolder(temp / "file" / "deeper", "lucru"), fs::path());
}

TEST(Helpers, HistoryUserNamesComputerAndUser) {
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends a host name
    // that was cut.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string computer = ComputerName();
    EXPECT_LE(computer.size(), 16u);
    EXPECT_EQ(std::string(host).substr(0, 16), computer);

    EXPECT_FALSE(UserName().empty());
    EXPECT_EQ(HistoryUser(), computer + " - " + UserName());
}

} // namespace
} // namespace brendok
