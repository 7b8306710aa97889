/*
 * Creates the table Stoc in the given file and inserts one row per backup through a single
 * prepared statement. All rows go into one transaction, committed after the last; an empty list
 * inserts none.
 */
#include "remote/server/stoc_table.h"

#include "engine/database.h"

namespace brendok::server {

void WriteStocTable(const std::filesystem::path& file, const std::vector<StoredBackup>& backups) {
    Database db;
    db.createTable("Stoc", {{"IDSTOC", 'N', 12, 0}, {"DATAORA", 'N', 16, 6}, {"OBS", 'C', 120, 0}},
                   file);
    db.fillInLanguageDriver("Stoc");
    Transaction transaction(db);
    Statement insert = db.prepare("INSERT INTO Stoc (IDSTOC, DATAORA, OBS) VALUES (?1, ?2, ?3)");
    for (const StoredBackup& backup : backups) {
        insert.reset();
        insert.bindAll({backup.id, backup.dayNumber, backup.note}).run();
    }
    transaction.commit();
}

} // namespace brendok::server
