/*
 * Checks two kinds of Romanian code, each by its shape first and then by its check digit. In both,
 * the leading digits are multiplied by fixed weights and summed, and a remainder modulo 11 must
 * agree with the last digit. The functions share only the two digit helpers and keep no state, so
 * they can be called in any order.
 */
#include "subscribers/personal_codes.h"

#include "store/calendar.h"

#include <string>

namespace brendok {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int Digit(char c) {
    return c - '0';
}

} // namespace

bool IsValidCnp(std::string_view code) {
    if (code.size() != 13)
        return false;
    for (char c : code) {
        if (!IsDigit(c))
            return false;
    }
    int century = 0;
    switch (code[0]) {
    case '1':
    case '2':
        century = 1900;
        break;
    case '5':
    case '6':
    case '9':
        century = 2000;
        break;
    default:
        return false;
    }
    const int year = century + Digit(code[1]) * 10 + Digit(code[2]);
    const int month = Digit(code[3]) * 10 + Digit(code[4]);
    const int day = Digit(code[5]) * 10 + Digit(code[6]);
    if (!IsValidDate(year, month, day))
        return false;

    static constexpr int kWeights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += Digit(code[static_cast<std::size_t>(i)]) * kWeights[i];
    // A remainder of 10 does not fit in one digit, so it is written as 1.
    int control = sum % 11;
    if (control == 10)
        control = 1;
    return Digit(code[12]) == control;
}

bool IsValidFiscalCode(std::string_view code) {
    std::string text;
    for (char c : code) {
        if (c == ' ')
            continue;
        text += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (text.size() < 3)
        return false;
    std::size_t first = 0;
    while (first < text.size() && !IsDigit(text[first]))
        ++first;
    std::string digits = text.substr(first);
    for (char c : digits) {
        if (!IsDigit(c))
            return false;
    }
    if (digits.size() < 3 || digits.size() > 10)
        return false;
    // Zeros on the left line the weights up with the right end of the code. "124" becomes
    // "0000000124": its 1 and 2 meet the weights 3 and 2, the sum is 7, and 70 % 11 = 4 matches
    // the last digit. The final % 10 below turns a remainder of 10 into 0.
    digits.insert(0, 10 - digits.size(), '0');

    static constexpr int kWeights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += Digit(digits[static_cast<std::size_t>(i)]) * kWeights[i];
    return Digit(digits[9]) == sum * 10 % 11 % 10;
}

} // namespace brendok
