/*
 * Lists, empties and fills a folder through its open descriptor, so that the work stays in that
 * folder even if its path comes to mean something else. The caller gets the handle from
 * OpenFolderUnfollowed and passes it to the emptying and copying functions. Failed system calls
 * that matter become a StoreError through Fail; failed removals are passed over.
 */
#include "backup/unfollowed_files.h"

#include "engine/store_error.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace brendok {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    // errno is copied first, as building the message may change it.
    const int error = errno;
    throw StoreError(what + ": " + std::strerror(error), StoreErrorKindOfErrno(error));
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::vector<std::string> EntryNames(const FileHandle& folder) {
    // Opening "." gives a second descriptor that the DIR can own and close, leaving the caller's
    // handle open and its read position alone.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        Fail("cannot list a folder");
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    // When fdopendir fails the descriptor still belongs to this function; otherwise closedir
    // closes it.
    if (!dir) {
        ::close(fd);
        Fail("cannot list a folder");
    }
    // The names are gathered before any is removed, so removals do not disturb a running readdir.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

// A link to a folder counts as no sub-folder, so callers remove the link. A name that cannot be
// looked up also gives false, and the removal that follows then decides.
bool IsSubFolder(const FileHandle& folder, const std::string& name) {
    struct stat status {};
    return ::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode);
}

// A copy is no change of the data folder's files: it is written past the engine's seam for
// changes (FileHandle::writeAt), as a copy by the file system library would be.
void WriteAll(int fd, const char* data, std::size_t size, const std::string& name) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail(name + ": cannot write");
        // write may take fewer bytes than offered, so the loop goes on with the rest.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

FileHandle OpenFolderUnfollowed(const fs::path& folder) {
    return FileHandle(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
}

void EmptyFolderUnfollowed(const FileHandle& folder) {
    for (const std::string& name : EntryNames(folder)) {
        if (!IsSubFolder(folder, name))
            ::unlinkat(folder.fd(), name.c_str(), 0); // what cannot be removed is left
    }
}

void CopyFileUnfollowed(const fs::path& from, const FileHandle& folder, const std::string& name) {
    const FileHandle in(from, O_RDONLY | O_NOFOLLOW | O_NOCTTY);
    // Asked of the opened file, not of the path, so the file checked is the one that is read.
    if (!S_ISREG(in.status().st_mode))
        throw StoreError(from.string() + ": not a regular file");
    // A sub-folder at that name is left alone, and the create below then fails because the name
    // exists.
    if (!IsSubFolder(folder, name))
        ::unlinkat(folder.fd(), name.c_str(), 0);
    // O_EXCL refuses any entry that appeared at the name after the removal, a link included,
    // instead of writing into it.
    const int fd = ::openat(folder.fd(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail(name + ": cannot create");
    const FileHandle out = FileHandle::Adopt(fd, name);
    std::vector<char> buffer(std::size_t{1} << 20);
    off_t offset = 0;
    for (;;) {
        const std::size_t got = in.readAt(buffer.data(), buffer.size(), offset);
        if (got == 0)
            break;
        WriteAll(out.fd(), buffer.data(), got, name);
        offset += static_cast<off_t>(got);
    }
}

} // namespace brendok
