// The lock a live process holds on the owner file of its private working folder, taken by the
// test through an open file of its own (locks per open file exclude within one process too), so
// that the folder passes for a live workstation's.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace brendok::test {

class HeldOwnerLock {
public:
    explicit HeldOwnerLock(const std::filesystem::path& ownerFile)
        : m_fd(::open(ownerFile.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~HeldOwnerLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldOwnerLock(const HeldOwnerLock&) = delete;
    HeldOwnerLock& operator=(const HeldOwnerLock&) = delete;

    // Takes the lock without waiting; false while another holder has it.
    bool take() {
        struct flock request {};
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;
        return m_fd >= 0 && ::fcntl(m_fd, F_OFD_SETLK, &request) == 0;
    }

private:
    int m_fd;
};

} // namespace brendok::test
