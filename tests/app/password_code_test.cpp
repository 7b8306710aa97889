#include "app/password_code.h"
#include "store/settings.h"
#include "support/test_workspace.h"
#include "text/code_page.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>

namespace brendok {
namespace {

using test::ReadFile;
using test::TestWorkspace;

// The number of bytes mixed in: the first draw of the generator seeded with the byte sum.
std::size_t InsertCount(const std::string& p) {
    std::uint32_t x = 0;
    for (const char c : p)
        x += static_cast<unsigned char>(c);
    x = x * 134775813u + 1u;
    return static_cast<std::size_t>((30ull * x) >> 32) + 6;
}

std::string Decode1250(const std::string& bytes) {
    std::string utf8;
    CodePage::windows1250().decode(bytes, utf8);
    return utf8;
}

TEST(PasswordCode, KnownValues) {
    // "": x = 0.  R(30): x = 0 * 134775813 + 1 = 1, 30 * 1 >> 32 = 0, so n = 6.
    //   Insert 1: R(0): x = 134775814, 0 -> pos 1 (empty: append);
    //             R(150): x = 134775814 * 134775813 + 1 mod 2^32 = 3698175007,
    //             150 * 3698175007 >> 32 = 129 -> c = 161 (0xA1); s = "\xA1".
    //   Insert 2: R(1): x = 870078620 -> 0, pos 1; R(150): x = 1172187917,
    //             150 * 1172187917 = 175828187550, >> 32 = 40 -> c = 72 'H'; s = "H\xA1".
    //   Inserts never land after the last byte and the swaps never reach it, so 0xA1 stays last.
    // "a": x = 97.  R(30): x = 97 * 134775813 + 1 = 13073253862 mod 2^32 = 188351974,
    //   30 * 188351974 = 5650559220, >> 32 = 1, so n = 7 and the result has 1 + 7 + 1 bytes.
    //   Insert 1: R(1): x = 2187113855 -> 0, pos 1; R(150): x = 4250732412 -> 148, c = 180
    //   (0xB4) in front of 'a', which stays last.
    struct Case {
        std::string p;
        std::string encoded;
    };
    const Case cases[] = {
        {"", "W,*HWO\xA1"},
        {"a", "\x96.\x96\x8Bs;\xB4\xAE"
              "a"},
        {"admin", "/\x87\x8C?d]\x97i#!am#/?#Z\x90v:#n"},
        {" parola ", "GGarpoww\xAF?\xAC #al "},
        {"Parol\xE3", "ltrloo\x91#\x93>4\x86uaP\xE3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodeazaStr(c.p), c.encoded) << '"' << c.p << '"';
        EXPECT_EQ(c.encoded.size(), c.p.size() + InsertCount(c.p) + 1);
    }
}

TEST(PasswordCode, DeterministicAndInRangeForManyInputs) {
    for (int i = 0; i < 400; ++i) {
        std::string p;
        for (int k = 0; k < i % 23; ++k)
            p.push_back(static_cast<char>(32 + (i * 7 + k * 13) % 150));
        const std::string encoded = CodeazaStr(p);
        ASSERT_EQ(encoded, CodeazaStr(p));
        ASSERT_EQ(encoded.size(), p.size() + InsertCount(p) + 1) << i;
        for (const char c : encoded) {
            const auto b = static_cast<unsigned char>(c);
            ASSERT_TRUE(b >= 32 && b <= 181) << i << ": " << int(b);
        }
        // Bytes are only added and moved, never changed.
        for (const char c : p)
            ASSERT_GE(std::count(encoded.begin(), encoded.end(), c),
                      std::count(p.begin(), p.end(), c));
    }
}

TEST(PasswordCode, TypedTextIsEncodedInCodePage1250) {
    EXPECT_EQ(CodeazaSetting("Parolă"), Decode1250(CodeazaStr("Parol\xE3")));
    EXPECT_EQ(CodeazaSetting(" parola "), Decode1250(CodeazaStr(" parola ")));
    EXPECT_EQ(CodeazaSetting(""), "W,*HWO\xCB\x87");
    // 0x90 has no character in code page 1250: it travels as U+0090.
    EXPECT_EQ(CodeazaSetting("admin"),
              "/\xE2\x80\xA1\xC5\x9A?d]\xE2\x80\x94i#!am#/?#Z\xC2\x90v:#n");
}

TEST(PasswordCode, StoredValueKeepsEveryByteThroughTheSettingsFile) {
    TestWorkspace t;
    std::set<unsigned char> unmappedSeen;
    for (int i = 0; i < 200; ++i) {
        const std::string typed = "parola" + std::to_string(i);
        const std::string stored = CodeazaSetting(typed);
        WriteDataSetting(t.ws(), "INIT", "WIN", stored);
        const std::string bytes = CodeazaStr(typed);
        ASSERT_NE(ReadFile(t.dataFolder() / "Brendok.set").find("WIN=" + bytes + "\r\n"),
                  std::string::npos)
            << typed;
        ASSERT_EQ(ReadDataSetting(t.ws(), "INIT", "WIN"), stored) << typed;
        for (const unsigned char b : bytes)
            if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
                unmappedSeen.insert(b);
    }
    EXPECT_EQ(unmappedSeen.size(), 5u) << "all five bytes without a character were carried";
}

} // namespace
} // namespace brendok
