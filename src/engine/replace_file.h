// Replacing a file whole: the new bytes go to a fresh file beside it, reach the disk, and are
// renamed over it, so a crash or a full disk leaves the old file or the new one, never a mix.
#pragma once

#include "engine/file_handle.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace brendok {

// The new version of a file, written piece by piece to a working file beside it that no other
// process uses, and renamed over the file by replaceTarget(). Destroyed before that, it removes
// the working file and the old file stays as it was. Throws StoreError.
class FileReplacement {
public:
    // The working file keeps the permissions of the file it replaces (a new file gets 0666
    // less the umask).
    explicit FileReplacement(const std::filesystem::path& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void append(const char* data, std::size_t size);
    // The bytes reach the disk, the working file takes the target's name, and the rename
    // reaches the disk too.
    void replaceTarget();

private:
    void drain();

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    FileHandle m_file;
    std::string m_buffer;
    off_t m_written = 0;
    bool m_done = false;
};

// Writes `bytes` as the whole of `path` through a FileReplacement.
void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// Whether `fileName` is the working name a FileReplacement gives the new version of a file
// named `target` (in any letter case): what a writer that died half-way leaves beside it.
bool IsReplacementOf(std::string_view fileName, std::string_view target);

} // namespace brendok
