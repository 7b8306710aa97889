// The bank import's two tables in the data folder: ExtrasImp, every credit recorded (so that
// none is recorded twice, whatever file brings it again), and ConturiAb, the payer IBANs the
// office confirmed. They are dBASE tables like the others, and the backups carry them.
#include "bank/statement_import.h"
#include "engine/database.h"
#include "engine/file_names.h"
#include "engine/folder_lock.h"
#include "store/workspace.h"

#include <optional>

namespace brendok {
namespace {

// The table, made by this workstation or another: under the folder's writer lock, so that a
// file another workstation is still writing is never taken for a table.
void EnsureTable(Workspace& ws, const std::string& name, const std::vector<ColumnSpec>& columns) {
    Database& db = ws.db();
    if (db.hasTable(name))
        return;
    std::optional<WriterLock> writer;
    if (const std::shared_ptr<FolderLock> lock = db.folderLock())
        writer.emplace(*lock);
    const std::filesystem::path& folder = ws.paths().dataFolder;
    if (const auto existing = FindFileNoCase(folder, name + ".dbf"))
        db.attach(name, *existing);
    else
        db.createTable(name, columns, folder / (name + ".dbf"));
}

} // namespace

void CreateBankTables(Workspace& ws) {
    EnsureTable(ws, "ExtrasImp",
                {{"CONT", 'C', 34, 0},
                 {"REFBANC", 'C', 35, 0},
                 {"DATA", 'D', 8, 0},
                 {"SUMA", 'N', 12, 2},
                 {"IDCHIT", 'N', 10, 0},
                 {"IDAB", 'N', 10, 0},
                 {"DATAIMP", 'D', 8, 0}});
    EnsureTable(ws, "ConturiAb",
                {{"IBAN", 'C', 34, 0}, {"IDAB", 'N', 10, 0}, {"DATACONF", 'D', 8, 0}});
}

} // namespace brendok
