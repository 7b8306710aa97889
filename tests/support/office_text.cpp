#include "support/office_text.h"

#include "documents/libreoffice.h"
#include "support/office_sheets.h"
#include "support/temp_folder.h"

#include <regex>
#include <stdexcept>

namespace brendok::test {
namespace {

std::filesystem::path Convert(const std::filesystem::path& document, const std::string& filter,
                              const std::filesystem::path& outFolder) {
    const OfficeConversion result =
        ConvertWithLibreOffice(document, filter, outFolder, TestOfficeProfile());
    if (!result.ok())
        throw std::runtime_error(document.string() + ": " + result.failure);
    return result.output;
}

} // namespace

std::string DocumentText(const std::filesystem::path& document) {
    const TempFolder out;
    std::string text = ReadFile(Convert(document, "txt:Text (encoded):UTF8", out.path()));
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return text;
}

std::filesystem::path DocumentPdf(const std::filesystem::path& document) {
    return Convert(document, "pdf", document.parent_path());
}

int PdfPageCount(const std::filesystem::path& pdf) {
    // LibreOffice writes each page object's dictionary in the clear.
    static const std::regex page(R"(/Type\s*/Page[^s])");
    const std::string bytes = ReadFile(pdf);
    return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page),
                                          std::sregex_iterator()));
}

} // namespace brendok::test
