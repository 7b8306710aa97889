// Byte-range locks on the data folder's lock file.
#include "engine/folder_lock.h"

#include "engine/data_folder_error.h"
#include "engine/lock_wait.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brendok {

namespace {

using Reason = DataFolderError::Reason;

std::string SystemText(int error) {
    return std::strerror(error);
}

bool Refused(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& lockFile) : m_path(lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
        m_file = FileHandle::Adopt(fd, lockFile);
        m_writable = true;
        return;
    }
    const int writeError = errno;
    if (!Refused(writeError))
        throw DataFolderError(Reason::CannotOpen, lockFile, SystemText(writeError),
                              StoreErrorKindOfErrno(writeError));
    // Reading is all this user may do: the shared bytes need only a descriptor for reading.
    const int readFd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (readFd >= 0) {
        m_file = FileHandle::Adopt(readFd, lockFile);
        return;
    }
    // Nobody at all can change a folder on a read-only file system: it cannot tear.
    if (writeError == EROFS)
        return;
    throw DataFolderError(Reason::CannotCreate, lockFile, SystemText(writeError),
                          StoreErrorKind::NoAccess);
}

int FolderLock::command(bool wait) const {
    if (m_processLocks)
        return wait ? F_SETLKW : F_SETLK;
    return wait ? F_OFD_SETLKW : F_OFD_SETLK;
}

void FolderLock::refuseWriting() const {
    throw DataFolderError(Reason::ReadOnly, m_path, SystemText(EACCES), StoreErrorKind::NoAccess);
}

// One lock call: true when had; false when busy (without blocking) or interrupted.
bool FolderLock::attempt(Byte byte, short type, bool block) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = byte;
    request.l_len = 1;
    if (::fcntl(m_file.fd(), command(block), &request) == 0)
        return true;
    const int error = errno;
    if (error == EINVAL && !m_processLocks) {
        // A file system without locks per open file (some network clients): locks per process
        // still keep other workstations out.
        m_processLocks = true;
        return attempt(byte, type, block);
    }
    if (error == EINTR || (!block && (error == EAGAIN || error == EACCES)))
        return false;
    if (error == EBADF)
        refuseWriting(); // an exclusive lock on a file opened for reading
    throw DataFolderError(Reason::CannotLock, m_path, SystemText(error),
                          StoreErrorKindOfErrno(error));
}

bool FolderLock::set(Byte byte, short type, bool wait) {
    if (!m_file.isOpen())
        return true; // a read-only file system: nothing to exclude
    if (type == F_UNLCK) {
        try {
            attempt(byte, type, false);
        } catch (const StoreError&) {
            // letting go cannot fail in a way anyone could act on
        }
        return true;
    }
    if (type == F_WRLCK && !m_writable)
        refuseWriting();
    if (attempt(byte, type, false))
        return true;
    if (!wait)
        return false;
    const bool had = WaitWithHandler(
        m_path.parent_path(), [&](bool block) { return attempt(byte, type, block); },
        [&] { return holderText(); });
    if (!had)
        throw DataFolderError(Reason::GaveUpWaiting, m_path, holderText(), StoreErrorKind::Busy);
    return true;
}

bool FolderLock::lockWriter() {
    if (m_writerDepth == 0) {
        set(kWriterByte, F_WRLCK, true);
        ++m_writerTakings;
        WriteLockHolder(m_file, ThisProcessAsHolder());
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
    // A reader cannot have the folder alone; it has no upkeep to do either.
    return m_writable && set(kPresenceByte, F_WRLCK, false);
}

void FolderLock::notAlone() {
    if (m_writable)
        set(kPresenceByte, F_RDLCK, false);
}

std::optional<FolderStamp> FolderLock::stamp() const {
    if (!m_file.isOpen())
        return std::nullopt;
    return ReadFolderStamp(m_file);
}

FolderStamp FolderLock::stampForWriting() {
    if (std::optional<FolderStamp> found = stamp())
        return *found;
    const FolderStamp made{NewFolderId(), 0};
    WriteFolderStamp(m_file, made, true); // the identity is made once: it must last
    return made;
}

FolderStamp FolderLock::countCommit() {
    if (!m_writable)
        return {}; // a read-only file system: nothing changes there
    FolderStamp next = stampForWriting();
    ++next.commits;
    // Not flushed: a journal may carry one count more than a power cut left in the lock file
    // (rollback_journal.cpp), and every commit saves a flush.
    WriteFolderStamp(m_file, next, false);
    return next;
}

std::string FolderLock::holderText() const {
    if (m_file.isOpen()) {
        if (std::optional<LockHolder> holder = ReadLockHolder(m_file))
            return holder->describe();
    }
    return "alta statie";
}

} // namespace brendok
