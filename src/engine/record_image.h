// The records of a table held in memory, in chunks of whole records, so that appending never
// moves what is already there and a record is always one contiguous run of bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
        // A chunk that will be filled at once, or one that follows a full chunk (a table
        // growing past 2 MB keeps growing), is worth a huge page.
        while (m_chunks.size() < chunks)
            m_chunks.push_back(AllocateChunk(!m_chunks.empty() ||
                                             std::size_t{n} >= (m_chunks.size() + 1) * m_perChunk));
        m_chunks.resize(chunks);
        m_size = n;
    }

    void push(const char* record) {
        resize(m_size + 1);
        std::memcpy(at(m_size - 1), record, m_recordLength);
    }

    // Keeps the records for which keep(record) is true, in their order; returns how many.
    template <class Keep> std::uint32_t compact(Keep keep) {
        std::uint32_t kept = 0;
        for (std::uint32_t r = 0; r < m_size; ++r) {
            const char* record = at(r);
            if (!keep(record))
                continue;
            if (kept != r)
                std::memcpy(at(kept), record, m_recordLength);
            ++kept;
        }
        resize(kept);
        return kept;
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
    // Chunks are huge-page sized and aligned: filling a large table then costs a few dozen page
    // faults instead of tens of thousands.
    static constexpr std::uint32_t kChunkBytes = 2 << 20;
    struct FreeChunk {
        void operator()(char* p) const { std::free(p); }
    };
    using Chunk = std::unique_ptr<char[], FreeChunk>;
    static Chunk AllocateChunk(bool filled);

    std::uint32_t m_recordLength = 1;
    std::uint32_t m_perChunk = 1;
    std::uint32_t m_size = 0;
    std::vector<Chunk> m_chunks;
};

} // namespace brendok
