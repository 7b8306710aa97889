/*
 * Reads and writes RTF files as raw bytes, turns UTF-8 values into text fit to stand in such a
 * file, and finds ASCII text regardless of case. ReadRtfLines builds on ReadRtfBytes; the
 * functions share no state and need no order of calls. Files are opened in binary mode, so line
 * ends pass unchanged between disk and memory.
 */
#include "documents/rtf_text.h"

#include "engine/store_error.h"
#include "store/user_message.h"
#include "text/code_page.h"

#include <fstream>
#include <iterator>

namespace brendok {

std::string ReadRtfBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is no error: it opens, and the result is an empty string.
    if (!in.is_open() || in.bad())
        throw UserMessage("Nu pot citi modelul " + file.string() + " !", StoreErrorKind::NoAccess);
    return bytes;
}

std::vector<std::string> ReadRtfLines(const std::filesystem::path& file) {
    const std::string bytes = ReadRtfBytes(file);

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.emplace_back(bytes, start, i - start);
        // CR LF counts as one end: without this skip "a\r\nb" would give an empty line between "a"
        // and "b".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Only a last line without an end is added here; a file that finishes with a line end gets no
    // extra empty line.
    if (start < bytes.size())
        lines.emplace_back(bytes, start, std::string::npos);
    return lines;
}

void WriteRtfBytes(const std::filesystem::path& file, std::string_view bytes, bool truncate) {
    std::ofstream out(file, std::ios::binary | (truncate ? std::ios::trunc : std::ios::app));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails only then is caught by the
    // test below.
    out.close();
    if (!out)
        throw UserMessage("Nu pot scrie documentul " + file.string() + " !",
                          StoreErrorKind::NoAccess);
}

std::string RtfValueText(std::string_view utf8) {
    std::string plain(utf8);
    for (char& c : plain) {
        if (c == '{')
            c = '(';
        else if (c == '}')
            c = ')';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    std::string bytes(plain.size(), '\0');
    bytes.resize(CodePage::windows1250().encode(plain, bytes.data(), bytes.size()));

    std::string out;
    out.reserve(bytes.size());
    // Escaping follows the encoding because 0xAA and 0xDE stand for these letters only in code
    // page 1250; in UTF-8 the same bytes are parts of other characters.
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\\')
            out += "\\\\";
        else if (b == 0xAA)
            out += "\\'aa";
        else if (b == 0xDE)
            out += "\\'de";
        else
            out += c;
    }
    return out;
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty() || needle.size() > text.size())
        return std::string_view::npos;
    // ASCII only: the bytes above 0x7F are letters of code page 1250, whatever the locale says.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const char first = lower(needle[0]);
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        if (lower(text[at]) != first)
            continue;
        std::size_t k = 1;
        while (k < needle.size() && lower(text[at + k]) == lower(needle[k]))
            ++k;
        if (k == needle.size())
            return at;
    }
    return std::string_view::npos;
}

} // namespace brendok
