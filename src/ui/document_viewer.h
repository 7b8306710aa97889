// Showing a printed document: the saved workbook opened with the desktop's spreadsheet program,
// or first made into a PDF by LibreOffice. A PDF that cannot be made is never a silent
// failure: the workbook is shown instead and the user is told why.
#pragma once

#include "ui/app_context.h"

#include <filesystem>

namespace brendok {

void ShowDocument(AppContext& ctx, const std::filesystem::path& workbook, bool asPdf);

// Opens a document the program wrote or keeps (a letter, a template, a list) with the desktop's
// program for its type; nothing happens for a file that is not there.
bool OpenDocumentFile(Desktop& desktop, const std::filesystem::path& file);

} // namespace brendok
