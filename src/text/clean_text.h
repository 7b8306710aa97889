// Cleaning and rewriting typed text before it is stored or put into a filter. Texts are UTF-8;
// only ASCII characters are looked at, so every other character passes through unchanged.
#pragma once

#include <string>

namespace brendok {

// Trims, turns double quotes into blanks and collapses runs of blanks. Not trimmed again, so
// a text that began with a quote keeps one leading blank.
std::string CleanText(const std::string& text);

// Replaces `find` until none is left, so text the replacements join up is replaced too. A
// replacement that holds `find` is applied in one left-to-right pass instead.
std::string ReplaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement);

// Joins adjacent bracketed conditions: "(a)(b)" becomes "(a) AND (b)".
std::string JoinFilters(const std::string& text);

} // namespace brendok
