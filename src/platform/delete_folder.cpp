#include "platform/delete_folder.h"

#include <system_error>

namespace brendok {

bool DeleteFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // A partial failure leaves part of the tree behind; only the final state matters.
    const auto status = std::filesystem::symlink_status(folder, ec);
    return status.type() == std::filesystem::file_type::not_found;
}

} // namespace brendok
