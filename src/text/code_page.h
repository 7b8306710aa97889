// Single-byte code pages of the dBASE files (Windows 1250 by default) and their conversion to and
// from UTF-8. The byte tables are built once per code page through iconv, so conversion of a
// field is a table lookup and never fails.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brendok {

class CodePage {
public:
    // name: an iconv name of a single-byte code page ("CP1250", "LATIN1", "CP852" ...).
    // Throws std::runtime_error when iconv does not know it.
    static const CodePage& get(std::string_view name);
    static const CodePage& windows1250() { return get("CP1250"); }

    // Appends the UTF-8 form of `bytes` to `out`. Bytes with no character map to U+FFFD.
    void decode(std::string_view bytes, std::string& out) const;

    // Encodes UTF-8 text into at most `width` bytes. A character the code page lacks becomes
    // '?', except the Romanian comma-below letters, which take their cedilla forms. Text that
    // does not fit is cut after the last whole character that does. Returns the bytes written.
    std::size_t encode(std::string_view utf8, char* out, std::size_t width) const;

    const std::string& name() const { return m_name; }

private:
    explicit CodePage(std::string name);

    std::string m_name;
    std::array<char32_t, 256> m_toUnicode{};
    std::unordered_map<char32_t, unsigned char> m_fromUnicode;
};

// The code page of this program's own tables.
inline constexpr const char* kDefaultCodePage = "CP1250";

// The iconv name of the code page a dBASE language driver byte (header byte 29) names. A byte
// that names none (0x00; 0x57, "the system's ANSI code page"), a multibyte code page, or one
// this program does not know gives kDefaultCodePage.
const char* CodePageOfLanguageDriver(std::uint8_t driver);

// Whether the language driver byte leaves the code page unsaid (0x00 or 0x57).
bool LanguageDriverIsUnstated(std::uint8_t driver);

// Decodes one UTF-8 sequence at `pos`; returns U+FFFD for a malformed one (cut short, overlong,
// a surrogate, past U+10FFFF) and advances `pos` past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);
void AppendUtf8(char32_t cp, std::string& out);

} // namespace brendok
