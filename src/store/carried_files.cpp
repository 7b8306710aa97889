// The carried templates of the data folder: the receipt workbook and the two letters to debtors.
#include "store/carried_files.h"

#include "engine/database.h"
#include "store/carried_templates.h"

#include <fstream>

namespace brendok {

const std::vector<CarriedFile>& DataFolderTemplates() {
    // The receipt is the one spreadsheet template users may edit; the others stay built in. The
    // letters are edited in the user's word processor.
    static const std::vector<CarriedFile> files = {
        {"ModelChitanta.xlsx", CarriedTemplate("ModelChitanta")},
        {"Instiintare.rtf", CarriedTemplate("Instiintare")},
        {"SomTit.rtf", CarriedTemplate("SomTit")},
    };
    return files;
}

std::vector<std::string> WriteMissingTemplates(const std::filesystem::path& dataFolder) {
    std::vector<std::string> written;
    for (const CarriedFile& f : DataFolderTemplates()) {
        if (FindFileNoCase(dataFolder, f.fileName))
            continue;
        std::ofstream out(dataFolder / f.fileName, std::ios::binary);
        out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        if (out)
            written.push_back(f.fileName);
    }
    return written;
}

} // namespace brendok
