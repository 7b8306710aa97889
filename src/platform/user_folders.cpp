#include "platform/user_folders.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace brendok {

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// `folder` made when missing; true when it is this user's own folder, closed to others.
bool OwnClosedFolder(const fs::path& folder) {
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Whether `folder` is, or could be made as, a folder this user writes in; nothing is made (a
// run that converts nothing leaves no trace in the user's home).
bool Writable(fs::path folder) {
    std::error_code ec;
    while (!fs::exists(fs::symlink_status(folder, ec)) && folder.has_relative_path())
        folder = folder.parent_path();
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

fs::path PerUserTempFolder() {
    const std::string name = "ordanix-" + std::to_string(::geteuid());
    for (const std::string& root : {Environment("TMPDIR"), std::string("/tmp")}) {
        if (root.empty() || !fs::path(root).is_absolute())
            continue;
        const fs::path folder = fs::path(root) / name;
        if (OwnClosedFolder(folder))
            return folder;
    }
    return {};
}

fs::path PerUserCacheFolder() {
    fs::path cache = Environment("XDG_CACHE_HOME");
    if (cache.empty() || !cache.is_absolute()) {
        const std::string home = Environment("HOME");
        cache = home.empty() ? fs::path() : fs::path(home) / ".cache";
    }
    if (!cache.empty() && Writable(cache / "Ordanix"))
        return cache / "Ordanix";
    return PerUserTempFolder();
}

} // namespace brendok
