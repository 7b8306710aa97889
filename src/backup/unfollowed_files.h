// File work in folders that others can write to (the data folder, the program folder's
// DataBAK): a link planted there, or swapped in between a look and a change, must never lead a
// copy or a removal to a file elsewhere. Every name is opened without following a link, and
// the files of a folder are reached through the folder opened once, never through its path
// again.
#pragma once

#include "engine/file_handle.h"

#include <filesystem>
#include <string>

namespace brendok {

// Opens `folder` for the calls below; throws StoreError when it is a link or no folder.
FileHandle OpenFolderUnfollowed(const std::filesystem::path& folder);

// Removes every entry of `folder` but its sub-folders; a link is removed as the link itself.
void EmptyFolderUnfollowed(const FileHandle& folder);

// Copies the regular file `from` to a new file `name` of `folder`, after removing whatever
// stood at that name. Throws StoreError when `from` is a link or cannot be read, or the copy
// cannot be written.
void CopyFileUnfollowed(const std::filesystem::path& from, const FileHandle& folder,
                        const std::string& name);

} // namespace brendok
