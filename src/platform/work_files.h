// Names for working files and folders. The folder they are made in may be shared (a Temp
// folder several processes use, the folder a backup is written to), so a name is taken only by
// making the file or folder exclusively: what another process made is never taken over,
// emptied or deleted.
#pragma once

#include <filesystem>
#include <string>

namespace brendok {

// Creates a new, empty file tempFolder/<prefix><n><suffix> for the first n = 0..999 whose name
// is free, creating tempFolder when missing; its path, or empty when none can be made.
std::filesystem::path TempFileName(const std::filesystem::path& tempFolder,
                                   const std::string& prefix, const std::string& suffix);

// Makes a new, empty folder baseFolder/<name><n> for the first n = 0..49 whose name is free;
// empty when none can be made.
std::filesystem::path MakeWorkFolder(const std::filesystem::path& baseFolder,
                                     const std::string& name);

} // namespace brendok
