// Removing a folder tree without throwing: callers only need to know whether it is gone.
#pragma once

#include <filesystem>

namespace brendok {

// Removes `folder` with everything in it. True when nothing is left at that path afterwards,
// including when there was nothing to begin with.
bool DeleteFolder(const std::filesystem::path& folder);

// A working folder deleted with everything in it when the scope that made it ends, however it
// ends. An empty path (no folder could be made) is left alone.
class FolderRemovedAtEnd {
public:
    explicit FolderRemovedAtEnd(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    ~FolderRemovedAtEnd() {
        if (!m_folder.empty())
            DeleteFolder(m_folder);
    }
    FolderRemovedAtEnd(const FolderRemovedAtEnd&) = delete;
    FolderRemovedAtEnd& operator=(const FolderRemovedAtEnd&) = delete;

    const std::filesystem::path& path() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

} // namespace brendok
