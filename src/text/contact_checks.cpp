/*
 * Both checks work on plain char ranges, without a locale. The phone check first collects the
 * digits and then judges them; the e-mail check splits the text at the first "@" and tests each
 * side.
 */
#include "text/contact_checks.h"

#include <string_view>

namespace brendok {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsEmailChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '-' || c == '.' ||
           c == '_';
}

} // namespace

bool IsValidPhone(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (IsDigit(c))
            digits += c;
    }
    // The length is tested first, so digits[0] and digits[1] exist when read. "0722-123.456"
    // passes; "+40 722 123 456" leaves eleven digits and fails.
    if (digits.size() != 10 || digits[0] != '0')
        return false;
    return digits[1] == '7' || digits[1] == '3' || digits[1] == '2' || digits[1] == '1';
}

bool IsValidEmail(const std::string& text) {
    const std::size_t at = text.find('@');
    if (at == std::string::npos)
        return false;
    // With p the 1-based position of "@": p >= 4 and p <= L - 5.
    const std::size_t p = at + 1;
    if (p < 4 || p + 5 > text.size())
        return false;
    const std::string_view before(text.data(), at);
    const std::string_view after(text.data() + p, text.size() - p);
    for (char c : before) {
        if (!IsEmailChar(c))
            return false;
    }
    for (char c : after) {
        if (!IsEmailChar(c))
            return false;
    }
    const std::size_t dot = after.find('.');
    if (dot == std::string_view::npos)
        return false;
    const std::size_t ending = after.size() - dot - 1;
    return ending == 2 || ending == 3;
}

} // namespace brendok
