// Allocation of record chunks.
#include "engine/record_image.h"

#include <new>
#include <sys/mman.h>

namespace brendok {

RecordImage::Chunk RecordImage::AllocateChunk(bool filled) {
    void* p = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (p == nullptr)
        throw std::bad_alloc();
    // Only a chunk about to be filled asks for a huge page: a small table then costs the pages
    // it touches, not 2 MB. The advice may be ignored; nothing depends on it.
    if (filled)
        ::madvise(p, kChunkBytes, MADV_HUGEPAGE);
    return Chunk(static_cast<char*>(p));
}

} // namespace brendok
