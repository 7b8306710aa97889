/*
 * Claims numbered names by creating them: both functions count up from 0 and let the system's
 * exclusive create decide, so two processes cannot get the same one. What is made stays until the
 * caller removes it.
 */
#include "platform/work_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace brendok {

namespace fs = std::filesystem;

fs::path TempFileName(const fs::path& tempFolder, const std::string& prefix,
                      const std::string& suffix) {
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    for (int n = 0; n < 1000; ++n) {
        fs::path candidate = tempFolder / (prefix + std::to_string(n) + suffix);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // Only a taken name is worth another number; a missing folder or missing rights would fail
        // the same way each time.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

fs::path MakeWorkFolder(const fs::path& baseFolder, const std::string& name) {
    std::error_code ec;
    fs::create_directories(baseFolder, ec);
    for (int n = 0; n < 50; ++n) {
        fs::path candidate = baseFolder / (name + std::to_string(n));
        if (::mkdir(candidate.c_str(), 0777) == 0)
            return candidate;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace brendok
