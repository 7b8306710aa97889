// The text without leading and trailing blanks and control characters (every byte up to " "),
// as the older programs trimmed.
#pragma once

#include <string_view>

namespace brendok {

inline std::string_view TrimBlanksAndControls(std::string_view text) {
    const auto kept = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    while (!text.empty() && !kept(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && !kept(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace brendok
