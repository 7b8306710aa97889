// POSIX file access for the table engine.
#include "store/file_handle.h"

#include "store/store_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace brendok {

namespace {

// Holds one POSIX descriptor per object, opened in the constructor, handed over by moves and
// closed by the destructor. Reads and writes name their own offset, so calls share no file
// position. Failed opens, reads, writes, length changes, flushes and status queries end here,
// where errno becomes a StoreError that starts with the file's name.
[[noreturn]] void Fail(const std::string& name, const char* what) {
    throw StoreError(name + ": " + what + ": " + std::strerror(errno));
}

} // namespace

FileHandle::FileHandle(const std::filesystem::path& path, int flags, mode_t mode)
    : m_name(path.string()) {
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (m_fd < 0)
        Fail(m_name, "cannot open");
}

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Leaves -1 behind, so the moved-from object's destructor closes nothing.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_name(std::move(other.m_name)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_name = std::move(other.m_name);
    }
    return *this;
}

std::size_t FileHandle::readAt(void* buffer, std::size_t size, off_t offset) const {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_fd, p + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(m_name, "read failed");
        // End of file: the caller gets a count below size, not an error.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void FileHandle::writeAt(const void* buffer, std::size_t size, off_t offset) const {
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_fd, p + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (n <= 0)
            Fail(m_name, "write failed");
        done += static_cast<std::size_t>(n);
    }
}

void FileHandle::truncate(off_t size) const {
    if (::ftruncate(m_fd, size) != 0)
        Fail(m_name, "cannot set the file's length");
}

void FileHandle::syncData() const {
    if (::fdatasync(m_fd) != 0)
        Fail(m_name, "cannot flush to disk");
}

struct stat FileHandle::status() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        Fail(m_name, "cannot read the file's status");
    return st;
}

// Syncing a file does not cover its directory entry, so a created or renamed file needs this as
// well. Failures are not reported.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace brendok
