/*
 * Writes an archive front to back: the number of files, then for each one its name, its size and
 * its bytes as a zlib stream. Sizes are measured before the target is opened and stand ahead of
 * the data, so each file is held to its measured size while it is read. All output passes through
 * one buffered writer, which must be finished at the end.
 */
#include "backup/archive_writer.h"

#include "backup/archive_format.h"
#include "engine/file_handle.h"

#include <algorithm>
#include <fcntl.h>
#include <string>

namespace brendok {

namespace fs = std::filesystem;

namespace {

// Appends to a file through a buffer, so members go out in large writes.
class ArchiveOutput {
public:
    explicit ArchiveOutput(const fs::path& target)
        : m_file(target, O_WRONLY | O_CREAT | O_TRUNC, 0666) {
        m_buffer.reserve(kBufferBytes);
    }
    void write(const char* data, std::size_t size) {
        if (m_buffer.size() + size > kBufferBytes)
            flush();
        // The buffer is empty here: with even one byte in it, the sum above would have passed 1
        // MiB and flushed it. Writing directly therefore keeps the bytes in order.
        if (size >= kBufferBytes) {
            m_file.writeAt(data, size, m_offset);
            m_offset += static_cast<off_t>(size);
            return;
        }
        m_buffer.append(data, size);
    }
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }
    // Must be the last call: no destructor flushes, so without it up to 1 MiB of the archive's end
    // would stay in memory.
    void finish() {
        flush();
        m_file.syncData();
    }

private:
    static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
    void flush() {
        if (m_buffer.empty())
            return;
        m_file.writeAt(m_buffer.data(), m_buffer.size(), m_offset);
        m_offset += static_cast<off_t>(m_buffer.size());
        m_buffer.clear();
    }

    FileHandle m_file;
    std::string m_buffer;
    off_t m_offset = 0;
};

std::uint64_t SizeOf(const fs::path& file) {
    const std::uintmax_t size = fs::file_size(file);
    // The size goes into the archive as a signed 32-bit number, so a larger one would not survive
    // the cast in WriteMember.
    if (size > static_cast<std::uintmax_t>(kLargestMember))
        throw ArchiveError("Fisierul " + file.filename().string() +
                           " are 2 GB sau mai mult si nu poate fi salvat.");
    return size;
}

// One member: header, then the file's bytes as one zlib stream.
void WriteMember(ArchiveOutput& out, const fs::path& file, std::uint64_t size,
                 const DeflateSettings& settings, const std::function<void(std::uint64_t)>& done) {
    const std::string name = StoredMemberName(file);
    out.write(LittleEndian32(static_cast<std::int32_t>(name.size())));
    out.write(name);
    out.write(LittleEndian32(static_cast<std::int32_t>(size)));
    FileHandle in(file, O_RDONLY);
    std::uint64_t offset = 0;
    const ReadBytes read = [&](char* buffer, std::size_t wanted) {
        // Never reads past the stated size, even if the file has grown: with size 100 and offset
        // 96, a request for 64 bytes is cut to 4, and the next one to 0.
        const std::size_t allowed =
            static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size - offset));
        const std::size_t got = in.readAt(buffer, allowed, static_cast<off_t>(offset));
        offset += got;
        return got;
    };
    const WriteBytes write = [&](const char* data, std::size_t n) { out.write(data, n); };
    DeflateZlibStream(read, write, settings, done);
    // The offset shows a file that became shorter; one that grew shows only in its current size,
    // since the reads stop at the stated one.
    if (offset != size || in.status().st_size != static_cast<off_t>(size))
        throw ArchiveError("Fisierul " + file.filename().string() +
                           " s-a schimbat in timpul salvarii.");
}

} // namespace

std::vector<fs::path> ListFolderFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, because the iterator then starts at its
    // end.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::error_code entryEc;
        // A link is no file of the folder, whatever it points to: it is never followed.
        if (fs::is_regular_file(entry.symlink_status(entryEc)) && entry.file_size(entryEc) > 0 &&
            !entryEc)
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order.
    std::sort(files.begin(), files.end());
    return files;
}

void WriteArchiveFile(const std::vector<fs::path>& files, const fs::path& target,
                      const ByteProgress& progress, const DeflateSettings& settings) {
    std::vector<std::uint64_t> sizes;
    std::uint64_t total = 0;
    // Every size is checked before the target is truncated, so a file that is too large leaves an
    // existing target untouched.
    for (const fs::path& file : files)
        total += sizes.emplace_back(SizeOf(file));
    ArchiveOutput out(target);
    out.write(LittleEndian32(static_cast<std::int32_t>(files.size())));
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto done = [&](std::uint64_t bytes) {
            // Shifts a member's own count by the files before it: after a file of 300 bytes, 50
            // bytes of a second one of 200 are reported as 350 of 500.
            if (progress)
                progress(before + bytes, total);
        };
        WriteMember(out, files[i], sizes[i], settings, done);
        before += sizes[i];
    }
    out.finish();
}

} // namespace brendok
