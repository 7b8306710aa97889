// The data folder's lock, shared by every workstation that uses the folder. It is a set of
// advisory byte-range locks on one lock file in the data folder (fcntl locks, which network
// file systems pass on to the server), taken per open file, so two objects exclude each other
// also within one process and a dead process's locks go with it. Three bytes, always taken in
// this order, so that no two holders can wait for each other:
//
//   writer   exclusive for the whole of a write transaction (and around every change of the
//            shared settings file): one writer at a time.
//   commit   exclusive while a writer writes its changes into the table files; shared, for a
//            moment, by a reader that takes in what changed. A reader waits at most one commit.
//   presence shared by every open connection to the folder for its whole life; the start-up
//            upkeep tries to take it alone, and packs only when nobody else is working.
//
// The lock fails closed: a workstation that cannot take the lock it needs does not go on
// (DataFolderError, which says why). A user who may read the lock file but
// not write it (an auditor with read-only rights) takes the shared bytes and so reads and
// copies consistent tables, and is refused the writer lock. Waits are bounded by the handler
// of lock_wait.h. The file also holds the folder's stamp and the writer's name
// (lock_file_record.h).
#pragma once

#include "engine/file_handle.h"
#include "engine/lock_file_record.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace brendok {

inline constexpr const char* kDataLockFile = "Brendok.lck";

class FolderLock {
public:
    // Opens (creating when missing) the lock file; read-only when that is all the user may.
    // On a read-only file system, where nobody can change the files, no lock is needed and
    // none is taken. Throws StoreError when the folder cannot be locked at all (a lock file
    // that is a folder, or none and no right to make one).
    explicit FolderLock(const std::filesystem::path& lockFile);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Whether this user can take the writer lock (and so change the folder).
    bool canWrite() const { return m_file.isOpen() ? m_writable : false; }

    // The writer lock is counted: nested takers within this object share one lock. Returns
    // true when this call took the lock (the count went from 0 to 1).
    bool lockWriter();
    void unlockWriter();
    bool holdsWriter() const { return m_writerDepth > 0; }
    // How many times the writer lock was taken (not counting nested takers): whoever holds it
    // knows by this whether others may have committed since it last looked.
    std::uint64_t writerTakings() const { return m_writerTakings; }

    void lockCommitShared();
    void lockCommitExclusive();
    void unlockCommit();

    // Presence: shared while the connection lives; `tryAlone` upgrades it to exclusive when no
    // other connection holds it (without waiting), `notAlone` goes back to shared.
    void joinFolder();
    bool tryAlone();
    void notAlone();

    // The folder's stamp as the lock file holds it now; a writer (holding the writer lock)
    // makes the folder's identity when there is none yet.
    std::optional<FolderStamp> stamp() const;
    FolderStamp stampForWriting();
    // Counts one change of the folder's tables in the stamp, on disk: a commit (before its
    // journal is written), a journal replayed, a file rebuilt or swapped in. The caller holds
    // the writer lock. Returns the new stamp.
    FolderStamp countCommit();

    // Who holds the writer lock, as it recorded itself; "alta statie" when nobody did.
    std::string holderText() const;

private:
    enum Byte { kWriterByte = 0, kCommitByte = 1, kPresenceByte = 2 };
    bool set(Byte byte, short type, bool wait);
    bool attempt(Byte byte, short type, bool block);
    int command(bool wait) const;
    [[noreturn]] void refuseWriting() const;

    std::filesystem::path m_path;
    FileHandle m_file;
    bool m_writable = false;
    bool m_processLocks = false; // the file system refused locks per open file
    int m_writerDepth = 0;
    std::uint64_t m_writerTakings = 0;
};

// Holds the writer lock for a scope.
class WriterLock {
public:
    explicit WriterLock(FolderLock& lock) : m_lock(lock) { m_lock.lockWriter(); }
    ~WriterLock() { m_lock.unlockWriter(); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    FolderLock& m_lock;
};

// Holds the commit byte, shared or exclusive, for a scope.
class CommitLock {
public:
    enum Mode { Shared, Exclusive };
    CommitLock(FolderLock& lock, Mode mode) : m_lock(lock) {
        if (mode == Shared)
            m_lock.lockCommitShared();
        else
            m_lock.lockCommitExclusive();
    }
    ~CommitLock() { m_lock.unlockCommit(); }
    CommitLock(const CommitLock&) = delete;
    CommitLock& operator=(const CommitLock&) = delete;

private:
    FolderLock& m_lock;
};

} // namespace brendok
