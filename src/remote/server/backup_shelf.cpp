#include "remote/server/backup_shelf.h"

#include <string>
#include <system_error>

namespace brendok::server {
namespace fs = std::filesystem;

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

} // namespace brendok::server
