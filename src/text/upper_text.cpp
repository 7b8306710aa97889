// Locale-free capitals.
#include "text/upper_text.h"

#include "text/code_page.h"

namespace brendok {

namespace {

// In Latin Extended-A the capital and the small letter of a pair sit next to each other; which
// of the two comes first changes from block to block.
char32_t UpperExtendedA(char32_t c) {
    const bool smallIsOdd = (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) ||
                            (c >= 0x014A && c <= 0x0177);
    const bool smallIsEven = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    if ((smallIsOdd && c % 2 == 1) || (smallIsEven && c % 2 == 0))
        return c - 1;
    if (c == 0x0131) // dotless i
        return U'I';
    return c;
}

char32_t Upper(char32_t c) {
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7)
        return c - 0x20;
    if (c == 0x00FF)
        return 0x0178;
    if (c >= 0x0100 && c <= 0x017F)
        return UpperExtendedA(c);
    if (c == 0x0219 || c == 0x021B) // ș ț
        return c - 1;
    return c;
}

} // namespace

std::string UpperText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(utf8, pos);
        const char32_t upper = Upper(c);
        // A malformed byte passes through as it was rather than as a replacement character.
        if (upper == c)
            out.append(utf8.substr(start, pos - start));
        else
            AppendUtf8(upper, out);
    }
    return out;
}

} // namespace brendok
