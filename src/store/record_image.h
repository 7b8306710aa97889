// The records of a table held in memory, in chunks of whole records, so that appending never
// moves what is already there and a record is always one contiguous run of bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace brendok {

class RecordImage {
public:
    RecordImage() = default;
    explicit RecordImage(std::uint32_t recordLength)
        : m_recordLength(recordLength),
          m_perChunk(std::max<std::uint32_t>(1, kChunkBytes / recordLength)) {}

    std::uint32_t recordLength() const { return m_recordLength; }
    std::uint32_t size() const { return m_size; }

    char* at(std::uint32_t r) {
        return m_chunks[r / m_perChunk].get() + std::size_t{r % m_perChunk} * m_recordLength;
    }
    const char* at(std::uint32_t r) const {
        return m_chunks[r / m_perChunk].get() + std::size_t{r % m_perChunk} * m_recordLength;
    }

    // Grows or shrinks to `n` records; new records are left uninitialised.
    void resize(std::uint32_t n) {
        const std::size_t chunks = (std::size_t{n} + m_perChunk - 1) / m_perChunk;
        while (m_chunks.size() < chunks)
            m_chunks.push_back(
                std::make_unique_for_overwrite<char[]>(std::size_t{m_perChunk} * m_recordLength));
        m_chunks.resize(chunks);
        m_size = n;
    }

    void push(const char* record) {
        resize(m_size + 1);
        std::memcpy(at(m_size - 1), record, m_recordLength);
    }

    // Runs of consecutive records that lie together in memory, for bulk reads and writes:
    // calls fn(firstRecord, count, bytes) for each run covering [from, to).
    template <class Fn> void forEachRun(std::uint32_t from, std::uint32_t to, Fn fn) {
        while (from < to) {
            const std::uint32_t inChunk = m_perChunk - from % m_perChunk;
            const std::uint32_t count = std::min(inChunk, to - from);
            fn(from, count, at(from));
            from += count;
        }
    }

private:
    static constexpr std::uint32_t kChunkBytes = 1 << 20;

    std::uint32_t m_recordLength = 1;
    std::uint32_t m_perChunk = 1;
    std::uint32_t m_size = 0;
    std::vector<std::unique_ptr<char[]>> m_chunks;
};

} // namespace brendok
