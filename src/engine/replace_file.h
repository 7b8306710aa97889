// Replacing a file whole: the new bytes go to a fresh file beside it, reach the disk, and are
// renamed over it, so a crash or a full disk leaves the old file or the new one, never a mix.
#pragma once

#include <filesystem>
#include <string_view>

namespace brendok {

// Writes `bytes` as the whole of `path`, keeping the permissions of the file it replaces (a
// new file gets 0666 less the umask). Throws StoreError; the old file is then as it was and no
// temporary file is left.
void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// Whether `fileName` is the working name ReplaceFileContents gives the new version of a file
// named `target` (in any letter case): what a writer that died half-way leaves beside it.
bool IsReplacementOf(std::string_view fileName, std::string_view target);

} // namespace brendok
