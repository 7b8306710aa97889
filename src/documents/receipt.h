// The receipt of a collection document: its template (ModelChitanta.xlsx of the data folder,
// which users may edit) filled with the document, the payer and the document's lines, twice
// (one copy for the payer, one for the office).
#pragma once

#include "store/admin_settings.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace brendok {

class SpreadsheetExport;
class Workspace;

inline constexpr const char* kReceiptTemplateFile = "ModelChitanta.xlsx";

// "loc.A str.B nr.5": the subscriber's locality, then the street when there is one, with
// "str." in front unless it names its kind itself ("BD. UNIRII"), then " nr." and the number
// as stored when there is one.
std::string ReceiptAddress(const std::string& locality, const std::string& street,
                           const std::string& number);

// Fills the receipt of document `idchit` (any kind, cancelled or not) and saves it as a new
// workbook in the Temp folder; returns its path. A `duplicate` (a receipt printed again later,
// not at the collection) says "DUPLICAT" on both copies, so it is never taken for a second
// payment. Throws StoreError naming the template when the data folder has none, or when the
// document does not exist.
std::filesystem::path FillReceipt(Workspace& ws, SpreadsheetExport& engine,
                                  const AdminSettings& admin, std::int64_t idchit,
                                  bool duplicate = false);

} // namespace brendok
