// Names for working files and folders in the program's Temp folder. Earlier runs may have left
// files behind, so a name is reused once what held it could be cleared.
#pragma once

#include <filesystem>
#include <string>

namespace brendok {

// The first free tempFolder/<prefix><n><suffix> for n = 0..999, deleting a stale file of that
// name on the way; empty when none can be had. The file is not created.
std::filesystem::path TempFileName(const std::filesystem::path& tempFolder,
                                   const std::string& prefix, const std::string& suffix);

// A fresh, empty folder baseFolder/<name><n> for n = 0..49, wiping an old one of that name;
// empty when none can be made.
std::filesystem::path MakeWorkFolder(const std::filesystem::path& baseFolder,
                                     const std::string& name);

} // namespace brendok
