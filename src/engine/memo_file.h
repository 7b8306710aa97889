// Read access to the memo file beside a table (.fpt of FoxPro, .dbt of dBASE III and IV), so
// that memo fields of received files read as text. This program never writes memo fields.
#pragma once

#include "engine/file_handle.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace brendok {

class MemoFile {
public:
    // Opens the memo file that belongs to `table` (same name, .fpt or .dbt, any letter case);
    // nullopt when there is none or it cannot be read.
    static std::optional<MemoFile> openFor(const std::filesystem::path& table);

    // The bytes of the memo in `block`; nullopt when the block lies outside the file.
    std::optional<std::string> read(std::uint32_t block) const;

private:
    std::optional<std::string> readUntilMarker(off_t start) const;
    MemoFile(FileHandle file, bool foxPro, std::uint32_t blockSize, off_t size)
        : m_file(std::move(file)), m_foxPro(foxPro), m_blockSize(blockSize), m_size(size) {}

    FileHandle m_file;
    bool m_foxPro;
    std::uint32_t m_blockSize;
    off_t m_size;
};

// The memo block number stored in a memo field: four binary bytes (FoxPro) or ten digits.
std::optional<std::uint32_t> MemoBlockOf(const char* field, std::size_t length);

} // namespace brendok
