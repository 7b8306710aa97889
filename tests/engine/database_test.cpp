/*
 * Exercises the SQL engine that runs over a folder of .dbf files, mostly through the text results
 * of queries and sometimes through the raw bytes on disk. The fixture writes two small tables into
 * a temporary folder and closes its connection, so each test opens its own and starts from what
 * the files hold. From there the tests cover value types, lookups and filters, rowids, deletion
 * and packing, added columns, errors, and how transactions and other connections see writes. A
 * transaction guard that leaves its scope without a commit rolls back, which several tests use on
 * purpose.
 */
#include "engine/database.h"
#include "engine/store_error.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::TempFolder;

// Each column is a name, a type letter, a width in bytes and a number of decimals. The decimals
// decide the SQL type: IDDEB with 0 reads as integer, RATA with 2 as real.
const std::vector<ColumnSpec> kDebite = {{"IDDEB", 'N', 10, 0}, {"IDAB", 'N', 10, 0},
                                         {"DENUM", 'C', 60, 0}, {"RATA", 'N', 10, 2},
                                         {"SOLD", 'N', 10, 2},  {"DATAL", 'D', 8, 0}};
const std::vector<ColumnSpec> kAbonat = {{"IDAB", 'N', 10, 0}, {"NUME", 'C', 68, 0}};

using test::Rows;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database db(dir.path());
        db.createTable("Debite", kDebite);
        db.createTable("Abonat", kAbonat);
        Transaction t(db);
        db.exec("INSERT INTO Abonat VALUES (1, 'POP ION'), (2, 'ANA'), (3, 'ZOE')");
        // Tests rely on these figures: SOLD adds up to 20.75 and RATA to 40.25, and the rows
        // become records 0 to 4 in this order, which is what rowid counts.
        db.exec(
            "INSERT INTO Debite VALUES (10, 1, 'Salubrizare - 01.2024', 12.5, 12.5, '2024-01-31'),"
            "(11, 1, 'Salubrizare - 02.2024', 12.5, 0, NULL), (12, 2, 'X', 7, 7, NULL),"
            "(13, 2, 'Y', 3.25, 1.25, NULL), (14, 3, 'Z', 5, 0, NULL)");
        t.commit();
    }
    TempFolder dir;
};

TEST_F(DatabaseTest, TypesFollowTheColumns) {
    Database db(dir.path());
    Statement s = db.prepare("SELECT IDDEB, RATA, DENUM, DATAL, typeof(IDDEB), typeof(RATA), "
                             "typeof(DATAL) FROM Debite WHERE IDDEB IN (10, 11) ORDER BY IDDEB");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.integer(0), 10);
    EXPECT_EQ(s.real(1), 12.5);
    EXPECT_EQ(s.text(2), "Salubrizare - 01.2024");
    EXPECT_EQ(s.text(3), "2024-01-31");
    EXPECT_EQ(s.text(4) + s.text(5) + s.text(6), "integerrealtext");
    ASSERT_TRUE(s.step());
    EXPECT_TRUE(s.isNull(3));
}

TEST_F(DatabaseTest, TableNamesIgnoreLetterCase) {
    // Renamed while no connection is open, so the table has to be found under a spelling that
    // neither query uses; tablePath then gives the name on disk, not the one asked for.
    std::filesystem::rename(dir / "Debite.dbf", dir / "DEBITE.DBF");
    Database db(dir.path());
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM debite"), "5;");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Debite"), "5;");
    EXPECT_EQ(db.tablePath("Debite"), dir / "DEBITE.DBF");
}

TEST_F(DatabaseTest, JoinsGroupsAndOrdersOverTheFiles) {
    Database db(dir.path());
    EXPECT_EQ(Rows(db, "SELECT a.NUME, SUM(d.SOLD) FROM Abonat a JOIN Debite d ON d.IDAB = a.IDAB "
                       "WHERE d.SOLD <> 0 GROUP BY a.IDAB ORDER BY a.NUME"),
              "ANA|8.25;POP ION|12.5;");
}

TEST_F(DatabaseTest, EqualityLookupsMatchAScanEvenAfterOurOwnWrites) {
    Database db(dir.path());
    // The unary plus keeps SQLite from using the condition for an index lookup, so this form reads
    // the whole table and serves as the reference. It also strips the column's type affinity, so a
    // text key would not compare alike here and has its own check below.
    const std::string scan = "SELECT IDDEB FROM Debite WHERE +IDAB = ? ORDER BY IDDEB";
    const std::string lookup = "SELECT IDDEB FROM Debite WHERE IDAB = ? ORDER BY IDDEB";
    // This lookup runs before the writes, so anything the engine kept from it would be out of date
    // afterwards: 12 moves to key 3, 15 arrives under key 2 and 13 goes.
    EXPECT_EQ(Rows(db, lookup, {2}), "12;13;");
    db.exec("UPDATE Debite SET IDAB = 3 WHERE IDDEB = 12");
    db.exec("INSERT INTO Debite (IDDEB, IDAB) VALUES (15, 2)");
    db.exec("DELETE FROM Debite WHERE IDDEB = 13");
    for (const SqlValue& key : {SqlValue(2), SqlValue(3), SqlValue(2.0), SqlValue(9)})
        EXPECT_EQ(Rows(db, lookup, {key}), Rows(db, scan, {key}));
    EXPECT_EQ(Rows(db, lookup, {2}), "15;");
    EXPECT_EQ(Rows(db, lookup, {"2"}), "15;") << "text compares as a number with a numeric column";
    EXPECT_EQ(Rows(db, lookup, {nullptr}), "");
    EXPECT_EQ(Rows(db, "SELECT IDDEB FROM Debite WHERE DENUM = ?", {"X"}), "12;");
    // Fields are padded to their width on disk, but the value read has no padding, so a key with a
    // trailing blank is a different text.
    EXPECT_EQ(Rows(db, "SELECT IDDEB FROM Debite WHERE DENUM = ?", {"X "}), "");
    EXPECT_EQ(Rows(db, "SELECT IDDEB FROM Debite WHERE DATAL = '2024-01-31'"), "10;");
}

TEST_F(DatabaseTest, RangeAndInequalityFiltersAgreeWithSqlite) {
    Database db(dir.path());
    // SOLD < '7' shows the text being turned into a number first: 0, 1.25 and 0 match. Left as
    // text it would sort after the numbers and all five rows would match. Rows without a date drop
    // out of the DATAL comparison, and comparing with NULL yields no rows.
    struct Case {
        const char* where;
        const char* ids;
    } cases[] = {
        {"SOLD <> 0", "10;12;13;"},
        {"SOLD > 1.25", "10;12;"},
        {"SOLD >= 1.25", "10;12;13;"},
        {"SOLD < '7'", "11;13;14;"},
        {"DENUM < 'Y'", "10;11;12;"},
        {"DENUM >= 'Y'", "13;14;"},
        {"DATAL > '2000-01-01'", "10;"},
        {"SOLD = 'abc'", ""},
        {"SOLD <> NULL", ""},
        {"DENUM = 'x' COLLATE NOCASE", "12;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(
            Rows(db, std::string("SELECT IDDEB FROM Debite WHERE ") + c.where + " ORDER BY 1"),
            c.ids);
    }
}

TEST_F(DatabaseTest, RowidLooksUpTheRecordByItsNumber) {
    Database db(dir.path());
    db.exec("DELETE FROM Debite WHERE IDDEB = 12"); // record 2
    // Rowids are record numbers from 0. Deletion marks record 2 without renumbering, so 3 still
    // finds 13 and 4 still finds 14. The huge key is 2^40, whose low 32 bits are 0: cut to 32 bits
    // it would find record 0.
    const struct {
        const char* name;
        SqlValue rowid;
        const char* found;
    } cases[] = {
        {"first record", 0, "10;"},
        {"last record", 4, "14;"},
        {"deleted record", 2, ""},
        {"past the end", 5, ""},
        {"negative", -1, ""},
        {"whole real", 3.0, "13;"},
        {"fraction", 3.5, ""},
        {"digits as text", "1", "11;"},
        {"other text", "x", ""},
        {"null", nullptr, ""},
        {"huge", std::int64_t{1} << 40, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rows(db, "SELECT IDDEB FROM Debite WHERE rowid = ?", {c.rowid}), c.found);
    }
    EXPECT_EQ(db.exec("UPDATE Debite SET SOLD = 1 WHERE rowid = ?", {3}), 1);
    EXPECT_EQ(Rows(db, "SELECT IDDEB, SOLD FROM Debite WHERE SOLD = 1"), "13|1.0;");
    EXPECT_EQ(Rows(db, "SELECT IDDEB FROM Debite WHERE rowid = 4 AND IDAB = 3"), "14;");
    EXPECT_EQ(Rows(db, "SELECT IDDEB FROM Debite WHERE rowid = 4 AND IDAB = 2"), "");
}

TEST_F(DatabaseTest, DeletedRowsAreInvisibleAndPackRemovesThem) {
    Database db(dir.path());
    // exec returns the number of rows changed, here 11 and 14. Deleting flags them in place; the
    // file gets shorter when pack runs.
    EXPECT_EQ(db.exec("DELETE FROM Debite WHERE SOLD = 0"), 2);
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Debite"), "3;");
    const auto sizeBefore = std::filesystem::file_size(dir / "Debite.dbf");
    db.pack("Debite");
    EXPECT_LT(std::filesystem::file_size(dir / "Debite.dbf"), sizeBefore);
    EXPECT_EQ(Rows(db, "SELECT IDDEB FROM Debite WHERE IDAB = 2 ORDER BY 1"), "12;13;");
}

TEST_F(DatabaseTest, RollbackLeavesEveryFileAsBeforeTheTransaction) {
    // Whole files are compared, so the header must come back too, with its record count and date.
    const std::string debite = ReadFile(dir / "Debite.dbf");
    const std::string abonat = ReadFile(dir / "Abonat.dbf");
    Database db(dir.path());
    {
        Transaction t(db);
        db.exec("UPDATE Debite SET SOLD = 0 WHERE IDAB = 1");
        db.exec("INSERT INTO Abonat VALUES (4, 'NOU')");
        db.exec("DELETE FROM Abonat WHERE IDAB = 2");
    } // no commit
    EXPECT_EQ(ReadFile(dir / "Debite.dbf"), debite);
    EXPECT_EQ(ReadFile(dir / "Abonat.dbf"), abonat);
    EXPECT_EQ(Rows(db, "SELECT SUM(SOLD) FROM Debite"), "20.75;");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Abonat WHERE IDAB IN (2, 4)"), "1;");
}

TEST_F(DatabaseTest, AFailedStatementRollsBackTheWholeTransaction) {
    const std::string debite = ReadFile(dir / "Debite.dbf");
    const std::string abonat = ReadFile(dir / "Abonat.dbf");
    Database db(dir.path());
    {
        Transaction t(db);
        db.exec("INSERT INTO Abonat VALUES (4, 'NOU')");
        db.exec("UPDATE Debite SET SOLD = 1 WHERE IDDEB = 10");
        // The third row does not fit RATA N(10,2): the statement and the transaction fail.
        EXPECT_THROW(db.exec("INSERT INTO Debite (IDDEB, RATA) VALUES (20, 1), (21, 2), "
                             "(22, 123456789012)"),
                     StoreError);
        // The failing statement has already ended the transaction, taking the two earlier good
        // statements with it. A later commit must throw, or the caller would believe they were
        // stored; the guard's destructor then runs with nothing left to roll back.
        EXPECT_FALSE(db.inTransaction());
        EXPECT_THROW(t.commit(), StoreError);
    }
    EXPECT_EQ(ReadFile(dir / "Debite.dbf"), debite);
    EXPECT_EQ(ReadFile(dir / "Abonat.dbf"), abonat);
}

TEST_F(DatabaseTest, AFailedStatementOutsideATransactionChangesNothing) {
    const std::string debite = ReadFile(dir / "Debite.dbf");
    Database db(dir.path());
    // Outside a guard a statement is its own transaction. 12.5 * 1e12 has 14 digits before the
    // point, too many for a field 10 wide.
    EXPECT_THROW(db.exec("UPDATE Debite SET RATA = RATA * 1e12"), StoreError);
    EXPECT_EQ(ReadFile(dir / "Debite.dbf"), debite);
    EXPECT_EQ(Rows(db, "SELECT SUM(RATA) FROM Debite"), "40.25;");
}

TEST_F(DatabaseTest, NestedGuardsUseSavepoints) {
    Database db(dir.path());
    Transaction outer(db);
    db.exec("INSERT INTO Abonat VALUES (4, 'A')");
    {
        // Leaving without a commit goes back to this guard's savepoint: row 5 goes, row 4 of the
        // outer guard stays. The next inner guard commits, which hands row 6 to the outer one.
        Transaction inner(db);
        db.exec("INSERT INTO Abonat VALUES (5, 'B')");
    }
    {
        Transaction inner(db);
        db.exec("INSERT INTO Abonat VALUES (6, 'C')");
        inner.commit();
    }
    outer.commit();
    Database other(dir.path());
    EXPECT_EQ(Rows(other, "SELECT IDAB FROM Abonat WHERE IDAB > 3 ORDER BY 1"), "4;6;");
}

TEST_F(DatabaseTest, AnotherConnectionSeesAStatementsChangeWhenItEnds) {
    Database ours(dir.path());
    Database theirs(dir.path());
    // The second connection reads first, so it has had a chance to keep old data that the later
    // reads must not return.
    EXPECT_EQ(Rows(theirs, "SELECT NUME FROM Abonat WHERE IDAB = 2"), "ANA;");
    ours.exec("UPDATE Abonat SET NUME = ? WHERE IDAB = 2", {"ANA MARIA"});
    EXPECT_EQ(Rows(theirs, "SELECT NUME FROM Abonat WHERE IDAB = 2"), "ANA MARIA;");
    {
        Transaction t(ours);
        ours.exec("UPDATE Abonat SET NUME = 'IN LUCRU' WHERE IDAB = 2");
        EXPECT_EQ(Rows(theirs, "SELECT NUME FROM Abonat WHERE IDAB = 2"), "ANA MARIA;");
        t.commit();
    }
    EXPECT_EQ(Rows(theirs, "SELECT NUME FROM Abonat WHERE IDAB = 2"), "IN LUCRU;");
}

TEST_F(DatabaseTest, UserTextIsStoredAsTyped) {
    Database db(dir.path());
    const std::string tricky = "O'Brien\"; DROP TABLE Abonat; --";
    db.exec("INSERT INTO Abonat VALUES (?, ?)", {9, tricky});
    EXPECT_EQ(Rows(db, "SELECT NUME FROM Abonat WHERE IDAB = 9"), tricky + ";");
}

TEST_F(DatabaseTest, AddColumnsKeepsRowsAndReattaches) {
    Database db(dir.path());
    db.addColumns("Abonat", {{"NRCON", 'C', 16, 0}, {"DATACON", 'N', 6, 0}});
    db.exec("UPDATE Abonat SET DATACON = 0");
    // NRCON was not filled and reads as empty text, seen as nothing between the bars; a NULL would
    // print as the word NULL.
    EXPECT_EQ(Rows(db, "SELECT IDAB, NUME, NRCON, DATACON FROM Abonat ORDER BY 1"),
              "1|POP ION||0;2|ANA||0;3|ZOE||0;");
}

TEST_F(DatabaseTest, UpdatesLeaveUntouchedFieldsByteForByte) {
    // A numeric field another program filled with something we cannot read must survive an
    // update of another column of the same row.
    Database db(dir.path());
    db.exec("UPDATE Debite SET RATA = NULL WHERE IDDEB = 14");
    std::string bytes = ReadFile(dir / "Debite.dbf");
    const std::size_t header = LoadUint16(bytes.data() + 8);
    const std::size_t length = LoadUint16(bytes.data() + 10);
    // Record 4 is the row with IDDEB 14. The field starts 81 bytes into it, after the deletion
    // flag, IDDEB, IDAB and DENUM.
    const std::size_t rata = header + 4 * length + 1 + 10 + 10 + 60;
    // Ten bytes replace ten, so nothing behind them moves. The decimal comma makes the number
    // unreadable.
    bytes.replace(rata, 10, "  12,50   ");
    test::WriteFile(dir / "Debite.dbf", bytes);
    db.exec("UPDATE Debite SET SOLD = 0.5 WHERE IDDEB = 14");
    EXPECT_EQ(ReadFile(dir / "Debite.dbf").substr(rata, 10), "  12,50   ");
    // Since the field reads NULL, an update that rebuilt the row from its read values would have
    // written blanks over it.
    EXPECT_EQ(Rows(db, "SELECT RATA, SOLD FROM Debite WHERE IDDEB = 14"), "NULL|0.5;");
}

TEST_F(DatabaseTest, ErrorsNameTheProblem) {
    Database db(dir.path());
    try {
        db.exec("INSERT INTO Debite (IDDEB, DATAL) VALUES (1, '31.01.2024')");
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("DATAL"), std::string::npos) << e.what();
    }
    EXPECT_THROW(db.exec("SELECT * FROM Nowhere"), StoreError);
    // SQLite itself would take an unbound parameter as NULL; here too few values are an error.
    EXPECT_THROW(db.exec("SELECT ?", {}), StoreError);
}

// SQLite lets go of every table of a connection when a CREATE VIRTUAL TABLE fails: a table that
// cannot be attached or made must not cost the connection the tables it has.
TEST_F(DatabaseTest, AFailedAttachOrCreateLeavesTheOtherTablesAttached) {
    test::WriteFile(dir / "Text.dbf", "not a table");
    const struct Case {
        const char* what;
        std::function<void(Database&)> fail;
        std::string file;
    } cases[] = {
        {"a file that is no table", [&](Database& db) { db.attach("Text", dir / "Text.dbf"); },
         "Text.dbf: truncated header"},
        {"a file that cannot be made",
         [&](Database& db) { db.createTable("Lista", kAbonat, dir / "Nowhere" / "Lista.dbf"); },
         "Lista.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database db(dir.path());
        std::string error;
        try {
            c.fail(db);
        } catch (const StoreError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        for (const char* table : {"Abonat", "Debite"}) {
            SCOPED_TRACE(table);
            EXPECT_TRUE(db.hasTable(table));
            EXPECT_NO_THROW(db.columnNames(table));
        }
        EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM Abonat"), "3;");
        // Both cases share the folder; setting the same name twice leaves the second run with the
        // same result.
        db.exec("UPDATE Abonat SET NUME = 'POP IOANA' WHERE IDAB = 1");
        Database other(dir.path());
        EXPECT_EQ(Rows(other, "SELECT NUME FROM Abonat WHERE IDAB = 1"), "POP IOANA;");
    }
}

TEST_F(DatabaseTest, ATableCreatedInsideATransactionTakesPartInIt) {
    Database db(dir.path());
    {
        Transaction t(db);
        db.createTable("Lista", kAbonat);
        db.exec("INSERT INTO Lista VALUES (1, 'A')");
        db.exec("INSERT INTO Abonat VALUES (9, 'B')");
        t.commit();
    }
    {
        Transaction t(db);
        db.exec("INSERT INTO Lista VALUES (2, 'C')");
    }
    {
        Transaction t(db);
        db.exec("INSERT INTO Lista VALUES (3, 'D')");
        // Unlike a failed statement, the refused detach leaves the transaction running, so the
        // commit below still stores row 3.
        EXPECT_THROW(db.detach("Lista"), StoreError) << "its pending row would be lost";
        t.commit();
    }
    Database other(dir.path());
    EXPECT_EQ(test::Rows(other, "SELECT IDAB FROM Lista"), "1;3;");
    EXPECT_EQ(test::Rows(other, "SELECT COUNT(*) FROM Abonat WHERE IDAB = 9"), "1;");
}

} // namespace
} // namespace brendok
