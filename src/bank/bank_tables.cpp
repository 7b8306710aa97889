// The bank import's two tables in the data folder: ExtrasImp, every credit recorded (so that
// none is recorded twice, whatever file brings it again), and ConturiAb, the payer IBANs the
// office confirmed. They are dBASE tables like the others, and the backups carry them.
#include "bank/statement_import.h"
#include "engine/database.h"
#include "store/workspace.h"

namespace brendok {

void CreateBankTables(Workspace& ws) {
    Database& db = ws.db();
    const std::filesystem::path& folder = ws.paths().dataFolder;
    if (!db.hasTable("ExtrasImp"))
        db.createTable("ExtrasImp",
                       {{"CONT", 'C', 34, 0},
                        {"REFBANC", 'C', 35, 0},
                        {"DATA", 'D', 8, 0},
                        {"SUMA", 'N', 12, 2},
                        {"IDCHIT", 'N', 10, 0},
                        {"IDAB", 'N', 10, 0},
                        {"DATAIMP", 'D', 8, 0}},
                       folder / "ExtrasImp.dbf");
    if (!db.hasTable("ConturiAb"))
        db.createTable("ConturiAb",
                       {{"IBAN", 'C', 34, 0}, {"IDAB", 'N', 10, 0}, {"DATACONF", 'D', 8, 0}},
                       folder / "ConturiAb.dbf");
}

} // namespace brendok
