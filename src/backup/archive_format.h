// The backup archive: a little-endian 32-bit member count, then for each member the length of
// its name, the name (Windows code page 1250, no folder), the size of the file and the file as
// one zlib stream. The compressed length is not stored: the next member starts where the
// stream ends. Archives of older versions and of the agricultural-register program share it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace brendok {

inline constexpr const char* kArchiveExtension = "bdk";
// A stored size is a signed 32-bit value.
inline constexpr std::int64_t kLargestMember = 0x7FFFFFFF;

// An archive that cannot be written, or read far enough to say what it holds.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string LittleEndian32(std::int32_t value);
std::int32_t FromLittleEndian32(const unsigned char* bytes);

// The name a member is stored under: the file's name without its folder, in code page 1250.
std::string StoredMemberName(const std::filesystem::path& file);

// The bare file name a stored name may be written under: any folder or drive part is dropped
// (so "..\\..\\x.dbf", "/etc/x" and "C:x" all give "x"); none for a name that is empty, "." or
// ".." once that is done, or that holds a control character.
std::optional<std::string> BareMemberName(const std::string& stored);

} // namespace brendok
