/*
 * Looks a file up by its exact name first and lists the folder only when that fails, comparing
 * names without regard to letter case.
 */
#include "engine/file_names.h"

#include "text/ascii_case.h"

#include <algorithm>
#include <string>
#include <vector>

namespace brendok {

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view fileName) {
    const auto exact = folder / std::string(fileName);
    std::error_code ec;
    if (std::filesystem::is_regular_file(exact, ec))
        return exact;
    std::vector<std::filesystem::path> matches;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (EqualsNoCase(entry.path().filename().string(), fileName) && entry.is_regular_file(ec))
            matches.push_back(entry.path());
    if (matches.empty())
        return std::nullopt;
    // Listing order is unspecified, so sorting keeps the choice repeatable: DATA.DBF comes before
    // Data.dbf.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

} // namespace brendok
