// Letter case without regard to locale, for the ASCII names of files, tables and columns
// (data folders come from Windows, where LOG.DBF and Log.dbf are the same file).
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace brendok {

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

inline std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace brendok
