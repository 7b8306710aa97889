/*
 * Converts member names and numbers between their archive form and the program's, and decides
 * which names may be used. StoredMemberName encodes a name on the way out; CheckMemberName decodes
 * it on the way in, cuts off the folder and returns the first objection it finds. It only consults
 * the TakenNames it is given: the caller must take each accepted name before checking the next, or
 * duplicates pass unnoticed. The control character test and PrintableName share ControlAt, so what
 * is refused is exactly what gets escaped.
 */
#include "backup/archive_format.h"

#include "text/code_page.h"
#include "text/upper_text.h"

namespace brendok {

namespace {

const CodePage& ArchiveNames() {
    return CodePage::get("CP1250");
}

// How many bytes of a control character start at `i` of `utf8`: 1 for the C0 controls and DEL,
// 2 for the C1 controls (C2 80 to C2 9F, which terminals take for commands too), else 0.
std::size_t ControlAt(const std::string& utf8, std::size_t i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x20 || byte == 0x7F)
        return 1;
    // A C2 that ends the text has no second byte to read and does not count as a control.
    if (byte != 0xC2 || i + 1 >= utf8.size())
        return 0;
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    return next >= 0x80 && next <= 0x9F ? 2 : 0;
}

bool HasControlCharacter(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (ControlAt(utf8, i) > 0)
            return true;
    }
    return false;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, with or without an extension: Windows opens the device
// for such a name in any folder, so a workstation could never reach the file.
bool IsWindowsDeviceName(const std::string& name) {
    // Cut at the first dot, so "nul.tar.gz" gives NUL; without a dot the whole name is the stem.
    const std::string stem = UpperText(name.substr(0, name.find('.')));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    // Exactly one digit from 1 to 9: "COM10" is too long and "COM0" out of range, so neither
    // matches.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

} // namespace

std::string LittleEndian32(std::int32_t value) {
    // Shifting the unsigned form works for negative values too: 258 gives 02 01 00 00 and -1 gives
    // FF FF FF FF.
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

std::int32_t FromLittleEndian32(const unsigned char* bytes) {
    // The caller must supply four bytes. Each is widened to unsigned before its shift, since a top
    // byte of 80 or more would not fit a signed int.
    const std::uint32_t v = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                            std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(v);
}

std::string StoredMemberName(const std::filesystem::path& file) {
    const std::string utf8 = file.filename().string();
    std::string bytes(utf8.size() * 2 + 4, '\0');
    bytes.resize(ArchiveNames().encode(utf8, bytes.data(), bytes.size()));
    return bytes;
}

std::string PrintableName(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t control = ControlAt(name, i);
        if (control == 0) {
            shown += name[i++];
            continue;
        }
        // Both bytes of a C1 control are escaped: C2 85 becomes \xC2\x85.
        for (const std::size_t end = i + control; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(name[i]);
            shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
        }
    }
    return shown;
}

void TakenNames::take(const std::string& name) {
    // emplace keeps an existing entry, so find gives back the first spelling taken.
    m_byCapitals.emplace(UpperText(name), name);
}

const std::string* TakenNames::find(const std::string& name) const {
    const auto it = m_byCapitals.find(UpperText(name));
    return it == m_byCapitals.end() ? nullptr : &it->second;
}

MemberName CheckMemberName(const std::string& stored, const TakenNames& earlier) {
    std::string name;
    ArchiveNames().decode(stored, name);
    // Backslash and colon are cut by hand because a Linux path does not treat them as separators.
    // This comes before the checks, since the cut can itself leave a bad name: "x/.." leaves ".."
    // and "x/" leaves nothing.
    const std::size_t cut = name.find_last_of("/\\:");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
    const std::string quoted = "\"" + PrintableName(name) + "\"";
    if (name.empty() || name == "." || name == "..")
        return {PrintableName(name),
                "Numele " + quoted + " din salvare nu este numele unui fisier."};
    if (HasControlCharacter(name))
        return {PrintableName(name),
                "Numele " + quoted + " din salvare contine caractere de control."};
    if (IsWindowsDeviceName(name))
        return {name, "Numele " + quoted + " din salvare este al unui dispozitiv Windows."};
    // back() needs a name that is not empty, which the first check ensures.
    if (name.back() == '.' || name.back() == ' ')
        return {name, "Numele " + quoted + " din salvare se termina cu punct sau spatiu."};
    // Measured after decoding, because a stored byte can grow: 200 letters "ă" are 200 bytes in
    // the archive but 400 in UTF-8.
    if (name.size() > kLongestMemberName)
        return {name, "Numele " + quoted + " din salvare este prea lung (" +
                          std::to_string(name.size()) + " octeti; cel mult " +
                          std::to_string(kLongestMemberName) + ")."};
    if (const std::string* other = earlier.find(name)) {
        // The lookup ignores letter case, so this separates a true repeat from a pair such as
        // "Casa.dbf" and "CASA.DBF".
        if (*other == name)
            return {name, "Fisierul " + quoted + " apare de doua ori in salvare."};
        return {name, "Fisierele \"" + *other + "\" si " + quoted +
                          " din salvare difera doar prin litere mari si mici."};
    }
    return {name, {}};
}

} // namespace brendok
