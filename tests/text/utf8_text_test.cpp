#include "text/utf8_text.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace brendok
