#include "text/street_words.h"

#include "text/code_page.h"
#include "text/trim.h"

#include <algorithm>
#include <iterator>

namespace brendok {
namespace {

// Street kinds, written out and abbreviated, as the register holds them without diacritics.
constexpr std::string_view kStreetWords[] = {
    "STR", "STRADA",   "BD",      "BLD",       "BDUL",   "BULEVARD",   "BULEVARDUL", "CALEA",
    "SOS", "SOSEA",    "SOSEAUA", "ALEEA",     "AL",     "PIATA",      "PTA",        "SPLAIUL",
    "SPL", "INTRAREA", "INTR",    "FUNDATURA", "DRUMUL", "PRELUNGIREA"};

// The letter in capitals without its diacritic (S for S-comma and S-cedilla alike); 0 for what
// is not a letter.
char FoldedLetter(char32_t c) {
    if (c < 0x80) {
        const char a = static_cast<char>(c);
        if (a >= 'a' && a <= 'z')
            return static_cast<char>(a - 'a' + 'A');
        return a >= 'A' && a <= 'Z' ? a : 0;
    }
    switch (c) {
    case U'Ă':
    case U'ă':
    case U'Â':
    case U'â':
        return 'A';
    case U'Î':
    case U'î':
        return 'I';
    case U'Ş':
    case U'ş':
    case U'Ș':
    case U'ș':
        return 'S';
    case U'Ţ':
    case U'ţ':
    case U'Ț':
    case U'ț':
        return 'T';
    default:
        return 0;
    }
}

// The first word in folded capitals: letters up to a blank, a dot or the end; a hyphen inside
// it ("B-DUL") is skipped. Empty when anything else comes first.
std::string FirstWord(std::string_view text) {
    std::string word;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = NextCodePoint(text, pos);
        if (c == U' ' || c == U'.')
            return word;
        if (c == U'-' && !word.empty())
            continue;
        const char letter = FoldedLetter(c);
        if (letter == 0)
            return {};
        word += letter;
    }
    return word;
}

} // namespace

bool StartsWithStreetWord(std::string_view street) {
    const std::string word = FirstWord(TrimBlanksAndControls(street));
    return !word.empty() && std::find(std::begin(kStreetWords), std::end(kStreetWords), word) !=
                                std::end(kStreetWords);
}

std::string StreetWithWord(std::string_view street, std::string_view word) {
    const std::string_view trimmed = TrimBlanksAndControls(street);
    if (trimmed.empty() || StartsWithStreetWord(trimmed))
        return std::string(trimmed);
    return std::string(word) + std::string(trimmed);
}

} // namespace brendok
