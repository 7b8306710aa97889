// What the data folder's lock file holds besides its locked bytes, for every workstation to
// read:
//  - the folder's stamp: an identity made once for the folder and the number of commits made
//    in it. A rollback journal carries the stamp it was written under, so it is replayed only
//    on the files it belongs to: a journal from another folder, or one kept from an earlier
//    transaction and put back after later commits, names a stamp the folder no longer has.
//  - who holds the writer lock (machine, user, program, process, since when), so that a
//    workstation kept waiting can say whom it waits for.
// Both live past the three lock bytes, which the locks use and nothing writes.
#pragma once

#include "engine/file_handle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brendok {

struct FolderStamp {
    std::string id;            // 32 hexadecimal digits, made once for the folder
    std::uint64_t commits = 0; // commits made in the folder since the identity was made

    bool operator==(const FolderStamp&) const = default;
    // "<id>/<commits>", for messages and the journal's header.
    std::string text() const;
};

// A new folder identity (random, from the system's generator).
std::string NewFolderId();

// The stamp in the lock file; nothing when it holds none yet (a lock file of an older version,
// or one cut short).
std::optional<FolderStamp> ReadFolderStamp(const FileHandle& lockFile);
// Writes the stamp; `flush` puts it on disk before returning.
void WriteFolderStamp(const FileHandle& lockFile, const FolderStamp& stamp, bool flush);

struct LockHolder {
    std::string machine;
    std::string user;
    std::string program;
    std::int64_t pid = 0;
    std::int64_t since = 0; // seconds since 1970

    // "PC2 - ion (brendok-cli, procesul 4711), din 18.12.2026 10:15:02"
    std::string describe() const;
};

// This process, as it records itself when it takes the writer lock now.
LockHolder ThisProcessAsHolder();

// The holder recorded last; nothing when no writer recorded itself.
std::optional<LockHolder> ReadLockHolder(const FileHandle& lockFile);
// Records the holder, quietly: not flushed, and a failure is passed over (it only informs).
void WriteLockHolder(const FileHandle& lockFile, const LockHolder& holder);

} // namespace brendok
