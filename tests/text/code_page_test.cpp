/*
 * Checks how a one-byte language driver is turned into a code page name, and which bytes count as
 * stating no code page.
 */
#include "text/code_page.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

// Each name is also opened through CodePage::get, so the table cannot return a name that the
// converter does not know.
TEST(CodePage, LanguageDriverBytesNameTheirCodePages) {
    const struct {
        std::uint8_t driver;
        const char* codePage;
    } cases[] = {
        {0x01, "CP437"},
        {0x02, "CP850"},
        {0x03, "CP1252"},
        {0x64, "CP852"},
        {0x65, "CP866"},
        {0x26, "CP866"},
        {0xC8, "CP1250"},
        {0xC9, "CP1251"},
        {0xCA, "CP1254"},
        {0xCB, "CP1253"},
        {0x7D, "CP1255"},
        {0x7E, "CP1256"},
        {0x7C, "CP874"},
        // No code page stated, a multibyte one (0x7A is GBK), or an unknown byte: our own.
        {0x00, "CP1250"},
        {0x57, "CP1250"},
        {0x7A, "CP1250"},
        {0xFF, "CP1250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.driver));
        EXPECT_EQ(std::string(CodePageOfLanguageDriver(c.driver)), c.codePage);
        EXPECT_EQ(CodePage::get(CodePageOfLanguageDriver(c.driver)).name(), c.codePage);
    }
}

// Falling back to CP1250 is not the same as being unstated: 0x7A falls back too, yet it must give
// false here.
TEST(CodePage, OnlyNoDriverAndTheAnsiDriverLeaveTheCodePageUnstated) {
    // An int, because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int driver = 0; driver < 256; ++driver) {
        SCOPED_TRACE(driver);
        EXPECT_EQ(LanguageDriverIsUnstated(static_cast<std::uint8_t>(driver)),
                  driver == 0x00 || driver == 0x57);
    }
}

} // namespace
} // namespace brendok
