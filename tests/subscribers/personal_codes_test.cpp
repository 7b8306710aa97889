#include "subscribers/personal_codes.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

struct CodeCase {
    const char* code;
    bool valid;
};

// 1980305123450: 1*2 + 9*7 + 8*9 + 0*1 + 3*4 + 0*6 + 5*3 + 1*5 + 2*8 + 3*2 + 4*7 + 5*9 = 264,
// 264 mod 11 = 0, so the control digit is 0.
TEST(PersonalCodes, CnpChecksDateCenturyAndControlDigit) {
    const CodeCase cases[] = {
        {"1980305123450", true},  {"2980305123452", true},   {"5000101123457", true}, // 2000-01-01
        {"6190212000018", true},                                                      // 2019-02-12
        {"9001231999998", true},  // foreign resident, 2000-12-31
        {"5000229123453", true},  // 2000 is a leap year
        {"1850101000061", true},  // remainder 10 becomes control digit 1
        {"1850101000060", false}, // the same with the remainder itself
        {"1980305123451", false}, // wrong control digit
        {"1990229123457", false}, // right control digit, 1999 has no 29 February
        {"2000229123458", false}, // 1900 is not a leap year
        {"1900230123454", false}, // 30 February
        {"1981305123451", false}, // month 13
        {"1980300123457", false}, // day 0
        {"3000101123453", false}, // first digits 3, 4, 7, 8 name no century here
        {"4000101123455", false}, {"7000101123450", false},  {"8000101123452", false},
        {"19803051234A0", false}, {"1980305 23450", false},  {" 1980305123450", false},
        {"198030512345", false},  {"19803051234500", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsValidCnp(c.code), c.valid);
    }
}

// 18547290: 0*7 + 0*5 + 1*3 + 8*2 + 5*1 + 4*7 + 7*5 + 2*3 + 9*2 = 111 after padding to ten
// digits; 1110 mod 11 = 10, and 10 mod 10 = 0 is the control digit.
TEST(PersonalCodes, FiscalCodeIgnoresPrefixBlanksAndCase) {
    const CodeCase cases[] = {
        {"18547290", true},     {"RO18547290", true},
        {"RO 18547290", true},  {"ro 185 472 90", true},
        {"1235", true},         {"124", true},       // three digits is the shortest
        {"1234567897", true},                        // ten digits, no padding
        {"9876543216", true},   {"18547291", false}, // wrong control digit
        {"12345678901", false},                      // eleven digits
        {"35", false},                               // right control digit but only two digits
        {"RO35", false},        {"RO", false},
        {"R1", false},          {"", false},
        {"1854A7290", false},   {"185-47290", false},
        {"RO18547290X", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsValidFiscalCode(c.code), c.valid);
    }
}

} // namespace
} // namespace brendok
