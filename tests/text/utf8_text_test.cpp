#include "text/code_page.h"
#include "text/utf8_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brendok {
namespace {

TEST(Utf8Text, CountsAndCutsByCharacters) {
    const std::string text = "școală"; // 6 characters, 8 bytes
    EXPECT_EQ(CharacterCount(text), 6u);
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(FirstCharacters(text, 2), "șc");
    EXPECT_EQ(AfterCharacters(text, 2), "oală");
    EXPECT_EQ(FirstCharacters(text, 10), text);
    EXPECT_EQ(AfterCharacters(text, 6), "");
    EXPECT_EQ(AfterCharacters(text, 10), "");
    EXPECT_EQ(PadToCharacters(text, 8), "școală  ");
    EXPECT_EQ(PadToCharacters(text, 3), text);
}

// Only the shortest form of a code point is UTF-8; anything else decodes to U+FFFD as one
// malformed sequence, so a check made on the bytes cannot be walked around.
TEST(Utf8Text, DecodesOnlyWellFormedSequences) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> decoded;
    };
    const Case cases[] = {
        {"{", {U'{'}},
        {"\xC8\x99", {0x0219}},          // s with comma below
        {"\xE2\x82\xAC", {0x20AC}},      // euro sign
        {"\xF0\x9F\x98\x80", {0x1F600}}, // four bytes
        {"\xC1\xBB", {0xFFFD}},          // "{" in two bytes
        {"\xC0\x80", {0xFFFD}},          // NUL in two bytes
        {"\xE0\x81\xBB", {0xFFFD}},      // "{" in three bytes
        {"\xE0\x9F\xBF", {0xFFFD}},      // U+07FF in three bytes
        {"\xF0\x80\x81\xBB", {0xFFFD}},  // "{" in four bytes
        {"\xF0\x8F\xBF\xBF", {0xFFFD}},  // U+FFFF in four bytes
        {"\xED\xA0\x80", {0xFFFD}},      // a surrogate half
        {"\xF4\x90\x80\x80", {0xFFFD}},  // past U+10FFFF
        {"a\xC1\xBB"
         "b",
         {U'a', 0xFFFD, U'b'}},
        {"\xC8", {0xFFFD}}, // cut short
    };
    for (const Case& c : cases) {
        std::vector<char32_t> decoded;
        for (std::size_t pos = 0; pos < c.bytes.size();)
            decoded.push_back(NextCodePoint(c.bytes, pos));
        EXPECT_EQ(decoded, c.decoded) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8Text, AnOverlongBraceIsNoBraceInTheCodePage) {
    const std::string overlong = "POPESCU \xC1\xBB\\par}";
    std::string bytes(overlong.size(), '\0');
    bytes.resize(CodePage::windows1250().encode(overlong, bytes.data(), bytes.size()));
    EXPECT_EQ(bytes.find('{'), std::string::npos);
    EXPECT_EQ(CharacterCount(overlong), 14u);
}

} // namespace
} // namespace brendok
