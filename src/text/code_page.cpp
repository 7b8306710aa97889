// Byte tables of single-byte code pages, built through iconv on first use.
#include "text/code_page.h"

#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace brendok {

namespace {

// Converts text between single-byte code pages and UTF-8. Building a CodePage asks iconv once for
// each byte from 128 up and keeps the answers in two tables, one per direction, so decode and
// encode need only lookups. CodePage::get builds a page at its first request and hands out the
// same one afterwards. NextCodePoint and AppendUtf8 do the UTF-8 side, and this constant stands
// both for bytes a page does not define and for malformed UTF-8.
constexpr char32_t kReplacement = 0xFFFD;

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};

char32_t ConvertByte(iconv_t cd, unsigned char byte) {
    char in[1] = {static_cast<char>(byte)};
    char32_t out[2] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // Puts the descriptor back into its initial state, so a byte that failed before cannot affect
    // this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return kReplacement;
    return out[0];
}

} // namespace

CodePage::CodePage(std::string name) : m_name(std::move(name)) {
    // Naming the byte order keeps iconv from writing a byte order mark ahead of the character.
    // ConvertByte reads the four bytes directly as a char32_t, which fits a little-endian machine.
    iconv_t cd = iconv_open("UTF-32LE", m_name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("unknown code page " + m_name);
    // Closes the descriptor on every way out, also when filling the map throws.
    std::unique_ptr<void, IconvCloser> guard(cd);
    for (int b = 0; b < 256; ++b) {
        char32_t cp =
            b < 128 ? static_cast<char32_t>(b) : ConvertByte(cd, static_cast<unsigned char>(b));
        m_toUnicode[b] = cp;
        // Undefined bytes stay out of the reverse table; otherwise U+FFFD would encode to one of
        // them. If two bytes share a character, emplace keeps the lower byte.
        if (cp != kReplacement)
            m_fromUnicode.emplace(cp, static_cast<unsigned char>(b));
    }
}

const char* CodePageOfLanguageDriver(std::uint8_t driver) {
    // The drivers dBASE, FoxPro and the GIS tools write for single-byte code pages.
    switch (driver) {
    case 0x01:
        return "CP437";
    case 0x02:
        return "CP850";
    case 0x03:
        return "CP1252";
    case 0x26:
    case 0x65:
        return "CP866";
    case 0x64:
        return "CP852";
    case 0x7C:
        return "CP874";
    case 0x7D:
        return "CP1255";
    case 0x7E:
        return "CP1256";
    case 0xC8:
        return "CP1250";
    case 0xC9:
        return "CP1251";
    case 0xCA:
        return "CP1254";
    case 0xCB:
        return "CP1253";
    default:
        return kDefaultCodePage;
    }
}

// Neither value has a case in CodePageOfLanguageDriver, so both get the default page there; this
// tells them apart from other unlisted drivers.
bool LanguageDriverIsUnstated(std::uint8_t driver) {
    return driver == 0x00 || driver == 0x57;
}

// Pages are never removed, so the returned reference stays valid. The lock also covers building,
// so two threads cannot build the same page. If the name is unknown the constructor throws and
// nothing is stored. Names are compared exactly, case included.
const CodePage& CodePage::get(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CodePage>, std::less<>> pages;
    std::lock_guard lock(mutex);
    auto it = pages.find(name);
    if (it == pages.end()) {
        auto page = std::unique_ptr<CodePage>(new CodePage(std::string(name)));
        it = pages.emplace(std::string(name), std::move(page)).first;
    }
    return *it->second;
}

// Appends to `out` without clearing it. An undefined byte comes out as U+FFFD, and each byte from
// 128 up grows to two or more.
void CodePage::decode(std::string_view bytes, std::string& out) const {
    for (unsigned char b : bytes) {
        if (b < 128)
            out.push_back(static_cast<char>(b));
        else
            AppendUtf8(m_toUnicode[b], out);
    }
}

// Writes one byte per code point and stops at `width`, dropping the rest. It adds no padding or
// terminator, so the caller must use the returned count.
std::size_t CodePage::encode(std::string_view utf8, char* out, std::size_t width) const {
    std::size_t written = 0;
    std::size_t pos = 0;
    while (pos < utf8.size() && written < width) {
        char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 128) {
            out[written++] = static_cast<char>(cp);
            continue;
        }
        auto it = m_fromUnicode.find(cp);
        if (it == m_fromUnicode.end()) {
            // Romanian text typed on modern keyboards uses comma-below letters, which the
            // legacy code pages only know in their cedilla forms.
            static const std::map<char32_t, char32_t> kFallback = {
                {0x0218, 0x015E}, {0x0219, 0x015F}, {0x021A, 0x0162}, {0x021B, 0x0163}};
            auto alt = kFallback.find(cp);
            // Reached only when the page lacks the letter itself: in CP1250, U+0218 is not found,
            // U+015E is, and byte AA is written.
            if (alt != kFallback.end())
                it = m_fromUnicode.find(alt->second);
        }
        out[written++] = it == m_fromUnicode.end() ? '?' : static_cast<char>(it->second);
    }
    return written;
}

// `pos` must lie inside the text. Each call moves it forward by at least one byte, even on
// malformed input, so a loop over the text ends.
char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
    auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The top bits of the lead byte give the number of bytes that follow: 110 one, 1110 two, 11110
    // three. Zero is left for a byte that cannot start a character.
    int extra = (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 0;
    if (extra == 0 || pos + extra >= s.size()) {
        ++pos;
        return kReplacement;
    }
    // Keeps the payload bits of the lead, 5, 4 or 3 of them. For C8 98 that is 08, and the loop
    // adds 18 to make U+0218.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        auto c = static_cast<unsigned char>(s[pos + i]);
        if ((c & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, so it is read again as a new start: C8 41
            // gives U+FFFD, then "A".
            pos += i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Moved before the checks below, so a well-shaped but forbidden sequence is skipped whole and
    // gives one U+FFFD.
    pos += extra + 1;
    // A longer form than the code point needs (C1 BB for "{"), a surrogate half or a point past
    // U+10FFFF is not UTF-8: taking it would let a byte that a check looked for slip through.
    constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return kReplacement;
    return cp;
}

// The reverse of NextCodePoint: six bits go into each following byte and the rest into the lead.
// U+0218 splits into 8 and 18 hexadecimal, written as C8 98.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace brendok
