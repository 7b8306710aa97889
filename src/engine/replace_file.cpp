#include "engine/replace_file.h"

#include "engine/file_handle.h"
#include "engine/store_error.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brendok {

namespace {

// Removes a half-made replacement file when saving fails before the rename.
class TempFileGuard {
public:
    explicit TempFileGuard(std::filesystem::path path) : m_path(std::move(path)) {}
    ~TempFileGuard() {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    void release() { m_path.clear(); }

private:
    std::filesystem::path m_path;
};

constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kSuffixDigits = 16;

std::string RandomSuffix() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char text[kSuffixDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

bool IsHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

bool IsReplacementOf(std::string_view fileName, std::string_view target) {
    const std::size_t prefix = target.size() + kTempMark.size();
    return fileName.size() == prefix + kSuffixDigits &&
           EqualsNoCase(fileName.substr(0, target.size()), target) &&
           EqualsNoCase(fileName.substr(target.size(), kTempMark.size()), kTempMark) &&
           IsHexDigits(fileName.substr(prefix));
}

void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    // A fresh name beside the file, so the rename stays within one file system.
    std::optional<FileHandle> temp;
    std::filesystem::path tempPath;
    for (int attempt = 0; !temp; ++attempt) {
        tempPath = path;
        tempPath += std::string(kTempMark) + RandomSuffix();
        try {
            temp.emplace(tempPath, O_WRONLY | O_CREAT | O_EXCL, 0666);
        } catch (const StoreError&) {
            if (attempt == 7)
                throw;
        }
    }
    TempFileGuard guard(tempPath);

    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(temp->fd(), old.st_mode & 07777);

    temp->writeAt(bytes.data(), bytes.size(), 0);
    temp->syncData();
    temp.reset();
    RenameFile(tempPath, path);
    guard.release();
    SyncFolder(folder);
}

} // namespace brendok
