/*
 * Keeps archives as numbered files in one numbered folder per account. file() gives the path that
 * place() renames an archive to and remove() deletes, while sweep() compares the folders with the
 * records its caller knows. An archive placed but not yet recorded looks like a stray, so a sweep
 * must not overlap with storing.
 */
#include "remote/server/backup_shelf.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace brendok::server {
namespace fs = std::filesystem;
namespace {

std::optional<std::int64_t> Number(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12x" stops at the x and gives nothing, as does a value too
    // large for 64 bits.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

fs::path BackupShelf::file(std::int64_t account, std::int64_t id) const {
    return m_files / std::to_string(account) / (std::to_string(id) + ".bdk");
}

bool BackupShelf::place(const fs::path& from, std::int64_t account, std::int64_t id) const {
    const fs::path target = file(account, id);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error)
        return false;
    fs::rename(from, target, error);
    return !error;
}

void BackupShelf::remove(std::int64_t account, std::int64_t id) const {
    std::error_code ignored;
    fs::remove(file(account, id), ignored);
}

void BackupShelf::sweep(
    const std::function<bool(std::int64_t account, std::int64_t id)>& listed) const {
    // With the error code, a missing files folder gives an empty walk instead of an exception.
    std::error_code error;
    for (const fs::directory_entry& folder : fs::directory_iterator(m_files, error)) {
        const auto account = Number(folder.path().filename().string());
        if (!account || !folder.is_directory())
            continue;
        // Gathered first and removed after the walk, because what an iterator still visits once
        // its folder changes is unspecified.
        std::vector<fs::path> strays;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path(), error)) {
            const auto id = entry.path().extension() == ".bdk"
                                ? Number(entry.path().stem().string())
                                : std::nullopt;
            if (!id || !listed(*account, *id))
                strays.push_back(entry.path());
        }
        for (const fs::path& stray : strays)
            fs::remove(stray, error);
    }
}

} // namespace brendok::server
