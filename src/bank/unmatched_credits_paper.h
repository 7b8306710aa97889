// The paper of the credits of a statement that no subscriber was given (template "ExtrNep"):
// the clerk takes it to the bank or to the payers, and records them later by hand.
#pragma once

#include "bank/statement.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brendok {

class SpreadsheetExport;
class Workspace;

// Fills the paper with `credits`, in their order, under the office's name and the statement
// file's name; returns the workbook written to the Temp folder. Throws StoreError when the
// workbook cannot be written.
std::filesystem::path PrintUnmatchedCredits(const Workspace& ws, SpreadsheetExport& engine,
                                            const std::string& unitName,
                                            const std::filesystem::path& statementFile,
                                            const std::vector<StatementEntry>& credits);

} // namespace brendok
