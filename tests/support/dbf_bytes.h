// dBASE files built byte by byte, as other programs write them, for tests that read what they
// meet in the wild.
#pragma once

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brendok::test {

inline void Put16(std::string& bytes, std::size_t at, std::size_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& bytes, std::size_t at, std::size_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct FieldDef {
    std::string name;
    char type;
    int length;
    int decimals = 0;
};

// A live record: numbers right-aligned, everything else left-aligned, as dBASE writes them.
inline std::string Row(const std::vector<FieldDef>& fields,
                       const std::vector<std::string>& values) {
    std::string r = " ";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& v = values.at(i);
        const std::string pad(static_cast<std::size_t>(fields[i].length) - v.size(), ' ');
        r += fields[i].type == 'N' ? pad + v : v + pad;
    }
    return r;
}

// A whole file: header, descriptors, 0x0D, records, 0x1A. Level 7 (dBASE 7) files have a
// 68-byte prefix and 48-byte descriptors with 32-byte names; the others 32 and 32 with 11.
inline std::string DbfBytes(const std::vector<FieldDef>& fields,
                            const std::vector<std::string>& records, bool level7 = false) {
    const std::size_t step = level7 ? 48 : 32;
    std::string b(level7 ? 68 : 32, '\0');
    b[0] = level7 ? 0x04 : 0x03;
    b[1] = 124; // 2024-05-17
    b[2] = 5;
    b[3] = 17;
    std::size_t recordLength = 1;
    for (const FieldDef& f : fields) {
        std::string d(step, '\0');
        std::memcpy(d.data(), f.name.data(), f.name.size());
        d[level7 ? 32 : 11] = f.type;
        d[level7 ? 33 : 16] = static_cast<char>(f.length);
        d[level7 ? 34 : 17] = static_cast<char>(f.decimals);
        b += d;
        recordLength += static_cast<std::size_t>(f.length);
    }
    b += '\x0D';
    Put32(b, 4, records.size());
    Put16(b, 8, b.size());
    Put16(b, 10, recordLength);
    for (const std::string& r : records) {
        EXPECT_EQ(r.size(), recordLength);
        b += r;
    }
    return b + '\x1A';
}

} // namespace brendok::test
