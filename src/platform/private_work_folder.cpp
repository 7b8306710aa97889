// The owner file is locked with an fcntl lock per open file (OFD): such locks also exclude
// within one process, and the kernel (or the file server) drops them when the process ends.
#include "platform/private_work_folder.h"

#include "platform/machine_names.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace brendok {

namespace fs = std::filesystem;

namespace {

// The owner file's name until it is locked: a sweeper never finds an unlocked owner file of a
// folder whose owner lives.
constexpr const char* kNewOwnerFile = "Proprietar.lck.nou";

// Locks the whole file for writing without waiting. A file system without locks per open file
// (some network clients) gets a lock per process: still enough between processes, and this
// process never tests its own folders.
bool TryLockWhole(int fd) {
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLK, &request);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EINVAL) {
        do {
            result = ::fcntl(fd, F_SETLK, &request);
        } while (result != 0 && errno == EINTR);
    }
    return result == 0;
}

// What every folder of this process (with this prefix) begins with.
std::string OwnStem(const std::string& prefix) {
    std::string host = ComputerName();
    for (char& c : host)
        if (c == '/' || c == '-' || c == '\0')
            c = '_';
    return prefix + "-" + (host.empty() ? "gazda" : host) + "-" + std::to_string(::getpid()) + "-";
}

std::string RandomPart() {
    std::random_device random;
    const unsigned long long bits = (static_cast<unsigned long long>(random()) << 32) ^
                                    static_cast<unsigned long long>(random());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", bits);
    return text;
}

// Everything in `folder` but the owner file, which goes last: a removal cut short leaves a
// folder that the next sweep still recognises.
void RemoveContentsButOwner(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename() != kOwnerLockFile)
            entries.push_back(entry.path());
    for (const fs::path& entry : entries)
        fs::remove_all(entry, ec);
}

void RemoveLockedFolder(const fs::path& folder) {
    RemoveContentsButOwner(folder);
    ::unlink((folder / kOwnerLockFile).c_str());
    ::rmdir(folder.c_str());
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool RemoveIfOwnerDead(const fs::path& folder) {
    const Descriptor owner(
        ::open((folder / kOwnerLockFile).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (owner.get() < 0 || !TryLockWhole(owner.get()))
        return false;
    RemoveLockedFolder(folder);
    return true;
}

[[noreturn]] void Fail(int error, const fs::path& path) {
    throw std::system_error(error, std::generic_category(), path.string());
}

// A fresh folder base/<stem><random>. Another process may remove base in the meantime (a run
// that ends takes an empty Temp away), so a vanished base is made again.
fs::path MakeUniqueFolder(const fs::path& base, const std::string& stem) {
    for (int attempt = 0;; ++attempt) {
        std::error_code ec;
        fs::create_directories(base, ec);
        const fs::path folder = base / (stem + RandomPart());
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        const int error = errno;
        if ((error != ENOENT && error != EEXIST) || attempt == 10)
            Fail(error, folder);
    }
}

// Creates the owner file under a working name, locks it, and only then gives it its name.
int LockedOwnerFile(const fs::path& folder) {
    const fs::path fresh = folder / kNewOwnerFile;
    Descriptor owner(::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (owner.get() < 0)
        Fail(errno, fresh);
    if (!TryLockWhole(owner.get()) ||
        ::rename(fresh.c_str(), (folder / kOwnerLockFile).c_str()) != 0) {
        const int error = errno;
        ::unlink(fresh.c_str());
        Fail(error, fresh);
    }
    return owner.release();
}

} // namespace

PrivateWorkFolder::PrivateWorkFolder(const fs::path& base, const std::string& prefix) {
    SweepDeadWorkFolders(base, prefix);
    const fs::path folder = MakeUniqueFolder(base, OwnStem(prefix));
    try {
        m_ownerFile = LockedOwnerFile(folder);
    } catch (...) {
        ::rmdir(folder.c_str());
        throw;
    }
    m_path = folder;
}

PrivateWorkFolder::~PrivateWorkFolder() {
    remove();
}

PrivateWorkFolder::PrivateWorkFolder(PrivateWorkFolder&& other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_ownerFile(std::exchange(other.m_ownerFile, -1)) {}

PrivateWorkFolder& PrivateWorkFolder::operator=(PrivateWorkFolder&& other) noexcept {
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, {});
        m_ownerFile = std::exchange(other.m_ownerFile, -1);
    }
    return *this;
}

void PrivateWorkFolder::remove() noexcept {
    if (m_ownerFile < 0)
        return;
    // Still locked while it goes: no sweeper takes it for a dead one's half way.
    RemoveLockedFolder(m_path);
    ::close(m_ownerFile);
    m_ownerFile = -1;
    m_path.clear();
}

int SweepDeadWorkFolders(const fs::path& base, const std::string& prefix) {
    const std::string ours = prefix + "-";
    const std::string own = OwnStem(prefix);
    std::vector<fs::path> candidates;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (name.rfind(ours, 0) == 0 && name.rfind(own, 0) != 0 &&
            entry.symlink_status(typeError).type() == fs::file_type::directory)
            candidates.push_back(entry.path());
    }
    int removed = 0;
    for (const fs::path& folder : candidates)
        removed += RemoveIfOwnerDead(folder) ? 1 : 0;
    return removed;
}

void RemoveFolderIfEmpty(const fs::path& folder) {
    ::rmdir(folder.c_str()); // refuses a folder that holds anything
}

} // namespace brendok
