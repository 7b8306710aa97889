#include "text/upper_text.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

TEST(UpperText, CapitalsWithoutALocale) {
    const struct {
        const char* text;
        const char* upper;
    } cases[] = {
        {"pop ion 3a", "POP ION 3A"},
        {"ăâîșț", "ĂÂÎȘȚ"},
        {"şţ", "ŞŢ"}, // the cedilla forms of Windows-1250
        {"ĂÂÎȘȚ ŞŢ", "ĂÂÎȘȚ ŞŢ"},
        {"őűčřžłńľĺ", "ŐŰČŘŽŁŃĽĹ"}, // both orders of the pairs in Latin Extended-A
        {"éüöçñÿ", "ÉÜÖÇÑŸ"},
        {"ı", "I"},
        {"ß ŉ ĸ", "ß ŉ ĸ"}, // no single capital: left alone
        {"÷ 1-2/3 \"x\"", "÷ 1-2/3 \"X\""},
        {"", ""},
        {"a\xff"
         "b",
         "A\xff"
         "B"}, // a malformed byte passes through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UpperText(c.text), c.upper);
    }
}

} // namespace
} // namespace brendok
