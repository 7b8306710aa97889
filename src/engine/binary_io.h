// Little-endian integers in byte strings, and the checksum, of the engine's own small files
// (the rollback journal and the change record).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brendok {

inline void PutU8(std::string& out, std::uint8_t v) {
    out.push_back(static_cast<char>(v));
}
template <class T> void PutLittleEndian(std::string& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutU16(std::string& out, std::uint16_t v) {
    PutLittleEndian(out, v);
}
inline void PutU32(std::string& out, std::uint32_t v) {
    PutLittleEndian(out, v);
}
inline void PutU64(std::string& out, std::uint64_t v) {
    PutLittleEndian(out, v);
}

// FNV-1a over 8-byte words, 64 bits: enough to tell a complete entry from one cut short or
// overwritten, at the speed the journal's megabytes need.
inline std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < 8; ++k)
            word |= std::uint64_t{static_cast<unsigned char>(bytes[i + k])} << (8 * k);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// Reads values one after another; every read says whether the bytes were there.
class ByteReader {
public:
    ByteReader(std::string_view data, std::size_t position = 0)
        : m_data(data), m_position(position) {}

    std::size_t position() const { return m_position; }
    bool u8(std::uint8_t& v) { return get(v); }
    bool u16(std::uint16_t& v) { return get(v); }
    bool u32(std::uint32_t& v) { return get(v); }
    bool u64(std::uint64_t& v) { return get(v); }
    bool i64(std::int64_t& v) {
        std::uint64_t u = 0;
        if (!get(u))
            return false;
        v = static_cast<std::int64_t>(u);
        return true;
    }
    bool view(std::size_t n, std::string_view& out) {
        if (m_data.size() - m_position < n)
            return false;
        out = m_data.substr(m_position, n);
        m_position += n;
        return true;
    }
    bool text(std::size_t n, std::string& out) {
        std::string_view v;
        if (!view(n, v))
            return false;
        out.assign(v);
        return true;
    }

private:
    template <class T> bool get(T& v) {
        if (m_data.size() - m_position < sizeof(T))
            return false;
        v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(static_cast<T>(static_cast<unsigned char>(m_data[m_position + i]))
                                << (8 * i));
        m_position += sizeof(T);
        return true;
    }

    std::string_view m_data;
    std::size_t m_position;
};

} // namespace brendok
