/*
 * Runs three penalty operations on test workspaces and compares the rows they leave in Debite.
 * Expiry is called three times on one workspace with the clock moved forward between calls,
 * because its outcome depends on the date and on a setting stored by an earlier call. Settlement
 * is called once and checked through what it writes: new debits, restarted penalty dates, a charge
 * definition and an exported list. Redating is checked on two debits that differ only in their id
 * and charge.
 */
#include "billing/penalties_2023.h"
#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// Flattens the table into one "id|date|balance;" string per row, so one comparison also catches
// missing or extra debits. The cast makes a balance of 30.0 read as "30"; it would drop a
// fraction, so the amounts in this test stay whole.
std::string Debits(Database& db) {
    Statement s =
        db.prepare("SELECT IDDEB, DATADEB, CAST(SOLD AS INTEGER) FROM Debite ORDER BY IDDEB");
    std::string out;
    while (s.step())
        out += s.text(0) + "|" + s.text(1) + "|" + s.text(2) + ";";
    return out;
}

TEST(ExpirePenalties2023, RedatesUntil29NovemberAndRemovesTheUnpaidOnceAfter) {
    test::TestWorkspace t;
    CreateTables(t.ws());
    Database& db = t.ws().db();
    // Debit 1 unpaid, 2 partly paid (10 of 30), 3 paid, 4 of another charge.
    db.exec("INSERT INTO Debite (IDDEB, IDCON, DATADEB, RATA, SOLD) VALUES "
            "(1, 9, 45000, 30, 30), (2, 9, 45000, 30, 20), (3, 9, 45000, 30, 0), "
            "(4, 5, 45000, 30, 30)");
    const int nov29 = DayNumber(2024, 11, 29);
    t.clock().set({nov29, 0});
    // The count of 2 covers debits 1 and 2, which move to the clock's day. Debit 3 has nothing
    // left to pay and debit 4 belongs to charge 5, so both keep 45000.
    EXPECT_EQ(ExpirePenalties2023(t.ws(), RecordId(9)), 2);
    EXPECT_EQ(Debits(db), "1|" + std::to_string(nov29) + "|30;2|" + std::to_string(nov29) +
                              "|20;3|45000|0;4|45000|30;");
    // The flag is still blank on the last redating day; a flag set here would stop the next day's
    // removal.
    EXPECT_EQ(ReadDataSetting(t.ws(), "CONST", "FaraPen2023"), "");

    t.clock().set({nov29 + 1, 0});
    // Only debit 1 goes, since its SOLD still equals its RATA (30 of 30). Debit 2 has 20 of 30
    // left, so it survives, and it keeps the date of the 29th because this run no longer redates.
    EXPECT_EQ(ExpirePenalties2023(t.ws(), RecordId(9)), 1);
    EXPECT_EQ(ReadDataSetting(t.ws(), "CONST", "FaraPen2023"), "X");
    EXPECT_EQ(Debits(db), "2|" + std::to_string(nov29) + "|20;3|45000|0;4|45000|30;");

    // Debit 5 is wholly unpaid and of the same charge, so it would be removed if the stored "X"
    // did not end the work early.
    db.exec("INSERT INTO Debite (IDDEB, IDCON, DATADEB, RATA, SOLD) VALUES (5, 9, 45000, 8, 8)");
    t.clock().set({nov29 + 2, 0});
    EXPECT_EQ(ExpirePenalties2023(t.ws(), RecordId(9)), 0);
    EXPECT_EQ(db.prepare("SELECT COUNT(*) FROM Debite WHERE IDDEB = 5").step(), true);
    EXPECT_NE(Debits(db).find("5|45000|8;"), std::string::npos) << "later starts do nothing";
}

TEST(SettlePenalties2023, FreezesNaturalPersonsOldPenaltiesIntoOneDebitEach) {
    test::TestWorkspace t(DayNumber(2024, 2, 10));
    CreateTables(t.ws());
    Database& db = t.ws().db();
    db.exec("INSERT INTO Abonat (IDAB, TIPPF, NUME) VALUES (1, 'F', 'ION'), (2, 'J', 'SRL'), "
            "(3, 'F', 'ANA'), (4, 'F', 'DAN')");
    const int dec1 = DayNumber(2023, 12, 1);
    // ION: 100 lei at 1 % a day from 1.12.2023: 31 days to 31.12 -> 31 lei; a 2024 debit too.
    // SRL: a legal person, nothing. ANA: 0.32 lei, nothing. DAN: 2 days on 50 lei, 1 leu.
    db.exec("INSERT INTO Debite (IDDEB, IDAB, IDCON, DATADEB, SOLD, RATA, PENAL, PENALPE, "
            "PENALDATA, MAXSOLD) VALUES "
            "(1, 1, 5, ?, 100, 100, 1, 'zi', ?, '-'), (2, 1, 5, ?, 50, 50, 1, 'zi', ?, '-'), "
            "(3, 2, 5, ?, 100, 100, 1, 'zi', ?, '-'), (4, 3, 5, ?, 1, 1, 1, 'zi', ?, '-'), "
            "(5, 4, 5, ?, 50, 50, 1, 'zi', ?, '-')",
            {dec1, dec1 - 1, DayNumber(2024, 1, 5), DayNumber(2024, 1, 5), dec1, dec1 - 1, dec1,
             dec1 - 1, DayNumber(2023, 12, 30), DayNumber(2023, 12, 30)});
    // The raw counter value 60000 hands out id 6 next, just past the five debits inserted above,
    // which lets the query below pick out the new ones with IDDEB >= 6.
    SetCounter(t.ws(), "IDDEB", 60000);
    std::filesystem::create_directories(t.paths().tempFolder);
    const auto result = SettlePenalties2023(t.ws(), t.paths().tempFolder / "Pen20.dbf");
    // ION's 32 lei are 1 % of 100 over 32 days, counting both 30.11.2023, the stored PENALDATA,
    // and 31.12.2023. DAN's are 1 % of 50 over 2 days, which makes 1.
    EXPECT_EQ(result.settlementDebits, 2);
    EXPECT_EQ(test::Rows(db, "SELECT IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, "
                             "CAST(RATA AS TEXT), CAST(SOLD AS TEXT), PENAL FROM Debite WHERE "
                             "IDDEB >= 6 ORDER BY IDDEB"),
              "6|-1|1|" + result.idcon.text() + "|" + std::to_string(DayNumber(2024, 2, 10)) +
                  "|202401|Penalitati 2023|32.0|32.0|0.0;"
                  "7|-1|4|" +
                  result.idcon.text() + "|" + std::to_string(DayNumber(2024, 2, 10)) +
                  "|202401|Penalitati 2023|1.0|1.0|0.0;");
    // The clock restarts for subscribers who got a settlement debit, on their 2023 debits only.
    EXPECT_EQ(test::Rows(db, "SELECT IDDEB, PENALDATA FROM Debite WHERE IDDEB <= 5 ORDER BY 1"),
              "1|" + std::to_string(DayNumber(2024, 1, 1)) + ";2|" +
                  std::to_string(DayNumber(2024, 1, 5)) + ";3|" + std::to_string(dec1 - 1) + ";4|" +
                  std::to_string(dec1 - 1) + ";5|" + std::to_string(DayNumber(2024, 1, 1)) + ";");
    // The settlement debits need a charge to point to, so one is created as fixed-price and with
    // PERLUNI 0; its id is the result.idcon compared above.
    EXPECT_EQ(test::Rows(db, "SELECT DENUM, PRETFIX, PERLUNI FROM DefCont"),
              "Penalitati 2023|X|0;");
    Database list;
    list.attach("L", result.list);
    EXPECT_EQ(test::Rows(list, "SELECT NUME, IDAB, PEN2023 FROM L ORDER BY IDAB"),
              "ION|1|32.0;DAN|4|1.0;");
}

TEST(RedatePenalties, MovesThePenaltyStartOneMonthAfterTheDueDay) {
    test::TestWorkspace t;
    CreateTables(t.ws());
    t.ws().db().exec("INSERT INTO Debite (IDDEB, IDCON, DATADEB, PENALDATA, PENALPE) VALUES "
                     "(1, 5, ?, 0, 'zi'), (2, -1, ?, 0, 'zi')",
                     {DayNumber(2024, 1, 31), DayNumber(2024, 1, 31)});
    // Debit 2 has IDCON -1 and is left alone. For debit 1, a month after 31 January falls on 29
    // February, the last day of the shorter month, and its unit changes from "zi" to "luna".
    EXPECT_EQ(RedatePenalties(t.ws()), 1);
    EXPECT_EQ(test::Rows(t.ws().db(), "SELECT IDDEB, PENALDATA, PENALPE FROM Debite ORDER BY 1"),
              "1|" + std::to_string(DayNumber(2024, 2, 29)) + "|luna;2|0|zi;");
}

} // namespace
} // namespace brendok
