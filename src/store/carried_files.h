// The document templates the program carries and writes into the data folder when they are
// missing. Users may edit the copies there; an existing file is never overwritten here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

struct CarriedFile {
    std::string fileName; // as written into the data folder
    std::string_view bytes;
};

// Every template of the data folder the program carries, in one place.
const std::vector<CarriedFile>& DataFolderTemplates();

// Writes each carried template the data folder lacks (file names matched without regard to
// letter case). Returns the names written.
std::vector<std::string> WriteMissingTemplates(const std::filesystem::path& dataFolder);

} // namespace brendok
