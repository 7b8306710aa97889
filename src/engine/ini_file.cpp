// INI settings files, read and changed the way the Windows profile functions do it.
#include "engine/ini_file.h"

#include "engine/file_handle.h"
#include "engine/folder_lock.h"
#include "engine/replace_file.h"
#include "engine/store_error.h"
#include "text/code_page.h"
#include "text/trim.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <stdexcept>

namespace brendok {

namespace {

// Folds only A to Z. Bytes of a multi-byte UTF-8 character pass unchanged, so names that differ in
// the case of an accented letter stay different names.
char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// A stored line without its "\n" or "\r\n" (or a lone "\r" on an unterminated last line).
std::string_view Body(std::string_view line) {
    // The order matters: "a=1\r\n" must lose its "\n" before the "\r" is at the back. At most one
    // of each goes.
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// What Classify made of one line. `name` is a view into that line, so it must not outlive the line
// or a change to it.
struct LineInfo {
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    std::string_view name;
    std::size_t valueStart = 0; // offset of the value in the line, for keys
};

// Blanks around a key's name are dropped, those after the '=' belong to the value: " Path = x"
// gives the name "Path" and valueStart 7, so the value is " x". Offsets count from the start of
// the untrimmed line, which lets set() cut into the stored line directly.
LineInfo Classify(std::string_view line) {
    const std::string_view body = Body(line);
    const std::string_view text = TrimBlanks(body);
    if (text.empty() || text.front() == ';')
        return {};
    // The header runs to the last ']', so "[a]b]" names the section "a]b", and text after that
    // bracket is ignored.
    if (text.front() == '[') {
        // A header without its ']' is kept as junk rather than guessed at.
        const auto close = text.rfind(']');
        if (close == std::string_view::npos)
            return {};
        return {LineInfo::Kind::Section, TrimBlanks(text.substr(1, close - 1)), 0};
    }
    const auto eq = body.find('=');
    if (eq == std::string_view::npos)
        return {};
    return {LineInfo::Kind::Key, TrimBlanks(body.substr(0, eq)), eq + 1};
}

// Where a key sits in a document: indexes into its lines, npos when missing.
struct Location {
    static constexpr std::size_t npos = std::string::npos;
    std::size_t section = npos;
    std::size_t key = npos;
    std::size_t lastKey = npos; // last key line of the section, where new keys go after
    std::size_t valueStart = 0;
};

// Names must come in trimmed, as Classify trims the stored ones. Without the section every index
// stays npos; with the section but not the key, `section` and perhaps `lastKey` still tell set()
// where to insert. The indexes hold only until a line is inserted or erased.
Location Find(const std::vector<std::string>& lines, std::string_view section,
              std::string_view key) {
    Location at;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineInfo info = Classify(lines[i]);
        if (info.kind == LineInfo::Kind::Section) {
            // Only the first of duplicate sections counts.
            if (at.section != Location::npos)
                break;
            if (SameName(info.name, section))
                at.section = i;
        } else if (info.kind == LineInfo::Kind::Key && at.section != Location::npos) {
            at.lastKey = i;
            // The first of duplicate keys wins, but the scan goes on to the section's end, since
            // `lastKey` must be the last key line and not the one found.
            if (at.key == Location::npos && SameName(info.name, key)) {
                at.key = i;
                at.valueStart = info.valueStart;
            }
        }
    }
    return at;
}

// Expects trimmed names, or a blank before ';' or '[' would slip past the test of the first
// character. A value may hold '=' because Classify splits at the first one, and a section may hold
// ']' because it reads up to the last one.
void CheckWritable(std::string_view section, std::string_view key, std::string_view value) {
    const auto hasBreak = [](std::string_view s) {
        return s.find_first_of("\r\n") != std::string_view::npos;
    };
    // Anything that would read back as another line, or as another key, is a caller's bug.
    if (hasBreak(section) || hasBreak(key) || hasBreak(value) ||
        key.find('=') != std::string_view::npos ||
        (!key.empty() && (key.front() == ';' || key.front() == '[')))
        throw std::invalid_argument("cannot store [" + std::string(section) + "] " +
                                    std::string(key) + " in an INI file");
}

// CP1250 leaves five bytes without a character; they travel through the program as the C1
// control with the same number, so that lines holding them (encoded passwords) are written
// back unchanged.
bool IsUnmappedByte(unsigned char b) {
    // Built once, on first use, by asking the code page itself: a byte that decodes to U+FFFD (EF
    // BF BD in UTF-8) has no character. Bytes outside 0x80 to 0x9F stay false.
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int i = 0x80; i <= 0x9F; ++i) {
            std::string utf8;
            const char byte = static_cast<char>(i);
            CodePage::windows1250().decode(std::string_view(&byte, 1), utf8);
            t[i] = utf8 == "\xEF\xBF\xBD";
        }
        return t;
    }();
    return table[b];
}

// Decodes the runs between unmapped bytes through the code page and adds each unmapped byte as the
// code point of the same number: 0x81 between two letters becomes U+0081, stored as C2 81.
// EncodeFile must mirror this exactly, or a rewrite would alter lines nobody touched.
std::string DecodeFile(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() + bytes.size() / 8);
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!IsUnmappedByte(b))
            continue;
        CodePage::windows1250().decode(bytes.substr(runStart, i - runStart), utf8);
        AppendUtf8(b, utf8);
        runStart = i + 1;
    }
    CodePage::windows1250().decode(bytes.substr(runStart), utf8);
    return utf8;
}

std::string EncodeFile(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    const auto encodeRun = [&](std::string_view run) {
        const std::size_t at = bytes.size();
        bytes.resize(at + run.size()); // never more bytes than UTF-8 takes
        // The room made above is cut back to the bytes encode() reports.
        bytes.resize(at + CodePage::windows1250().encode(run, bytes.data() + at, run.size()));
    };
    std::size_t runStart = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(utf8, pos);
        // The range is tested before the cast: U+0181 would otherwise shrink to 0x81 and be
        // written as a raw byte instead of going through the code page.
        if (cp > 0xFF || !IsUnmappedByte(static_cast<unsigned char>(cp)))
            continue;
        encodeRun(utf8.substr(runStart, start - runStart));
        bytes.push_back(static_cast<char>(cp));
        runStart = pos;
    }
    encodeRun(utf8.substr(runStart));
    return bytes;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    const FileHandle file(path, O_RDONLY);
    std::string bytes;
    constexpr std::size_t kChunk = 64 * 1024;
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + kChunk);
        const std::size_t got = file.readAt(bytes.data() + at, kChunk, static_cast<off_t>(at));
        bytes.resize(at + got);
        // A read shorter than a chunk ends the file. One of exactly 65536 bytes takes a second
        // read, which gets 0.
        if (got < kChunk)
            return bytes;
    }
}

} // namespace

// Each line keeps its own line end, and the last may have none, so serialize() gives back the same
// text and edit() can tell by comparing whether anything changed.
IniDocument IniDocument::Parse(std::string_view utf8Text) {
    IniDocument doc;
    while (!utf8Text.empty()) {
        const auto end = utf8Text.find('\n');
        const std::size_t length = end == std::string_view::npos ? utf8Text.size() : end + 1;
        doc.m_lines.emplace_back(utf8Text.substr(0, length));
        utf8Text.remove_prefix(length);
    }
    return doc;
}

std::string IniDocument::serialize() const {
    std::string text;
    for (const auto& line : m_lines)
        text += line;
    return text;
}

// A key with nothing after its '=' gives an empty string, a missing key or section nullopt.
std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const Location at = Find(m_lines, TrimBlanks(section), TrimBlanks(key));
    if (at.key == Location::npos)
        return std::nullopt;
    return std::string(Body(m_lines[at.key]).substr(at.valueStart));
}

// Changes the key's line in place when there is one, else adds a line to the section, else adds
// the section at the end. CheckWritable runs before the first change, so a refused value leaves
// the document as it was.
void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    CheckWritable(section, key, value);
    const Location at = Find(m_lines, section, key);
    if (at.key != Location::npos) {
        std::string& line = m_lines[at.key];
        const std::size_t bodyLength = Body(line).size();
        // Only the value is cut out, so the key's spelling and the line end survive: setting "7"
        // on "Port = 5\r\n" replaces the two characters from offset 6 and leaves "Port =7\r\n".
        line.replace(at.valueStart, bodyLength - at.valueStart, value);
        return;
    }

    // New lines follow the file's own line ends; a file Windows made uses "\r\n".
    std::string eol = "\r\n";
    for (const auto& line : m_lines) {
        if (line.ends_with('\n')) {
            eol = line.ends_with("\r\n") ? "\r\n" : "\n";
            break;
        }
    }
    // A last line without "\n" would run together with the line added after it. One that ends in a
    // lone "\r" gets just the "\n", which makes it "\r\n" and not "\r\r\n".
    const auto terminate = [&](std::size_t index) {
        std::string& line = m_lines[index];
        if (!line.ends_with('\n'))
            line += line.ends_with('\r') ? "\n" : eol;
    };
    std::string keyLine = std::string(key) + "=" + std::string(value) + eol;

    if (at.section != Location::npos) {
        // Right after the last key, so blank lines and comments that follow it stay between this
        // section and the next; a section without keys gets the line directly under its header.
        const std::size_t after = at.lastKey != Location::npos ? at.lastKey : at.section;
        terminate(after);
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(after + 1),
                       std::move(keyLine));
        return;
    }
    if (!m_lines.empty())
        terminate(m_lines.size() - 1);
    m_lines.push_back("[" + std::string(section) + "]" + eol);
    m_lines.push_back(std::move(keyLine));
}

// Removes duplicates too, since dropping just the first would bring the next one's value to light.
// Each erase shifts the lines, hence the new search every time. A later section of the same name
// is not touched, as Find never looks there.
bool IniDocument::remove(std::string_view section, std::string_view key) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    bool removed = false;
    for (Location at = Find(m_lines, section, key); at.key != Location::npos;
         at = Find(m_lines, section, key)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at.key));
        removed = true;
    }
    return removed;
}

// `lock` may be null: edits then run without the writer lock.
IniFile::IniFile(std::filesystem::path path, std::shared_ptr<FolderLock> lock)
    : m_path(std::move(path)), m_lock(std::move(lock)) {}

IniFile::IniFile(std::filesystem::path path, const std::filesystem::path& lockFile)
    : IniFile(std::move(path), std::make_shared<FolderLock>(lockFile)) {}

// Loads the file anew on each call and takes no lock here. A missing file, section or key reads as
// an empty string, the same as an empty value.
std::string IniFile::read(std::string_view section, std::string_view key) const {
    return load().get(section, key).value_or(std::string());
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) const {
    edit([&](IniDocument& doc) { doc.set(section, key, value); });
}

void IniFile::remove(std::string_view section, std::string_view key) const {
    edit([&](IniDocument& doc) { doc.remove(section, key); });
}

// The writer lock covers loading, changing and saving, so two workstations cannot both start from
// the same old text and lose one change. The lock is counted, so a caller that already holds it
// through the same FolderLock may come here. If `change` throws, nothing is saved and the lock is
// released.
void IniFile::edit(const std::function<void(IniDocument&)>& change) const {
    std::optional<WriterLock> lock;
    if (m_lock)
        lock.emplace(*m_lock);
    IniDocument doc = load();
    const std::string before = doc.serialize();
    change(doc);
    // Setting a value to what it already is, or removing a missing key, leaves the file unwritten.
    if (doc.serialize() != before)
        save(doc);
}

IniDocument IniFile::load() const {
    // Only a missing file reads as empty: any other failure must not let edit() overwrite it.
    std::error_code ec;
    if (std::filesystem::status(m_path, ec).type() == std::filesystem::file_type::not_found)
        return {};
    return IniDocument::Parse(DecodeFile(ReadWholeFile(m_path)));
}

void IniFile::save(const IniDocument& doc) const {
    ReplaceFileContents(m_path, EncodeFile(doc.serialize()));
}

// Reads an optional sign, digits and a '.' with decimals into an integer with four decimals:
// "-12.34565" gives whole 12, fraction 3456 and roundUp 1, so -123457. Text that is malformed or
// too large gives 0, which a caller cannot tell from a real zero. "5." and ".5" are accepted, "."
// is not.
std::int64_t ParseSettingsNumber(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    std::size_t i = 0;
    std::size_t digits = 0;
    std::uint64_t whole = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        const unsigned d = static_cast<unsigned>(text[i] - '0');
        // Tested before multiplying, as the product itself could pass the limit.
        if (whole > (kLimit - d) / 10)
            return 0;
        whole = whole * 10 + d;
    }
    // The first four decimals, padded with zeros, and whether the fifth rounds them up.
    std::uint64_t fraction = 0;
    std::uint64_t roundUp = 0;
    std::size_t place = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits, ++place) {
            const unsigned d = static_cast<unsigned>(text[i] - '0');
            // Decimals past the fifth must still be digits but do not count: "0.00004999" gives 0.
            if (place < 4)
                fraction = fraction * 10 + d;
            else if (place == 4)
                roundUp = d >= 5 ? 1 : 0; // on the magnitude: half away from zero
        }
    }
    if (digits == 0 || i != text.size())
        return 0;
    // ".5" arrives with fraction 5 and place 1, and three rounds make it 5000.
    for (; place < 4; ++place)
        fraction *= 10;
    constexpr auto kScale = static_cast<std::uint64_t>(kSettingsScale);
    // The sum below may carry into the whole part: 1.99995 is 10000 + 9999 + 1 = 20000. The
    // magnitude stays within the signed range, so negating it cannot overflow.
    if (whole > (kLimit - fraction - roundUp) / kScale)
        return 0;
    const std::uint64_t magnitude = whole * kScale + fraction + roundUp;
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

std::string FormatSettingsNumber(std::int64_t scaled) {
    // Negated as unsigned, because the smallest int64 has no positive counterpart.
    const std::uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string text = scaled < 0 ? "-" : "";
    constexpr auto kScale = static_cast<std::uint64_t>(kSettingsScale);
    text += std::to_string(magnitude / kScale);
    std::uint64_t fraction = magnitude % kScale;
    if (fraction != 0) {
        std::string digits(4, '0');
        // Filled from the right so that leading zeros stay: 120050 has fraction 50, which becomes
        // "0050", then "005", and the text is "12.005". The fraction is not zero here, so a digit
        // to stop at is always found.
        for (int place = 3; place >= 0; --place, fraction /= 10)
            digits[static_cast<std::size_t>(place)] = static_cast<char>('0' + fraction % 10);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += '.' + digits;
    }
    return text;
}

} // namespace brendok
