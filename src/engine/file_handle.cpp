// POSIX file access for the table engine.
#include "engine/file_handle.h"

#include "engine/store_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace brendok {

namespace {

[[noreturn]] void Fail(const std::string& name, const char* what) {
    // errno is copied first, because building the message can change it, and the same value then
    // gives both the text and the error's kind.
    const int error = errno;
    throw StoreError(name + ": " + what + ": " + std::strerror(error),
                     StoreErrorKindOfErrno(error));
}

FileChangeHook& Hook() {
    static FileChangeHook hook;
    return hook;
}

// Runs ahead of the system call, so a hook that throws stops the change before the file is
// touched.
void BeforeChange(FileChange change, const std::filesystem::path& file) {
    if (Hook())
        Hook()(change, file);
}

} // namespace

void SetFileChangeHook(FileChangeHook hook) {
    Hook() = std::move(hook);
}

FileHandle::FileHandle(const std::filesystem::path& path, int flags, mode_t mode)
    : m_path(path), m_name(path.string()) {
    // O_CLOEXEC is added whatever the caller passes, so a program started from this process does
    // not inherit the descriptor. A failed open throws with m_fd negative, so nothing is left to
    // close.
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (m_fd < 0)
        Fail(m_name, "cannot open");
}

FileHandle FileHandle::Adopt(int fd, const std::filesystem::path& path) {
    FileHandle handle;
    handle.m_fd = fd;
    handle.m_path = path;
    handle.m_name = path.string();
    return handle;
}

FileHandle::~FileHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)),
      m_name(std::move(other.m_name)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test a self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_name = std::move(other.m_name);
    }
    return *this;
}

std::size_t FileHandle::readAt(void* buffer, std::size_t size, off_t offset) const {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    // A short read continues from where it stopped: 60 of 100 bytes leaves 40 to read at offset +
    // 60. A read interrupted by a signal is tried again, and a count of 0 means the end of the
    // file, so a caller that needs the whole buffer must compare the result with `size`.
    while (done < size) {
        const ssize_t n = ::pread(m_fd, p + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(m_name, "read failed");
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void FileHandle::writeAt(const void* buffer, std::size_t size, off_t offset) const {
    // The hook is told once for the whole buffer, however many pwrite calls it takes.
    BeforeChange(FileChange::Write, m_path);
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_fd, p + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure here, since the loop would otherwise make no progress and might
        // never end.
        if (n <= 0)
            Fail(m_name, "write failed");
        done += static_cast<std::size_t>(n);
    }
}

void FileHandle::truncate(off_t size) const {
    BeforeChange(FileChange::Truncate, m_path);
    if (::ftruncate(m_fd, size) != 0)
        Fail(m_name, "cannot set the file's length");
}

void FileHandle::syncData() const {
    BeforeChange(FileChange::Flush, m_path);
    if (::fdatasync(m_fd) != 0)
        Fail(m_name, "cannot flush to disk");
}

struct stat FileHandle::status() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        Fail(m_name, "cannot read the file's status");
    return st;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace brendok

namespace brendok {

void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    BeforeChange(FileChange::Rename, to);
    if (::rename(from.c_str(), to.c_str()) != 0)
        Fail(to.string(), "cannot replace the file");
}

void RemoveFile(const std::filesystem::path& file) {
    BeforeChange(FileChange::Remove, file);
    // A file that is already gone counts as removed.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        Fail(file.string(), "cannot remove the file");
}

} // namespace brendok
