// A working folder that belongs to one process. Several workstations started from one program
// folder, several runs of brendok-cli and the program itself may all keep their working files
// under one Temp folder; none may take, empty or delete what another is still using. So each
// gets a folder of its own, named with the host, the process id and a random part, and holds a
// lock on an owner file inside it for its whole life. The lock goes with the process, however
// it ends: a folder whose owner file can be locked belongs to a process that died, and the
// next process removes it. Names are never a reason to delete anything.
#pragma once

#include <filesystem>
#include <string>

namespace brendok {

// The owner file inside every private folder.
inline constexpr const char* kOwnerLockFile = "Proprietar.lck";

class PrivateWorkFolder {
public:
    // Removes the leftovers of dead owners among base's folders named <prefix>-..., then makes
    // base/<prefix>-<host>-<pid>-<random> (and base when missing), closed to other users.
    // Throws std::system_error when no folder can be made or locked there.
    PrivateWorkFolder(const std::filesystem::path& base, const std::string& prefix);
    // Removes the folder with everything in it.
    ~PrivateWorkFolder();
    PrivateWorkFolder(PrivateWorkFolder&& other) noexcept;
    PrivateWorkFolder& operator=(PrivateWorkFolder&& other) noexcept;
    PrivateWorkFolder(const PrivateWorkFolder&) = delete;
    PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    void remove() noexcept;

    std::filesystem::path m_path;
    int m_ownerFile = -1; // open for the folder's life: its lock says the owner lives
};

// Removes base's folders named <prefix>-... whose owner file exists and can be locked: their
// process ended without removing them. A folder without its owner file is being made right
// now (the file is locked before it gets its name) or is none of ours, and stays; so do this
// process's own folders. Returns how many were removed.
int SweepDeadWorkFolders(const std::filesystem::path& base, const std::string& prefix);

// Removes `folder` when it is empty (a shared Temp that the last run leaves behind); a folder
// that holds anything, someone else's folder among it, stays as it is.
void RemoveFolderIfEmpty(const std::filesystem::path& folder);

} // namespace brendok
