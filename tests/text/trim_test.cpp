#include "text/trim.h"

#include <gtest/gtest.h>
#include <string_view>

namespace brendok {
namespace {

using namespace std::string_view_literals;

// Each trim drops exactly its own set from both ends (the end only for TrimPaddingEnd) and
// keeps everything inside; the same padded text shows where the sets differ.
TEST(Trim, EachDropsItsOwnCharactersAndNoOthers) {
    const std::string_view padded = " \t\r\n\0\x01 A \t B \x01\0\n\r\t "sv;
    const struct {
        const char* name;
        std::string_view (*trim)(std::string_view);
        std::string_view text, expected;
    } cases[] = {
        {"spaces", TrimSpaces, padded, "\t\r\n\0\x01 A \t B \x01\0\n\r\t"sv},
        {"spaces, tab kept", TrimSpaces, "  \tA\t  "sv, "\tA\t"sv},
        {"blanks", TrimBlanks, padded, "\r\n\0\x01 A \t B \x01\0\n\r"sv},
        {"blanks and line ends", TrimBlanksAndLineEnds, padded, "\0\x01 A \t B \x01\0"sv},
        {"blanks and controls", TrimBlanksAndControls, padded, "A \t B"sv},
        {"padding", TrimPadding, "\0 \0 12.5 \0 "sv, "12.5"sv},
        {"padding, tab kept", TrimPadding, "\t12 "sv, "\t12"sv},
        {"padding at the end", TrimPaddingEnd, "  AB C \0 \0"sv, "  AB C"sv},
        {"only spaces", TrimSpaces, "   "sv, ""sv},
        {"only padding", TrimPaddingEnd, " \0 "sv, ""sv},
        {"empty", TrimBlanks, ""sv, ""sv},
        {"nothing to drop", TrimBlanksAndLineEnds, "A B"sv, "A B"sv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.trim(c.text), c.expected);
    }
}

// A byte above 0x7F (a UTF-8 or code-page letter) is text, never a control character.
TEST(Trim, LettersAboveAsciiAreKept) {
    EXPECT_EQ(TrimBlanksAndControls(" \xc8\x98tefan\xc8\x9b "sv), "\xc8\x98tefan\xc8\x9b"sv);
}

} // namespace
} // namespace brendok
