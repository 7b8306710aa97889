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
#pragma once

#include <cstdint>
#include <filesystem>

namespace brendok {

inline constexpr const char* kDataLockFile = "Brendok.lck";

class FolderLock {
public:
    // Opens (creating when missing) the lock file. A folder where it cannot be created (a
    // read-only folder) gets a lock that never blocks: nobody can change files there.
    explicit FolderLock(const std::filesystem::path& lockFile);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // STUB, to be replaced by the read-only lock's own canWrite() when it is merged: whether
    // this holder may take the writer lock (false for a user who may only read the folder).
    bool canWrite() const { return true; }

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

private:
    enum Byte { kWriterByte = 0, kCommitByte = 1, kPresenceByte = 2 };
    bool set(Byte byte, short type, bool wait);
    int command(bool wait) const;

    std::filesystem::path m_path;
    int m_fd = -1;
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
