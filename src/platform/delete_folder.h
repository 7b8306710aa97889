// Removing a folder tree without throwing: callers only need to know whether it is gone.
#pragma once

#include <filesystem>

namespace brendok {

// Removes `folder` with everything in it. True when nothing is left at that path afterwards,
// including when there was nothing to begin with.
bool DeleteFolder(const std::filesystem::path& folder);

} // namespace brendok
