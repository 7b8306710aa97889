/*
 * Holds three text helpers to tables of input and exact output, tracing each row by its input so
 * that a failure names it.
 */
#include "text/clean_text.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

struct TextCase {
    const char* text;
    const char* expected;
};

// The order of the steps shows in the first row: trimming leaves A "B", the quotes become blanks,
// and the double blank collapses. The blank made from the closing quote stays at the end because
// trimming is already over.
TEST(CleanText, CleanTextTrimsThenBlanksQuotesAndCollapsesBlanks) {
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

// Five blanks shrink to one only if the result is searched again. An empty search text changes
// nothing, and a replacement that holds the search text gets a single pass, since repeating it
// would never end.
TEST(CleanText, ReplaceAllRepeatsUntilNothingIsLeft) {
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

// Only a ")" directly followed by "(" gets the AND; a blank between them keeps the text as it is.
TEST(CleanText, JoinFiltersPutsAndBetweenAdjacentConditions) {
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

} // namespace
} // namespace brendok
