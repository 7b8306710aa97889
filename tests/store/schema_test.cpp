/*
 * Checks what CreateTables leaves in a data folder that is empty, in one that already holds a
 * table under a capitalised file name, and in one where a table's file is not a table at all. A
 * shared helper opens a file through DbfTable and flattens its columns into one string, so layouts
 * are compared as they stand on disk and not as the database reports them. Each test has its own
 * TestWorkspace, and where a table must already exist or be broken, its file is put in place
 * before CreateTables runs.
 */
#include "engine/dbf_table.h"
#include "store/schema.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::TestWorkspace;

// The columns of each table as "NAME TYPE WIDTH.DECIMALS", in file order.
std::string Columns(const std::filesystem::path& file) {
    DbfTable t(file);
    // Each column ends with a comma, the last one too, so the expected strings do as well: a text
    // column NUME 68 wide without decimals gives "NUME C68.0,".
    std::string out;
    for (const DbfField& f : t.fields())
        out += f.name + " " + f.type + std::to_string(f.length) + "." + std::to_string(f.decimals) +
               ",";
    return out;
}

TEST(CreateTables, AnEmptyFolderGetsTheNineTablesWithEveryColumnInOrder) {
    const std::pair<const char*, const char*> expected[] = {
        {"Log", "IDLOG N10.0,DATAL D8.0,ORA C12.0,ACTIUNE C120.0,UTILIZATOR C16.0,"},
        {"DefCont", "IDCON N10.0,DENUM C60.0,RATA N10.2,PRETFIX C1.0,PEPERS C1.0,ZIUAIMP N6.0,"
                    "PERLUNI N6.0,MINPERS N6.0,MAXPERS N6.0,PENAL N6.2,PENALPE C4.0,"
                    "PENALDELA N6.0,PENALDELAP C4.0,MAXSOLD C1.0,DATASTART N6.0,DATASTOP N6.0,"},
        {"Abonat", "IDAB N10.0,TIPPF C1.0,NUME C68.0,ROL C9.0,CNP C13.0,LOC C32.0,STRADA C32.0,"
                   "NR C32.0,DATAIN N6.0,DATAOUT N6.0,DATASCUT N6.0,NRPERS N6.0,NRCON C16.0,"
                   "DATACON N6.0,OBS C200.0,OBS2 C200.0,"},
        {"AbOm", "IDSERV N10.0,IDAB N10.0,IDCON N10.0,DENUM C60.0,RATA N10.2,ZIUAIMP N6.0,"
                 "PERLUNI N6.0,PENAL N6.2,PENALPE C4.0,PENALDELA N6.0,PENALDELAP C4.0,"
                 "MAXSOLD C1.0,DATASTART N6.0,DATASTOP N6.0,LUNAADD N6.0,"},
        {"Debite", "IDDEB N10.0,IDSERV N10.0,IDAB N10.0,IDCON N10.0,DATADEB N6.0,LUNADEB N6.0,"
                   "DENUM C60.0,RATA N10.2,SOLD N10.2,PENAL N6.2,PENALPE C4.0,PENALDATA N6.0,"
                   "MAXSOLD C1.0,"},
        {"Chitante", "IDCHIT N10.0,IDAB N10.0,ANULAT C1.0,DOCJUS C16.0,DOCSERIA C20.0,"
                     "DOCNR N10.0,DOCDATA N6.0,NUME C68.0,CNP C13.0,ROL C9.0,STRADA C32.0,"
                     "NR C32.0,NUMEPLAT C120.0,REPREZ C120.0,INCASAT N10.2,PLATIT N10.2,"},
        {"DetChit", "IDDCHIT N10.0,IDCHIT N10.0,IDDEB N10.0,IDSERV N10.0,IDAB N10.0,"
                    "DENUM C60.0,RESTANTA N10.2,PENAL N10.2,CURENT N10.2,"},
        {"DebiteArh", "IDCHIT N10.0,IDDEB N10.0,IDAB N10.0,SOLD N10.2,"},
        {"Urmarire",
         "IDURM N10.0,IDAB N10.0,TIPACT C24.0,UNR C16.0,UDATA D8.0,NUME C68.0,"
         "LOC C32.0,STRADA C32.0,NR C32.0,ROL C9.0,CNP C13.0,NRCON C16.0,"
         "DATACON N6.0,DEBIT N10.2,PENAL N10.2,TOTAL N10.2,DATAPRIM D8.0,CAMPANIE N10.0,"},
    };
    TestWorkspace t;
    const auto created = CreateTables(t.ws());
    // Vectors compare element by element, so the order in which the created tables are reported is
    // checked along with their names.
    EXPECT_EQ(created, (std::vector<std::string>{"Log", "DefCont", "Abonat", "AbOm", "Debite",
                                                 "Chitante", "DetChit", "DebiteArh", "Urmarire"}));
    for (const auto& [table, columns] : expected) {
        SCOPED_TRACE(table);
        const auto file = t.dataFolder() / (std::string(table) + ".dbf");
        EXPECT_EQ(Columns(file), columns);
        // The first byte of a DBF file is its version; 0x03 marks a dBASE III table without a memo
        // file.
        EXPECT_EQ(ReadFile(file)[0], 0x03);
        EXPECT_TRUE(t.ws().db().hasTable(table));
    }
}

TEST(CreateTables, OnlyMissingTablesAreCreatedAndExistingFilesKeepTheirBytes) {
    TestWorkspace t;
    // An old folder: files named in capitals, Abonat without the newer columns, some rows.
    {
        // A separate Database writes the old file, and the inner scope closes it before the bytes
        // are read below and before the workspace looks for its tables.
        Database db(t.dataFolder());
        db.createTable("ABONAT", {{"IDAB", 'N', 10, 0}, {"NUME", 'C', 68, 0}},
                       t.dataFolder() / "ABONAT.DBF");
        db.exec("INSERT INTO ABONAT VALUES (1, 'POP ION'), (2, 'ANA')");
    }
    const std::string before = ReadFile(t.dataFolder() / "ABONAT.DBF");
    const auto created = CreateTables(t.ws());
    // Nine tables less the one already there. ABONAT.DBF counts as Abonat, so tables are matched
    // to files without regard to letter case.
    EXPECT_EQ(created.size(), 8u);
    EXPECT_EQ(std::count(created.begin(), created.end(), "Abonat"), 0);
    // The missing columns are not added here either: CreateTables creates whole tables and leaves
    // the layout of an existing one as it is. Adding columns is the work of UpdateSchema.
    EXPECT_EQ(ReadFile(t.dataFolder() / "ABONAT.DBF"), before);
    // Where file names differ by letter case, a second file could appear beside the old one and
    // split the subscribers between two tables.
    EXPECT_FALSE(std::filesystem::exists(t.dataFolder() / "Abonat.dbf"));
    // After reopening, the tables have to be found from the files alone, the capitalised one
    // included.
    EXPECT_TRUE(CreateTables(t.reopen()).empty());
}

TEST(CreateTables, AFileThatIsNotADbaseTableIsNamedAndLeftAloneAndTheOthersWork) {
    TestWorkspace t;
    test::WriteFile(t.dataFolder() / "Debite.dbf", "not a table");
    const auto created = CreateTables(t.ws());
    // The bad file still occupies the name Debite, so that table is not reported as created and
    // its contents are not overwritten.
    EXPECT_EQ(created.size(), 8u);
    EXPECT_EQ(ReadFile(t.dataFolder() / "Debite.dbf"), "not a table");
    try {
        t.ws().db().exec("SELECT COUNT(*) FROM Debite");
        // FAIL returns from the test, so the handler below is reached only by an exception from
        // the query.
        FAIL() << "expected an error";
    } catch (const std::exception& e) {
        // The message has to name the file, so that the user can tell which one of the folder is
        // bad.
        EXPECT_NE(std::string(e.what()).find("Debite.dbf"), std::string::npos) << e.what();
    }
    t.ws().db().exec("INSERT INTO Abonat (IDAB) VALUES (1)");
    EXPECT_EQ(test::Rows(t.ws().db(), "SELECT IDAB FROM Abonat"), "1;");
}

TEST(CreateTables, DebiteLayoutAtAnyPath) {
    TestWorkspace t;
    CreateTables(t.ws());
    // The table name and the path are given separately, and neither may change the columns: a work
    // copy has to match Debite field for field.
    CreateDebiteTable(t.ws().db(), "Lucru2", t.dataFolder() / "Lucru2.dbf");
    EXPECT_EQ(Columns(t.dataFolder() / "Lucru2.dbf"), Columns(t.dataFolder() / "Debite.dbf"));
}

} // namespace
} // namespace brendok
