/*
 * Carries an office's old receipt layout over to the format now filled. The presence of the new
 * template is the only sign that the work is done, so after a failed attempt the next call tries
 * again. Failures come back as lines for the user.
 */
#include "documents/receipt_template.h"

#include "documents/libreoffice.h"
#include "documents/receipt.h"
#include "documents/xlsx_package.h"
#include "engine/database.h"
#include "engine/replace_file.h"

#include <fstream>
#include <sstream>

namespace brendok {

namespace {

constexpr const char* kOlderTemplateFile = "ModelChitanta.xls";
constexpr const char* kCarriedTemplateUsed = "Se foloseste modelul initial al programului.";

// Binary mode matters: a workbook is a zip archive, and newline translation would corrupt it. A
// file that cannot be opened yields an empty string.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

std::vector<std::string> ConvertOlderReceiptTemplate(const std::filesystem::path& dataFolder,
                                                     const std::filesystem::path& tempFolder,
                                                     const std::filesystem::path& officeProfile) {
    const auto older = FindFileNoCase(dataFolder, kOlderTemplateFile);
    if (!older || FindFileNoCase(dataFolder, kReceiptTemplateFile))
        return {};
    // Converted in the Temp folder and checked before it takes its place in the data folder,
    // which other workstations read.
    const std::filesystem::path work = tempFolder / "ModelChitantaConversie";
    std::error_code ec;
    std::filesystem::create_directories(work, ec);
    const OfficeConversion converted = ConvertToXlsx(*older, work, officeProfile);
    const std::string lost = "Modelul de chitanta " + older->filename().string() +
                             " al versiunii anterioare nu a putut fi preluat: ";
    if (!converted.failure.empty())
        return {lost + converted.failure, kCarriedTemplateUsed};
    // The package is opened only for the exception a bad one raises; the data folder is written
    // after that succeeds.
    try {
        XlsxPackage::Open(converted.output);
        ReplaceFileContents(dataFolder / kReceiptTemplateFile, ReadWhole(converted.output));
    } catch (const std::exception& e) {
        return {lost + e.what(), kCarriedTemplateUsed};
    }
    // The error code keeps a failed cleanup from turning a finished conversion into an error.
    std::filesystem::remove(converted.output, ec);
    return {};
}

} // namespace brendok
