/*
 * Turns a template held in the program into a file opened in the export engine; a step that fails
 * ends the report with an exception.
 */
#include "documents/carried_report.h"

#include "documents/spreadsheet_export.h"
#include "engine/replace_file.h"
#include "engine/store_error.h"
#include "platform/work_files.h"
#include "store/carried_templates.h"
#include "store/user_message.h"
#include "store/workspace.h"

namespace brendok {

void OpenCarriedTemplate(const Workspace& ws, SpreadsheetExport& engine, std::string_view name,
                         const std::string& prefix) {
    const std::filesystem::path& temp = ws.paths().tempFolder;
    const std::filesystem::path path = TempFileName(temp, prefix, ".xlsx");
    // An empty path means no name was found, so it is checked before anything is written.
    if (path.empty())
        throw UserMessage("Nu pot crea un fisier nou in " + temp.string() + ".",
                          StoreErrorKind::NoAccess);
    ReplaceFileContents(path, std::string(CarriedTemplate(name)));
    if (!engine.OpenTemplate(path))
        throw UserMessage("Lipseste modelul " + path.string() + " !");
}

} // namespace brendok
