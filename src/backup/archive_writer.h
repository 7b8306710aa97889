// Writing a backup archive from a list of files, each member deflated on two threads straight
// into the archive (its size is known before its stream begins).
#pragma once

#include "backup/parallel_deflate.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace brendok {

// How many bytes of how many are done.
using ByteProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The regular files of `folder` (not its sub-folders, nor links) whose size is not 0, in name
// order.
std::vector<std::filesystem::path> ListFolderFiles(const std::filesystem::path& folder);

// Writes the archive `target` (replacing it) with `files` in order, each under its bare name,
// and flushes it to disk. Throws ArchiveError for a file of 2 GiB or more or one that changed
// while it was read, StoreError when a file cannot be read or the archive written.
void WriteArchiveFile(const std::vector<std::filesystem::path>& files,
                      const std::filesystem::path& target, const ByteProgress& progress = {},
                      const DeflateSettings& settings = {});

} // namespace brendok
