// ș ț typed on a Romanian keyboard against ş ţ stored in the tables, and the collation RO, on
// real .dbf files.
#include "engine/database.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Rows;
using test::TempFolder;

// The inserts give their values by position, so they depend on this column order.
const std::vector<ColumnSpec> kAbonat = {
    {"IDAB", 'N', 10, 0}, {"NUME", 'C', 68, 0}, {"LOC", 'C', 40, 0}};

// Each test gets a new folder with six rows: 1, 2 and 4 are in Târgu Neamţ, 3 and 5 in Iaşi, 6 in
// Ştefăneşti. SetUp closes its database before the test opens another, so the tests work on what
// was stored in the file.
class RomanianTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database db(dir.path());
        db.createTable("Abonat", kAbonat);
        // Written in both forms, as typed and as another program would have stored them.
        db.exec("INSERT INTO Abonat VALUES (1, 'ŞERBAN ION', 'TÂRGU NEAMŢ'), "
                "(2, 'SAVA ANA', 'TÂRGU NEAMŢ'), (3, 'ZAMFIR', 'IAŞI')");
        // The comma letters come in by three routes, since each could miss the conversion:
        // parameters of exec, values bound to a prepared statement, and a literal in the SQL text.
        db.exec("INSERT INTO Abonat VALUES (?, ?, ?)", {4, "ȘERBAN ȚICU", "TÂRGU NEAMȚ"});
        Statement insert = db.prepare("INSERT INTO Abonat VALUES (?, ?, ?)");
        insert.bindInteger(1, 5).bindText(2, "ȚIGANU").bindText(3, "IAȘI").run();
        db.exec("INSERT INTO Abonat VALUES (6, 'ĂLEXE', 'ȘTEFĂNEȘTI')");
    }
    TempFolder dir;
};

TEST_F(RomanianTextTest, EitherFormFindsTheStoredRows) {
    // The unary plus in +LOC keeps SQLite from using an index for that term, so the comparison is
    // tested apart from the lookup. ORDER BY 1 makes the expected ids independent of the order in
    // which rows are found. The last case sets the limit: comma and cedilla forms are equal, but
    // letters without their marks are different text.
    const struct {
        const char* name;
        const char* sql;
        std::vector<SqlValue> params;
        const char* ids;
    } cases[] = {
        {"bound, comma form",
         "SELECT IDAB FROM Abonat WHERE LOC = ? ORDER BY 1",
         {"TÂRGU NEAMȚ"},
         "1;2;4;"},
        {"bound, cedilla form",
         "SELECT IDAB FROM Abonat WHERE LOC = ? ORDER BY 1",
         {"TÂRGU NEAMŢ"},
         "1;2;4;"},
        {"bound, scanned rather than looked up",
         "SELECT IDAB FROM Abonat WHERE +LOC = ? ORDER BY 1",
         {"TÂRGU NEAMȚ"},
         "1;2;4;"},
        {"literal, comma form",
         "SELECT IDAB FROM Abonat WHERE LOC = 'TÂRGU NEAMȚ' ORDER BY 1",
         {},
         "1;2;4;"},
        {"literal, cedilla form",
         "SELECT IDAB FROM Abonat WHERE LOC = 'IAŞI' ORDER BY 1",
         {},
         "3;5;"},
        {"LIKE literal", "SELECT IDAB FROM Abonat WHERE NUME LIKE 'ȘER%' ORDER BY 1", {}, "1;4;"},
        {"LIKE bound", "SELECT IDAB FROM Abonat WHERE NUME LIKE ? ORDER BY 1", {"ȘEr%"}, "1;4;"},
        {"IN list",
         "SELECT IDAB FROM Abonat WHERE LOC IN ('IAȘI', 'ȘTEFĂNEȘTI') ORDER BY 1",
         {},
         "3;5;6;"},
        {"nothing else matches", "SELECT IDAB FROM Abonat WHERE LOC = ?", {"TARGU NEAMT"}, ""},
    };
    Database db(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rows(db, c.sql, c.params), c.ids);
    }
    // Text comes back in the cedilla form whichever way it was typed: row 4 went in with comma
    // letters.
    EXPECT_EQ(Rows(db, "SELECT NUME FROM Abonat WHERE IDAB IN (4, 5) ORDER BY 1"),
              "ŞERBAN ŢICU;ŢIGANU;");
}

TEST_F(RomanianTextTest, TheFileHoldsTheCedillaLettersOfCodePage1250) {
    {
        // Closed at the end of this block, before the raw bytes are read.
        Database db(dir.path());
        db.exec("UPDATE Abonat SET NUME = ? WHERE IDAB = 3", {"ȘȚșț"});
    }
    const std::string bytes = test::ReadFile(dir / "Abonat.dbf");
    // Ş Ţ ş ţ are 0xAA 0xDE 0xBA 0xFE in code page 1250.
    EXPECT_NE(bytes.find("\xAA\xDE\xBA\xFE"), std::string::npos);
    // The literal is split after \xAA because a hex escape takes in every hex digit that follows,
    // and the E of ERBAN is one.
    EXPECT_NE(bytes.find("\xAA"
                         "ERBAN \xDE"
                         "ICU"),
              std::string::npos);
    EXPECT_NE(bytes.find("T\xC2RGU NEAM\xDE"), std::string::npos);
    // A question mark is the common substitute for a letter that a code page lacks, so none may
    // appear. The search covers the header as well as the records.
    EXPECT_EQ(bytes.find('?'), std::string::npos);
}

TEST_F(RomanianTextTest, CollationRoOrdersByTheRomanianAlphabet) {
    Database db(dir.path());
    // Plain byte order would put ĂLEXE after ZAMFIR, since the UTF-8 bytes of Ă are higher than
    // those of Z.
    EXPECT_EQ(Rows(db, "SELECT NUME FROM Abonat ORDER BY NUME COLLATE RO, IDAB"),
              "ĂLEXE;SAVA ANA;ŞERBAN ION;ŞERBAN ŢICU;ŢIGANU;ZAMFIR;");
    // DISTINCT leaves three of the six rows' places; descending order shows Ş between T and I.
    EXPECT_EQ(Rows(db, "SELECT DISTINCT LOC FROM Abonat ORDER BY LOC COLLATE RO DESC"),
              "TÂRGU NEAMŢ;ŞTEFĂNEŞTI;IAŞI;");
}

TEST(RomanianCollationInSql, EveryConnectionHasIt) {
    Database db; // no folder, no tables
    const struct {
        const char* sql;
        const char* result;
    } cases[] = {
        // char(536) is Ș, made after the statement's text was folded.
        {"SELECT 'ŞA' < 'SZ' COLLATE RO, 'ŞA' < 'TA' COLLATE RO", "0|1;"},
        {"SELECT 'Ş' = char(536) COLLATE RO, 'Ş' = char(536)", "1|0;"},
        {"SELECT 'Î' > 'IZ' COLLATE RO, 'Î' < 'J' COLLATE RO", "1|1;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(Rows(db, c.sql), c.result);
    }
    // The collation belongs to the column here, so the ORDER BY below uses it without naming it.
    db.exec("CREATE TEMP TABLE Lista (NUME TEXT COLLATE RO)");
    db.exec("INSERT INTO Lista VALUES ('ZAMFIR'), ('ÎONESCU'), ('ION'), ('TUDOR'), ('ŢEPEŞ')");
    EXPECT_EQ(Rows(db, "SELECT NUME FROM Lista ORDER BY NUME"), "ION;ÎONESCU;TUDOR;ŢEPEŞ;ZAMFIR;");
}

// The file keeps the name as it was typed, with comma letters, while lookups accept both forms.
// The second database has to find the table from the folder alone, as the first is closed by then.
TEST(RomanianTableNames, ATableNamedWithCommaLettersAnswersToBothForms) {
    TempFolder dir;
    {
        Database db(dir.path());
        db.createTable("Ședințe", {{"ID", 'N', 4, 0}});
        db.exec("INSERT INTO Ședințe VALUES (1)");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "Ședințe.dbf"));
    Database db(dir.path());
    EXPECT_TRUE(db.hasTable("Ședințe"));
    EXPECT_TRUE(db.hasTable("Şedinţe"));
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Ședințe"), "1;");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Şedinţe"), "1;");
    EXPECT_EQ(db.tablePath("Ședințe"), dir / "Ședințe.dbf");
    // Detached under one form, the table must be gone under the other too.
    db.detach("Ședințe");
    EXPECT_FALSE(db.hasTable("Şedinţe"));
}

} // namespace
} // namespace brendok
