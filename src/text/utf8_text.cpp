// UTF-8 text by characters.
#include "text/utf8_text.h"

#include "text/code_page.h"

namespace brendok {

namespace {

// The byte offset of character `count`, or the text's size when it has fewer.
std::size_t OffsetOfCharacter(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n)
        NextCodePoint(utf8, pos);
    return pos;
}

} // namespace

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++count)
        NextCodePoint(utf8, pos);
    return count;
}

std::string_view FirstCharacters(std::string_view utf8, std::size_t count) {
    return utf8.substr(0, OffsetOfCharacter(utf8, count));
}

std::string_view AfterCharacters(std::string_view utf8, std::size_t count) {
    return utf8.substr(OffsetOfCharacter(utf8, count));
}

std::string PadToCharacters(std::string_view utf8, std::size_t count) {
    std::string out(utf8);
    const std::size_t have = CharacterCount(utf8);
    if (have < count)
        out.append(count - have, ' ');
    return out;
}

} // namespace brendok
