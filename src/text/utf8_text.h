// Counting and cutting UTF-8 text by characters rather than bytes: column widths and the limits
// of typed fields are given in characters, and a Romanian letter takes two bytes in UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brendok {

// The number of characters (code points); a malformed sequence counts as one.
std::size_t CharacterCount(std::string_view utf8);

// The first `count` characters, or the whole text when it is shorter.
std::string_view FirstCharacters(std::string_view utf8, std::size_t count);

// What follows the first `count` characters; empty when the text is not longer.
std::string_view AfterCharacters(std::string_view utf8, std::size_t count);

// The text followed by blanks up to `count` characters; a longer text is left as it is.
std::string PadToCharacters(std::string_view utf8, std::size_t count);

} // namespace brendok
