#include "platform/work_files.h"

#include "platform/delete_folder.h"

#include <system_error>

namespace brendok {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

} // namespace

fs::path TempFileName(const fs::path& tempFolder, const std::string& prefix,
                      const std::string& suffix) {
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    for (int n = 0; n < 1000; ++n) {
        fs::path candidate = tempFolder / (prefix + std::to_string(n) + suffix);
        if (!Exists(candidate))
            return candidate;
        // A leftover from an earlier run: reuse the name when it can be cleared.
        if (fs::remove(candidate, ec) && !Exists(candidate))
            return candidate;
    }
    return {};
}

fs::path MakeWorkFolder(const fs::path& baseFolder, const std::string& name) {
    std::error_code ec;
    fs::create_directories(baseFolder, ec);
    for (int n = 0; n < 50; ++n) {
        fs::path candidate = baseFolder / (name + std::to_string(n));
        if (Exists(candidate) && !DeleteFolder(candidate))
            continue;
        if (fs::create_directory(candidate, ec))
            return candidate;
    }
    return {};
}

} // namespace brendok
