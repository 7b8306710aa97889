// A POSIX file descriptor owned by one object, with whole-buffer reads and writes that retry
// short transfers and report failures as StoreError naming the file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace brendok {

class FileHandle {
public:
    FileHandle() = default;
    FileHandle(const std::filesystem::path& path, int flags, mode_t mode = 0644);
    // Takes over a descriptor opened elsewhere (where the caller must look at errno itself).
    static FileHandle Adopt(int fd, const std::filesystem::path& path);
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Reads up to `size` bytes at `offset`; returns how many were read (fewer at end of file).
    std::size_t readAt(void* buffer, std::size_t size, off_t offset) const;
    void writeAt(const void* buffer, std::size_t size, off_t offset) const;
    void truncate(off_t size) const;
    void syncData() const;
    struct stat status() const;

private:
    int m_fd = -1;
    std::filesystem::path m_path;
    std::string m_name; // for messages
};

// Flushes a folder's entries, so that a rename in it survives a crash.
void SyncFolder(const std::filesystem::path& folder);

// Renames or removes a file, through the same seam as every other change of a file.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
void RemoveFile(const std::filesystem::path& file);

// Test seam: called before every change the engine makes to a file (a write, a flush to disk,
// a change of length, a rename, a removal). A test sets it to make the n-th change fail (by
// throwing) or to end the process there, as a power cut would. Unset in the program.
enum class FileChange { Write, Flush, Truncate, Rename, Remove };
using FileChangeHook = std::function<void(FileChange, const std::filesystem::path&)>;
void SetFileChangeHook(FileChangeHook hook);

} // namespace brendok
