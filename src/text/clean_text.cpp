#include "text/clean_text.h"

#include "text/trim.h"

namespace brendok {

std::string CleanText(const std::string& text) {
    std::string out;
    const std::string_view trimmed = TrimSpaces(text);
    out.reserve(trimmed.size());
    for (char c : trimmed) {
        if (c == '"')
            c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

std::string ReplaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement) {
    if (find.empty())
        return text;
    std::string out = text;
    if (replacement.find(find) != std::string::npos) {
        // Repeating would never end: one pass, never looking inside what was put in.
        for (std::size_t at = out.find(find); at != std::string::npos;
             at = out.find(find, at + replacement.size()))
            out.replace(at, find.size(), replacement);
        return out;
    }
    // Nothing before the last hit held `find`, so a new one can start at most find.size() - 1
    // characters before it, where the replacement joins the text ahead of it.
    for (std::size_t at = out.find(find); at != std::string::npos;) {
        out.replace(at, find.size(), replacement);
        const std::size_t back = find.size() - 1;
        at = out.find(find, at > back ? at - back : 0);
    }
    return out;
}

std::string JoinFilters(const std::string& text) {
    std::string out(TrimSpaces(text));
    for (std::size_t at = out.find(")("); at != std::string::npos; at = out.find(")(", at + 6))
        out.replace(at, 2, ") AND (");
    return out;
}

} // namespace brendok
