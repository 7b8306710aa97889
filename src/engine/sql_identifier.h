// Names of tables and columns put into SQL text: quoted, so a name is never read as SQL.
#pragma once

#include <string>
#include <string_view>

namespace brendok {

// `name` between double quotes, each quote inside doubled.
inline std::string QuoteSqlIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out.push_back(c);
        if (c == '"')
            out.push_back('"');
    }
    return out + "\"";
}

} // namespace brendok
