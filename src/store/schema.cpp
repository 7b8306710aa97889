// Column lists of the data folder's tables.
#include "store/schema.h"

#include "engine/database.h"
#include "engine/store_error.h"
#include "store/column_widths.h"
#include "store/workspace.h"

#include <algorithm>

namespace brendok {

namespace {

// Holds the column layout of the data folder's tables in one static table and serves the rest of
// the code from it. SchemaOf looks up one layout by name, CreateTables walks them all to make the
// files a folder lacks, and CreateDebiteTable reuses the Debite layout for a table under another
// name. TableList is a second list with the same nine names in another order, so a table added to
// one has to be added to the other as well.
ColumnSpec Char(const char* name, int width) {
    return {name, 'C', width, 0};
}
// The dBASE width of a numeric column counts the decimal point and a minus sign. Decimal("RATA",
// 10, 2) therefore has room for seven digits before the point, up to 9999999.99, and a 6, 2 column
// for three, up to 999.99.
ColumnSpec Decimal(const char* name, int width, int decimals) {
    return {name, 'N', width, decimals};
}
// A dBASE date is stored as eight characters, yyyymmdd, so the width is fixed and not a parameter.
ColumnSpec Date(const char* name) {
    return {name, 'D', 8, 0};
}

// Built on the first call and kept until the program ends, so references handed out by SchemaOf
// stay valid. The columns that UpdateSchema and AddActFollowUpColumns add to older tables
// (PRETFIX, TIPPF, NRCON, DATACON, OBS2, DATAPRIM, CAMPANIE) are listed here with the same type
// and width; a change to one of them belongs in both places.
const std::vector<TableSchema>& Schemas() {
    static const std::vector<TableSchema> schemas = {
        {"Log",
         {Decimal("IDLOG", 10, 0), Date("DATAL"), Char("ORA", kOraWidth),
          Char("ACTIUNE", kActiuneWidth), Char("UTILIZATOR", kUtilizatorWidth)}},
        {"DefCont",
         {Decimal("IDCON", 10, 0), Char("DENUM", kDenumWidth), Decimal("RATA", 10, 2),
          Char("PRETFIX", kPretfixWidth), Char("PEPERS", kPepersWidth), Decimal("ZIUAIMP", 6, 0),
          Decimal("PERLUNI", 6, 0), Decimal("MINPERS", 6, 0), Decimal("MAXPERS", 6, 0),
          Decimal("PENAL", 6, 2), Char("PENALPE", kPenalpeWidth), Decimal("PENALDELA", 6, 0),
          Char("PENALDELAP", kPenaldelapWidth), Char("MAXSOLD", kMaxsoldWidth),
          Decimal("DATASTART", 6, 0), Decimal("DATASTOP", 6, 0)}},
        {"Abonat",
         {Decimal("IDAB", 10, 0), Char("TIPPF", kTippfWidth), Char("NUME", kNumeWidth),
          Char("ROL", kRolWidth), Char("CNP", kCnpWidth), Char("LOC", kLocWidth),
          Char("STRADA", kStradaWidth), Char("NR", kNrWidth), Decimal("DATAIN", 6, 0),
          Decimal("DATAOUT", 6, 0), Decimal("DATASCUT", 6, 0), Decimal("NRPERS", 6, 0),
          Char("NRCON", kNrconWidth), Decimal("DATACON", 6, 0), Char("OBS", kObsWidth),
          Char("OBS2", kObs2Width)}},
        {"AbOm",
         {Decimal("IDSERV", 10, 0), Decimal("IDAB", 10, 0), Decimal("IDCON", 10, 0),
          Char("DENUM", kDenumWidth), Decimal("RATA", 10, 2), Decimal("ZIUAIMP", 6, 0),
          Decimal("PERLUNI", 6, 0), Decimal("PENAL", 6, 2), Char("PENALPE", kPenalpeWidth),
          Decimal("PENALDELA", 6, 0), Char("PENALDELAP", kPenaldelapWidth),
          Char("MAXSOLD", kMaxsoldWidth), Decimal("DATASTART", 6, 0), Decimal("DATASTOP", 6, 0),
          Decimal("LUNAADD", 6, 0)}},
        {"Debite",
         {Decimal("IDDEB", 10, 0), Decimal("IDSERV", 10, 0), Decimal("IDAB", 10, 0),
          Decimal("IDCON", 10, 0), Decimal("DATADEB", 6, 0), Decimal("LUNADEB", 6, 0),
          Char("DENUM", kDenumWidth), Decimal("RATA", 10, 2), Decimal("SOLD", 10, 2),
          Decimal("PENAL", 6, 2), Char("PENALPE", kPenalpeWidth), Decimal("PENALDATA", 6, 0),
          Char("MAXSOLD", kMaxsoldWidth)}},
        {"Chitante",
         {Decimal("IDCHIT", 10, 0), Decimal("IDAB", 10, 0), Char("ANULAT", kAnulatWidth),
          Char("DOCJUS", kDocjusWidth), Char("DOCSERIA", kDocseriaWidth),
          Decimal("DOCNR", kDocnrDigits, 0), Decimal("DOCDATA", 6, 0), Char("NUME", kNumeWidth),
          Char("CNP", kCnpWidth), Char("ROL", kRolWidth), Char("STRADA", kStradaWidth),
          Char("NR", kNrWidth), Char("NUMEPLAT", kNumeplatWidth), Char("REPREZ", kReprezWidth),
          Decimal("INCASAT", 10, 2), Decimal("PLATIT", 10, 2)}},
        {"DetChit",
         {Decimal("IDDCHIT", 10, 0), Decimal("IDCHIT", 10, 0), Decimal("IDDEB", 10, 0),
          Decimal("IDSERV", 10, 0), Decimal("IDAB", 10, 0), Char("DENUM", kDenumWidth),
          Decimal("RESTANTA", 10, 2), Decimal("PENAL", 10, 2), Decimal("CURENT", 10, 2)}},
        {"DebiteArh",
         {Decimal("IDCHIT", 10, 0), Decimal("IDDEB", 10, 0), Decimal("IDAB", 10, 0),
          Decimal("SOLD", 10, 2)}},
        {"Urmarire",
         {Decimal("IDURM", 10, 0), Decimal("IDAB", 10, 0), Char("TIPACT", kTipactWidth),
          Char("UNR", kUnrWidth), Date("UDATA"), Char("NUME", kNumeWidth), Char("LOC", kLocWidth),
          Char("STRADA", kStradaWidth), Char("NR", kNrWidth), Char("ROL", kRolWidth),
          Char("CNP", kCnpWidth), Char("NRCON", kNrconWidth), Decimal("DATACON", 6, 0),
          Decimal("DEBIT", 10, 2), Decimal("PENAL", 10, 2), Decimal("TOTAL", 10, 2),
          Date("DATAPRIM"), Decimal("CAMPANIE", 10, 0)}},
    };
    return schemas;
}

} // namespace

// UpdateSchema and WeeklyPack walk the tables in this order, while CreateTables follows Schemas,
// where Log comes first instead of eighth.
const std::vector<std::string>& TableList() {
    static const std::vector<std::string> list = {"DefCont",   "Abonat",   "AbOm",
                                                  "Debite",    "Chitante", "DetChit",
                                                  "DebiteArh", "Log",      "Urmarire"};
    return list;
}

const TableSchema& SchemaOf(const std::string& table) {
    // The comparison is by content and exact in case: "Debite" is found, "debite" ends in the
    // throw below.
    for (const TableSchema& s : Schemas())
        if (s.name == table)
            return s;
    throw StoreError("no table " + table + " in a data folder");
}

std::vector<std::string> CreateTables(Workspace& ws) {
    std::vector<std::string> created;
    for (const TableSchema& s : Schemas()) {
        const std::string file = std::string(s.name) + ".dbf";
        // The search ignores case, so a DEBITE.DBF counts as Debite.dbf. On a file system that
        // tells case apart, an exact search would miss it and put a second, empty table beside the
        // full one.
        if (FindFileNoCase(ws.paths().dataFolder, file))
            continue;
        // Tables are made one at a time. If one creation throws, those before it stay on disk, and
        // the next call passes over them because their files are now found.
        ws.db().createTable(s.name, s.columns, ws.paths().dataFolder / file);
        created.push_back(s.name);
    }
    return created;
}

void CreateDebiteTable(Database& db, const std::string& name, const std::filesystem::path& file) {
    // Taking the columns from the schema keeps working tables in step with Debite when its layout
    // changes. Unlike CreateTables, nothing here looks whether the file already exists.
    db.createTable(name, SchemaOf("Debite").columns, file);
}

} // namespace brendok
