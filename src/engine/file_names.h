// Finding a file by name as the older programs did: on their systems letter case did not count.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace brendok {

// The file of `folder` whose name matches `fileName` without regard to letter case: the exact
// name when it is there, else the first match in name order.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view fileName);

} // namespace brendok
