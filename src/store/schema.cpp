// Column lists of the data folder's tables.
#include "store/schema.h"

#include "engine/database.h"
#include "engine/store_error.h"
#include "store/workspace.h"

#include <algorithm>

namespace brendok {

namespace {

ColumnSpec Char(const char* name, int width) {
    return {name, 'C', width, 0};
}
ColumnSpec Decimal(const char* name, int width, int decimals) {
    return {name, 'N', width, decimals};
}
ColumnSpec Date(const char* name) {
    return {name, 'D', 8, 0};
}

const std::vector<TableSchema>& Schemas() {
    static const std::vector<TableSchema> schemas = {
        {"Log",
         {Decimal("IDLOG", 10, 0), Date("DATAL"), Char("ORA", 12), Char("ACTIUNE", 120),
          Char("UTILIZATOR", 16)}},
        {"DefCont",
         {Decimal("IDCON", 10, 0), Char("DENUM", 60), Decimal("RATA", 10, 2), Char("PRETFIX", 1),
          Char("PEPERS", 1), Decimal("ZIUAIMP", 6, 0), Decimal("PERLUNI", 6, 0),
          Decimal("MINPERS", 6, 0), Decimal("MAXPERS", 6, 0), Decimal("PENAL", 6, 2),
          Char("PENALPE", 4), Decimal("PENALDELA", 6, 0), Char("PENALDELAP", 4), Char("MAXSOLD", 1),
          Decimal("DATASTART", 6, 0), Decimal("DATASTOP", 6, 0)}},
        {"Abonat",
         {Decimal("IDAB", 10, 0), Char("TIPPF", 1), Char("NUME", 68), Char("ROL", 9),
          Char("CNP", 13), Char("LOC", 32), Char("STRADA", 32), Char("NR", 32),
          Decimal("DATAIN", 6, 0), Decimal("DATAOUT", 6, 0), Decimal("DATASCUT", 6, 0),
          Decimal("NRPERS", 6, 0), Char("NRCON", 16), Decimal("DATACON", 6, 0), Char("OBS", 200),
          Char("OBS2", 200)}},
        {"AbOm",
         {Decimal("IDSERV", 10, 0), Decimal("IDAB", 10, 0), Decimal("IDCON", 10, 0),
          Char("DENUM", 60), Decimal("RATA", 10, 2), Decimal("ZIUAIMP", 6, 0),
          Decimal("PERLUNI", 6, 0), Decimal("PENAL", 6, 2), Char("PENALPE", 4),
          Decimal("PENALDELA", 6, 0), Char("PENALDELAP", 4), Char("MAXSOLD", 1),
          Decimal("DATASTART", 6, 0), Decimal("DATASTOP", 6, 0), Decimal("LUNAADD", 6, 0)}},
        {"Debite",
         {Decimal("IDDEB", 10, 0), Decimal("IDSERV", 10, 0), Decimal("IDAB", 10, 0),
          Decimal("IDCON", 10, 0), Decimal("DATADEB", 6, 0), Decimal("LUNADEB", 6, 0),
          Char("DENUM", 60), Decimal("RATA", 10, 2), Decimal("SOLD", 10, 2), Decimal("PENAL", 6, 2),
          Char("PENALPE", 4), Decimal("PENALDATA", 6, 0), Char("MAXSOLD", 1)}},
        {"Chitante",
         {Decimal("IDCHIT", 10, 0), Decimal("IDAB", 10, 0), Char("ANULAT", 1), Char("DOCJUS", 16),
          Char("DOCSERIA", 20), Decimal("DOCNR", 10, 0), Decimal("DOCDATA", 6, 0), Char("NUME", 68),
          Char("CNP", 13), Char("ROL", 9), Char("STRADA", 32), Char("NR", 32),
          Char("NUMEPLAT", 120), Char("REPREZ", 120), Decimal("INCASAT", 10, 2),
          Decimal("PLATIT", 10, 2)}},
        {"DetChit",
         {Decimal("IDDCHIT", 10, 0), Decimal("IDCHIT", 10, 0), Decimal("IDDEB", 10, 0),
          Decimal("IDSERV", 10, 0), Decimal("IDAB", 10, 0), Char("DENUM", 60),
          Decimal("RESTANTA", 10, 2), Decimal("PENAL", 10, 2), Decimal("CURENT", 10, 2)}},
        {"DebiteArh",
         {Decimal("IDCHIT", 10, 0), Decimal("IDDEB", 10, 0), Decimal("IDAB", 10, 0),
          Decimal("SOLD", 10, 2)}},
        {"Urmarire",
         {Decimal("IDURM", 10, 0), Decimal("IDAB", 10, 0), Char("TIPACT", 24), Char("UNR", 16),
          Date("UDATA"), Char("NUME", 68), Char("LOC", 32), Char("STRADA", 32), Char("NR", 32),
          Char("ROL", 9), Char("CNP", 13), Char("NRCON", 16), Decimal("DATACON", 6, 0),
          Decimal("DEBIT", 10, 2), Decimal("PENAL", 10, 2), Decimal("TOTAL", 10, 2)}},
    };
    return schemas;
}

} // namespace

const std::vector<std::string>& TableList() {
    static const std::vector<std::string> list = {"DefCont",   "Abonat",   "AbOm",
                                                  "Debite",    "Chitante", "DetChit",
                                                  "DebiteArh", "Log",      "Urmarire"};
    return list;
}

const TableSchema& SchemaOf(const std::string& table) {
    for (const TableSchema& s : Schemas())
        if (s.name == table)
            return s;
    throw StoreError("no table " + table + " in a data folder");
}

std::vector<std::string> CreateTables(Workspace& ws) {
    std::vector<std::string> created;
    for (const TableSchema& s : Schemas()) {
        const std::string file = std::string(s.name) + ".dbf";
        if (FindFileNoCase(ws.paths().dataFolder, file))
            continue;
        ws.db().createTable(s.name, s.columns, ws.paths().dataFolder / file);
        created.push_back(s.name);
    }
    return created;
}

void CreateDebiteTable(Database& db, const std::string& name, const std::filesystem::path& file) {
    db.createTable(name, SchemaOf("Debite").columns, file);
}

} // namespace brendok
