// Parsing and building dBASE headers. Parsing never trusts a length it has not checked against
// the bytes it was given.
#include "engine/dbf_header.h"

#include "engine/store_error.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace brendok {

namespace {

// Letters, digits, '@' and '+' pass; a zero byte, a space or any other punctuation fails, which
// catches descriptors read at the wrong place.
bool ValidTypeByte(unsigned char t) {
    return std::isalnum(t) || t == '@' || t == '+';
}

std::string Hex(unsigned char b) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// Needs a whole descriptor at `d` (48 bytes for level 7, else 32), which ParseDbfHeader() checks
// first. The field's offset is not set here, since it depends on the fields before it.
DbfField ParseDescriptor(const char* d, bool level7, std::size_t index) {
    const std::size_t nameLength = level7 ? 32 : 11;
    const char* typeByte = d + (level7 ? 32 : 11);
    const char* lengthByte = d + (level7 ? 33 : 16);
    DbfField f;
    // strnlen stops at the slot's end, because a name that fills the slot has no NUL after it.
    f.name.assign(d, strnlen(d, nameLength));
    while (!f.name.empty() && f.name.back() == ' ')
        f.name.pop_back();
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(*typeByte)));
    f.length = static_cast<unsigned char>(lengthByte[0]);
    f.decimals = static_cast<unsigned char>(lengthByte[1]);
    const std::string where = "field " + std::to_string(index + 1);
    if (f.name.empty())
        throw StoreError(where + " has no name");
    if (!ValidTypeByte(static_cast<unsigned char>(*typeByte)))
        throw StoreError(where + " (" + f.name + ") has an invalid type byte " +
                         Hex(static_cast<unsigned char>(*typeByte)));
    // The two bytes are joined low byte first: length 44 with decimals 1 gives 44 | 256 = 300.
    // This comes before the test for length 0, so that a field of exactly 256 bytes, whose low
    // byte is 0, passes.
    if (f.type == 'C' && !level7 && f.decimals != 0) {
        // Clipper and FoxPro keep the high byte of a long character field's length here.
        f.length = static_cast<std::uint16_t>(f.length | (f.decimals << 8));
        f.decimals = 0;
    }
    if (f.length == 0)
        throw StoreError(where + " (" + f.name + ") has length 0");
    return f;
}

} // namespace

// Each byte goes through unsigned char so that values from 0x80 up are not sign-extended over the
// higher bytes. E8 03 00 00 gives 1000 whatever the byte order of the machine.
std::uint32_t LoadUint32(const char* p) {
    auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

std::uint16_t LoadUint16(const char* p) {
    auto b = [&](int i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(p[i])); };
    return static_cast<std::uint16_t>(b(0) | b(1) << 8);
}

bool DbfHeader::isFoxPro() const {
    return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 ||
           version == 0xFB;
}

// The first match wins; ParseDbfHeader() refuses names that differ only in case, so a parsed
// header has at most one.
int DbfHeader::fieldIndex(std::string_view name) const {
    const std::string wanted = UpperAscii(name);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (UpperAscii(fields[i].name) == wanted)
            return static_cast<int>(i);
    return -1;
}

// The checks run in an order that lets each read rely on those before it: the fixed prefix, the
// stated lengths, then each descriptor. The record count is taken as stated, since the file's size
// is not known here.
DbfHeader ParseDbfHeader(std::string_view bytes) {
    if (bytes.size() < kHeaderPrefixLength)
        throw StoreError("truncated header (" + std::to_string(bytes.size()) + " bytes)");
    const char* b = bytes.data();
    DbfHeader h;
    h.version = static_cast<unsigned char>(b[0]);
    h.level7 = (h.version & 0x07) == 4;
    h.recordCount = LoadUint32(b + kHeaderCountOffset);
    h.headerLength = LoadUint16(b + 8);
    h.recordLength = LoadUint16(b + 10);
    h.languageDriver = static_cast<unsigned char>(b[kLanguageDriverOffset]);
    const std::size_t first = h.level7 ? 68 : 32;
    const std::size_t step = h.level7 ? 48 : 32;
    // The extra byte leaves room for something after the fixed part; a header with just the
    // terminator there passes this test and fails later for having no fields.
    if (h.headerLength < first + 1)
        throw StoreError("header length " + std::to_string(h.headerLength) + " is too small");
    // After this test any position below headerLength lies inside `bytes`, which the descriptor
    // loop depends on.
    if (h.headerLength > bytes.size())
        throw StoreError("truncated header: it claims " + std::to_string(h.headerLength) +
                         " bytes, " + std::to_string(bytes.size()) + " are present");
    // The shortest possible record is the deletion flag and one byte of data.
    if (h.recordLength < 2)
        throw StoreError("record length " + std::to_string(h.recordLength) + " is too small");

    std::size_t pos = first;
    h.missingTerminator = true;
    // With headerLength 97 and two fields, descriptors are read at 32 and 64 and the terminator is
    // met at 96. With headerLength 96 the loop ends by itself and missingTerminator stays true.
    // Bytes between the terminator and headerLength are not examined.
    while (pos < h.headerLength) {
        if (b[pos] == kFieldTerminator) {
            h.missingTerminator = false;
            break;
        }
        if (pos + step > h.headerLength)
            throw StoreError("field descriptors run past the header");
        h.fields.push_back(ParseDescriptor(b + pos, h.level7, h.fields.size()));
        pos += step;
    }
    if (h.fields.empty())
        throw StoreError("no field descriptors");

    // Fields lie one after another behind the deletion flag: widths 10 and 8 get offsets 1 and 11,
    // and `offset` ends at 19, the bytes needed.
    std::uint32_t offset = 1;
    std::set<std::string> names;
    for (DbfField& f : h.fields) {
        if (!names.insert(UpperAscii(f.name)).second)
            throw StoreError("duplicate field name " + f.name);
        f.offset = offset;
        offset += f.length;
    }
    // A record longer than its fields is accepted; the spare bytes at its end belong to no field.
    if (offset > h.recordLength)
        throw StoreError("fields need " + std::to_string(offset) + " bytes, the record length is " +
                         std::to_string(h.recordLength));
    return h;
}

void ValidateColumns(const std::vector<ColumnSpec>& columns) {
    if (columns.empty())
        throw StoreError("a table needs at least one column");
    std::set<std::string> names;
    std::size_t recordLength = 1;
    for (const ColumnSpec& c : columns) {
        // Ten characters leave a NUL in the 11-byte name slot of a descriptor.
        const bool nameOk = !c.name.empty() && c.name.size() <= 10 &&
                            std::all_of(c.name.begin(), c.name.end(), [](char ch) {
                                return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
                            });
        if (!nameOk)
            throw StoreError("invalid column name '" + c.name + "'");
        if (!names.insert(UpperAscii(c.name)).second)
            throw StoreError("duplicate column name " + c.name);
        // A number with decimals needs room for the point and a digit before it: N(5,2) passes as
        // 2 <= 3, N(3,2) fails as 2 > 1. Widths up to 254 fit the single length byte of a
        // descriptor.
        const bool ok = (c.type == 'C' && c.width >= 1 && c.width <= 254 && c.decimals == 0) ||
                        (c.type == 'N' && c.width >= 1 && c.width <= 20 && c.decimals >= 0 &&
                         (c.decimals == 0 || c.decimals <= c.width - 2)) ||
                        (c.type == 'D' && c.width == 8 && c.decimals == 0);
        if (!ok)
            throw StoreError("invalid type of column " + c.name);
        recordLength += static_cast<std::size_t>(c.width);
    }
    // The header stores the record length in two bytes, so 65535 is the most it can state.
    if (recordLength > 65535)
        throw StoreError("the columns exceed the record length of a dBASE table");
}

std::string BuildDbfHeader(const std::vector<ColumnSpec>& columns, std::uint32_t recordCount,
                           const int ymd[3]) {
    ValidateColumns(columns);
    const std::size_t headerLength = kHeaderPrefixLength + 32 * columns.size() + 1;
    std::size_t recordLength = 1;
    for (const ColumnSpec& c : columns)
        recordLength += static_cast<std::size_t>(c.width);
    // The zero fill pads the names with NUL and leaves each byte not set below at 0, the index
    // flag among them.
    std::string h(headerLength, '\0');
    h[0] = 0x03;
    StoreHeaderDate(h.data(), ymd);
    StoreRecordCount(h.data(), recordCount);
    // Lengths are stored low byte first: three columns make 32 + 96 + 1 = 129 bytes, stored as 81
    // 00.
    h[8] = static_cast<char>(headerLength & 0xFF);
    h[9] = static_cast<char>(headerLength >> 8);
    h[10] = static_cast<char>(recordLength & 0xFF);
    h[11] = static_cast<char>(recordLength >> 8);
    h[kLanguageDriverOffset] = static_cast<char>(kLanguageDriver1250);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        char* d = h.data() + kHeaderPrefixLength + 32 * i;
        const std::string name = UpperAscii(columns[i].name);
        std::memcpy(d, name.data(), name.size());
        d[11] = columns[i].type;
        d[16] = static_cast<char>(columns[i].width);
        d[17] = static_cast<char>(columns[i].decimals);
    }
    h[headerLength - 1] = kFieldTerminator;
    return h;
}

// The year takes one byte counted from 1900, so 2024 is stored as 124; years outside 1900 to 2155
// are clamped to the nearest end.
void StoreHeaderDate(char* header, const int ymd[3]) {
    header[kHeaderDateOffset] = static_cast<char>(std::clamp(ymd[0] - 1900, 0, 255));
    header[kHeaderDateOffset + 1] = static_cast<char>(ymd[1]);
    header[kHeaderDateOffset + 2] = static_cast<char>(ymd[2]);
}

void StoreRecordCount(char* header, std::uint32_t count) {
    for (int i = 0; i < 4; ++i)
        header[kHeaderCountOffset + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
}

} // namespace brendok
