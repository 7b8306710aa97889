// The header and field descriptors of a dBASE file: parsing what other programs wrote (dBASE
// III/IV/5 and FoxPro with 32-byte descriptors, dBASE 7 with 48-byte ones) and writing the
// dBASE III+ form this program creates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

struct DbfField {
    std::string name;      // as stored (ASCII in practice)
    char type = 'C';       // dBASE type letter: C N F D L M I B O Y T + @ ...
    std::uint32_t offset;  // byte offset inside the record; the deletion flag is byte 0
    std::uint16_t length;  // bytes in the record
    std::uint8_t decimals; // for N and F
};

struct DbfHeader {
    std::uint8_t version = 0x03;
    std::uint32_t recordCount = 0;   // as the header states it
    std::uint32_t headerLength = 0;  // bytes before the first record
    std::uint32_t recordLength = 0;  // bytes per record, deletion flag included
    std::uint8_t languageDriver = 0; // byte 29
    bool level7 = false;             // dBASE 7: 48-byte descriptors
    bool missingTerminator = false;  // descriptors filled the header with no 0x0D after them
    std::vector<DbfField> fields;

    bool isFoxPro() const;
    int fieldIndex(std::string_view name) const; // without regard to case; -1 when absent
};

// A column as declared when a table is created or extended: CHAR(n) is {'C', n, 0},
// DECIMAL(w,d) is {'N', w, d}, DATE is {'D', 8, 0}.
struct ColumnSpec {
    std::string name;
    char type = 'C';
    int width = 1;
    int decimals = 0;
};

// Byte offsets of the header fields this program rewrites.
inline constexpr std::size_t kHeaderDateOffset = 1;  // YY MM DD, year since 1900
inline constexpr std::size_t kHeaderCountOffset = 4; // uint32 little-endian
inline constexpr std::size_t kIndexFlagOffset = 28;  // production index (.mdx) present
inline constexpr std::size_t kLanguageDriverOffset = 29;
inline constexpr std::size_t kHeaderPrefixLength = 32;
inline constexpr char kFieldTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr std::uint8_t kLanguageDriver1250 = 0xC8;

// Parses a header from the first bytes of a file (at least the header's length; fewer bytes
// give a "truncated" error). Throws StoreError with the fault, without the file name.
DbfHeader ParseDbfHeader(std::string_view bytes);

// Checks a declared column list; throws StoreError naming the bad column.
void ValidateColumns(const std::vector<ColumnSpec>& columns);

// The dBASE III+ header (version 0x03, descriptors, 0x0D) of a table with these columns and
// `recordCount` records, dated `ymd` (year, month, day).
std::string BuildDbfHeader(const std::vector<ColumnSpec>& columns, std::uint32_t recordCount,
                           const int ymd[3]);

void StoreHeaderDate(char* header, const int ymd[3]);
void StoreRecordCount(char* header, std::uint32_t count);
std::uint32_t LoadUint32(const char* p);
std::uint16_t LoadUint16(const char* p);

} // namespace brendok
