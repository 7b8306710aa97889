// Windows INI settings files: "[section]" lines and "key=value" lines. Sections and keys are
// matched without regard to letter case; values are kept byte for byte (blanks at either end
// too); every other line of the file is kept as it was. Text is code page 1250 on disk and
// UTF-8 in the program. A file is rewritten whole, through a new file renamed over the old one,
// so a crash never leaves it half written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class FolderLock;

// The lines of one INI file, parsed; lookups follow the Windows profile functions (the first
// of duplicate sections and keys wins).
class IniDocument {
public:
    static IniDocument Parse(std::string_view utf8Text);
    // UTF-8; every line keeps its own end, added lines take the file's ("\r\n" in a new one).
    std::string serialize() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Sets the value, adding the section (at the end) and the key (after the section's last
    // key) when missing. Throws std::invalid_argument for names or values that would not read
    // back (line breaks, '=' in the key).
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key's lines from the section; returns whether there was one. Every copy of a
    // duplicated key goes, so that a removed value cannot surface again from a later line.
    bool remove(std::string_view section, std::string_view key);

private:
    std::vector<std::string> m_lines;
};

class IniFile {
public:
    // The writer lock of `lock`, when given, is held around every change, so that writers on
    // several workstations never lose each other's changes. A connection's own transaction
    // may hold it already: the lock is counted.
    explicit IniFile(std::filesystem::path path, std::shared_ptr<FolderLock> lock = {});
    // The same with a lock of its own on `lockFile`.
    IniFile(std::filesystem::path path, const std::filesystem::path& lockFile);

    const std::filesystem::path& path() const { return m_path; }

    // The value, or empty text when the file, section or key is missing.
    std::string read(std::string_view section, std::string_view key) const;
    void write(std::string_view section, std::string_view key, std::string_view value) const;
    // Removes the key (not just its value); a missing key leaves the file untouched.
    void remove(std::string_view section, std::string_view key) const;

    // Reads the file, lets `change` read and set values, and writes the file once if a value
    // changed, all under the lock: a read-then-write that no other writer can interleave.
    void edit(const std::function<void(IniDocument&)>& change) const;

private:
    IniDocument load() const;
    void save(const IniDocument& doc) const;

    std::filesystem::path m_path;
    std::shared_ptr<FolderLock> m_lock;
};

// Settings numbers are decimal text handled as value x kSettingsScale: "1.0049" <-> 10049. Text
// that is not a number reads as 0; the value is rounded half away from zero to four decimals.
inline constexpr std::int64_t kSettingsScale = 10000;
std::int64_t ParseSettingsNumber(std::string_view text);
// The shortest text that holds the value: 490000 -> "49", 10049 -> "1.0049", -5000 -> "-0.5".
std::string FormatSettingsNumber(std::int64_t scaled);

} // namespace brendok
