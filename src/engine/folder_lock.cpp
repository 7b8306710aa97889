// Byte-range locks on the data folder's lock file.
#include "engine/folder_lock.h"

#include "engine/store_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brendok {

FolderLock::FolderLock(const std::filesystem::path& lockFile) : m_path(lockFile) {
    m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        m_fd = -1; // a folder nobody can write in: there is nothing to exclude
    else if (m_fd < 0) {
        const int error = errno;
        throw StoreError(lockFile.string() + ": cannot open the lock file: " + std::strerror(error),
                         StoreErrorKindOfErrno(error));
    }
}

FolderLock::~FolderLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int FolderLock::command(bool wait) const {
    if (m_processLocks)
        return wait ? F_SETLKW : F_SETLK;
    return wait ? F_OFD_SETLKW : F_OFD_SETLK;
}

bool FolderLock::set(Byte byte, short type, bool wait) {
    if (m_fd < 0)
        return true;
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = byte;
    request.l_len = 1;
    int result;
    do {
        result = ::fcntl(m_fd, command(wait), &request);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EINVAL && !m_processLocks) {
        // A file system without locks per open file (some network clients): locks per process
        // still keep other workstations out.
        m_processLocks = true;
        return set(byte, type, wait);
    }
    if (result == 0 || type == F_UNLCK)
        return true; // letting go cannot fail in a way anyone could act on
    if (!wait && (errno == EAGAIN || errno == EACCES))
        return false;
    // Whatever the system says, the folder cannot be had now: the user can only wait for it.
    throw StoreError(m_path.string() + ": cannot lock the data folder: " + std::strerror(errno),
                     StoreErrorKind::Busy);
}

bool FolderLock::lockWriter() {
    if (m_writerDepth == 0) {
        set(kWriterByte, F_WRLCK, true);
        ++m_writerTakings;
    }
    return ++m_writerDepth == 1;
}

void FolderLock::unlockWriter() {
    if (m_writerDepth == 0)
        return;
    if (--m_writerDepth == 0)
        set(kWriterByte, F_UNLCK, false);
}

void FolderLock::lockCommitShared() {
    set(kCommitByte, F_RDLCK, true);
}

void FolderLock::lockCommitExclusive() {
    set(kCommitByte, F_WRLCK, true);
}

void FolderLock::unlockCommit() {
    set(kCommitByte, F_UNLCK, false);
}

void FolderLock::joinFolder() {
    set(kPresenceByte, F_RDLCK, true);
}

bool FolderLock::tryAlone() {
    return set(kPresenceByte, F_WRLCK, false);
}

void FolderLock::notAlone() {
    set(kPresenceByte, F_RDLCK, false);
}

} // namespace brendok
