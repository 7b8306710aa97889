/*
 * Fixes which phone numbers and e-mail addresses are accepted, with the refused rows sitting just
 * past each limit.
 */
#include "text/contact_checks.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

struct CheckCase {
    const char* text;
    bool valid;
};

// Blanks, brackets and hyphens do not count: "(0264) 123-456" is checked as 0264123456. The
// accepted rows start with 01, 02, 03 or 07, and the +40 form is refused.
TEST(ContactChecks, PhoneNeedsTenDigitsWithARomanianPrefix) {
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

TEST(ContactChecks, EmailChecksPartsAndTheEndingAfterTheFirstDot) {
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

} // namespace
} // namespace brendok
