/*
 * Turns documents into text or PDF with LibreOffice and reads PDFs back through pdftotext or by
 * searching their bytes. Both exports go through one helper, which uses the shared test profile
 * and turns a failed conversion into an exception naming the document. Text results pass through a
 * temporary folder and are in memory before it goes out of scope, while an exported PDF stays
 * beside its document.
 */
#include "support/office_text.h"

#include "documents/libreoffice.h"
#include "support/child_process.h"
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
    // A UTF-8 byte order mark, if present, is removed so that comparisons start at the first real
    // character.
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

namespace {
constexpr const char* kPdfToText = "/usr/bin/pdftotext";
} // namespace

// Lets a test find out beforehand whether PdfPageTexts can run on this machine.
bool HavePdfToText() {
    return std::filesystem::exists(kPdfToText);
}

std::vector<std::string> PdfPageTexts(const std::filesystem::path& pdf) {
    const TempFolder out;
    const std::filesystem::path text = out.path() / "pages.txt";
    ChildProcess process({kPdfToText, "-layout", pdf.string(), text.string()});
    const ProcessResult result = process.wait();
    if (result.status != 0)
        throw std::runtime_error("pdftotext " + pdf.string() + ": " + result.out);
    // pdftotext ends every page with a form feed.
    std::vector<std::string> pages;
    std::string all = ReadFile(text);
    std::size_t from = 0;
    // Each form feed closes a page, so "A\fB\f" gives two pages and no empty third. An empty page
    // still gets its entry, which keeps index and page number in step.
    for (std::size_t at = all.find('\f'); at != std::string::npos; at = all.find('\f', from)) {
        pages.push_back(all.substr(from, at - from));
        from = at + 1;
    }
    return pages;
}

} // namespace brendok::test
