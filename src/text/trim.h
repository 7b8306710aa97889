// Trimming texts. The program's texts come from places that pad with different characters, and
// each reader drops exactly what its source pads with, so there is one function per set of
// characters rather than one trim for all. Each returns a view of the text it is given: keep
// that text alive while the view is used, or copy the view into a string.
#pragma once

#include <string_view>

namespace brendok {

namespace trim_detail {

template <typename Dropped>
constexpr std::string_view TrimWhere(std::string_view text, Dropped dropped) {
    while (!text.empty() && dropped(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && dropped(text.back()))
        text.remove_suffix(1);
    return text;
}

constexpr bool IsSpace(char c) {
    return c == ' ';
}
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool IsBlankOrLineEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
constexpr bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
constexpr bool IsPadding(char c) {
    return c == ' ' || c == '\0';
}

} // namespace trim_detail

// Spaces (' ') only, as the dBASE texts and the typed fields are padded; a tab stays.
constexpr std::string_view TrimSpaces(std::string_view text) {
    return trim_detail::TrimWhere(text, trim_detail::IsSpace);
}

// Blanks: spaces and tabs, as INI values and spreadsheet cells are written.
constexpr std::string_view TrimBlanks(std::string_view text) {
    return trim_detail::TrimWhere(text, trim_detail::IsBlank);
}

// Blanks and line ends (CR, LF): lines of files written on either kind of system.
constexpr std::string_view TrimBlanksAndLineEnds(std::string_view text) {
    return trim_detail::TrimWhere(text, trim_detail::IsBlankOrLineEnd);
}

// Blanks and control characters (every byte up to " "), as the older programs trimmed.
constexpr std::string_view TrimBlanksAndControls(std::string_view text) {
    return trim_detail::TrimWhere(text, trim_detail::IsBlankOrControl);
}

// The padding of a dBASE field: spaces and NUL bytes, at both ends.
constexpr std::string_view TrimPadding(std::string_view text) {
    return trim_detail::TrimWhere(text, trim_detail::IsPadding);
}

// The same padding at the end only: a CHAR value keeps its leading blanks.
constexpr std::string_view TrimPaddingEnd(std::string_view text) {
    while (!text.empty() && trim_detail::IsPadding(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace brendok
