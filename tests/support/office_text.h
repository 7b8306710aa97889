// Documents as LibreOffice reads them: the text a user would see, and the pages a PDF export
// gives. Tests use it to check filled letters with the real word processor.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brendok::test {

// The document's text (UTF-8) as LibreOffice's plain-text export writes it. Throws
// std::runtime_error saying what failed.
std::string DocumentText(const std::filesystem::path& document);

// Exports the document to PDF beside it and returns the PDF's path. Throws std::runtime_error.
std::filesystem::path DocumentPdf(const std::filesystem::path& document);

// The number of pages of a PDF written by LibreOffice.
int PdfPageCount(const std::filesystem::path& pdf);

// The text of each page of a PDF, as pdftotext reads it with the page's layout kept. Throws
// std::runtime_error when pdftotext fails.
std::vector<std::string> PdfPageTexts(const std::filesystem::path& pdf);

// Whether pdftotext (poppler-utils) is there for PdfPageTexts.
bool HavePdfToText();

} // namespace brendok::test
