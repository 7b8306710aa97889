// The backup archive: a little-endian 32-bit member count, then for each member the length of
// its name, the name (Windows code page 1250, no folder), the size of the file and the file as
// one zlib stream. The compressed length is not stored: the next member starts where the
// stream ends. Archives of older versions and of the agricultural-register program share it.
#pragma once

#include "store/user_message.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace brendok {

inline constexpr const char* kArchiveExtension = "bdk";
// A stored size is a signed 32-bit value.
inline constexpr std::int64_t kLargestMember = 0x7FFFFFFF;

// An archive that cannot be written, or read far enough to say what it holds. Its text is the
// clerk's to read.
class ArchiveError : public std::runtime_error, public ForTheClerk {
public:
    using std::runtime_error::runtime_error;
};

std::string LittleEndian32(std::int32_t value);
std::int32_t FromLittleEndian32(const unsigned char* bytes);

// The name a member is stored under: the file's name without its folder, in code page 1250.
std::string StoredMemberName(const std::filesystem::path& file);

// The longest name a member may have: the bytes of its UTF-8 form, as the file systems of the
// data folder count them.
inline constexpr std::size_t kLongestMemberName = 255;

// The names members were written under, by their capitals (UpperText): looked up once per
// member, so that an archive of millions of tiny members is read in linear time.
class TakenNames {
public:
    void take(const std::string& name);
    // The name taken that equals `name` letter case aside, if any.
    const std::string* find(const std::string& name) const;

private:
    std::unordered_map<std::string, std::string> m_byCapitals;
};

struct MemberName {
    std::string name;    // the bare name to write the member under; when refused, the stored
                         // name with its control characters shown as \xNN
    std::string problem; // why the member cannot be written, for the user; empty when it can
};

// The one rule for the names of an archive's members, the same for checking an archive,
// restoring it, opening it and importing from it, and for the files a backup writes: any folder
// or drive part of the stored name is dropped (so "..\\..\\x.dbf", "/etc/x" and "C:x" all give
// "x"); the name left is refused when it is empty, "." or "..", holds a control character, is
// longer than kLongestMemberName bytes, or equals one of `earlier` (the names already taken by
// the archive's members) letter case aside: restored into a folder shared with Windows
// workstations, two such members would be one file. For the same workstations a device name
// (NUL, CON, COM1 ... with any extension) and a name ending in a dot or space are refused.
MemberName CheckMemberName(const std::string& stored, const TakenNames& earlier);

// `name` with its control characters shown as \xNN, for messages and listings.
std::string PrintableName(const std::string& name);

} // namespace brendok
