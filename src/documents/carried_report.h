// Reports built from the templates the program carries: each run writes the template to a new
// Temp file (the office cannot change these) and opens it in the export engine.
#pragma once

#include <string>
#include <string_view>

namespace brendok {

class SpreadsheetExport;
class Workspace;

// Writes the carried template `name` to Temp/<prefix><n>.xlsx and opens it in `engine`.
// Throws StoreError when no Temp name is free or the file cannot be written or read.
void OpenCarriedTemplate(const Workspace& ws, SpreadsheetExport& engine, std::string_view name,
                         const std::string& prefix);

} // namespace brendok
