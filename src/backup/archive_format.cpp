#include "backup/archive_format.h"

#include "text/code_page.h"

namespace brendok {

namespace {

const CodePage& ArchiveNames() {
    return CodePage::get("CP1250");
}

} // namespace

std::string LittleEndian32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

std::int32_t FromLittleEndian32(const unsigned char* bytes) {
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

std::optional<std::string> BareMemberName(const std::string& stored) {
    std::string name;
    ArchiveNames().decode(stored, name);
    const std::size_t cut = name.find_last_of("/\\:");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
    }
    return name;
}

} // namespace brendok
