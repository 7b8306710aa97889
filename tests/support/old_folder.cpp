// Old-style data folders for upgrade tests.
#include "support/old_folder.h"

#include "engine/database.h"
#include "store/schema.h"

#include <string>

namespace brendok::test {

// Takes today's table definitions, erases the columns an old folder lacks, creates both tables
// from what is left and fills them in one transaction. Because the rest of the columns come from
// SchemaOf, a column added to the schema later also appears here unless it is erased too.
void WriteOldFolder(const std::filesystem::path& folder) {
    Database db(folder);
    std::vector<ColumnSpec> defcont = SchemaOf("DefCont").columns;
    std::erase_if(defcont, [](const ColumnSpec& c) { return c.name == "PRETFIX"; });
    db.createTable("DEFCONT", defcont, folder / "DEFCONT.DBF");
    std::vector<ColumnSpec> abonat = SchemaOf("Abonat").columns;
    std::erase_if(abonat, [](const ColumnSpec& c) {
        return c.name == "TIPPF" || c.name == "NRCON" || c.name == "DATACON" || c.name == "OBS2";
    });
    db.createTable("ABONAT", abonat, folder / "ABONAT.DBF");
    Transaction t(db);
    Statement insert = db.prepare("INSERT INTO ABONAT (IDAB, NUME, LOC, DATAIN, NRPERS, OBS) "
                                  "VALUES (?, ?, 'SAT', 44000, ?, ?)");
    for (int i = 1; i <= 300; ++i) {
        insert.reset();
        // NRPERS cycles through 0 to 4, and OBS is filled for multiples of 7: row 7 gets 2 and
        // "obs".
        insert.bindAll({i, "ABONAT " + std::to_string(i), i % 5, i % 7 ? "" : "obs"}).run();
    }
    db.exec("INSERT INTO DEFCONT (IDCON, DENUM, RATA) VALUES (1, 'Salubrizare', 12.5), "
            "(2, 'penalitati 2023', 1)");
    t.commit();
}

} // namespace brendok::test
