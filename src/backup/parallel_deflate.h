// One zlib stream made on several threads, the way pigz makes its own: the input is cut into
// blocks, each block is deflated on its own with the 32 KiB before it as its dictionary and
// ends on a byte boundary (a sync flush), the last one ends the deflate data, and the Adler-32
// values of the blocks are joined into the stream's trailer. Plain zlib inflates the result.
// The bytes do not depend on the number of threads, only on the block size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brendok {

struct DeflateSettings {
    unsigned threads = 2;
    std::size_t blockBytes = std::size_t{1} << 20;
    int level = 9;
};

// Fills `buffer` with up to `size` bytes; returns how many, 0 at the end.
using ReadBytes = std::function<std::size_t(char* buffer, std::size_t size)>;
using WriteBytes = std::function<void(const char* data, std::size_t size)>;
// How many input bytes have been written out so far; called on the caller's thread.
using BytesDone = std::function<void(std::uint64_t done)>;

// Deflates everything `read` gives into one zlib stream (level, 15-bit window, memory level
// 8) handed to `write` in order, holding only a few blocks in memory at a time. Returns the
// number of input bytes. Errors of `read`, `write` or zlib are thrown on the caller's thread.
std::uint64_t DeflateZlibStream(const ReadBytes& read, const WriteBytes& write,
                                const DeflateSettings& settings = {}, const BytesDone& done = {});

} // namespace brendok
