// The receipt template of a data folder kept by an older version: ModelChitanta.xls, a format
// the engine does not write. It holds the office's own layout, so it is converted once, with
// LibreOffice, into the ModelChitanta.xlsx the program now fills.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brendok {

// When the data folder holds ModelChitanta.xls and no ModelChitanta.xlsx, converts it (the .xls
// stays where it is). Returns the lines the user should be told when it could not be
// converted (the carried template is then used); none when there was nothing to do or it worked.
// The conversion runs in tempFolder with LibreOffice's profile `officeProfile`.
std::vector<std::string> ConvertOlderReceiptTemplate(const std::filesystem::path& dataFolder,
                                                     const std::filesystem::path& tempFolder,
                                                     const std::filesystem::path& officeProfile);

} // namespace brendok
