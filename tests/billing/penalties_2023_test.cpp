#include "billing/penalties_2023.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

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
    EXPECT_EQ(ExpirePenalties2023(t.ws(), "9"), 2);
    EXPECT_EQ(Debits(db), "1|" + std::to_string(nov29) + "|30;2|" + std::to_string(nov29) +
                              "|20;3|45000|0;4|45000|30;");
    EXPECT_EQ(ReadDataSetting(t.ws(), "CONST", "FaraPen2023"), "");

    t.clock().set({nov29 + 1, 0});
    EXPECT_EQ(ExpirePenalties2023(t.ws(), "9"), 1);
    EXPECT_EQ(ReadDataSetting(t.ws(), "CONST", "FaraPen2023"), "X");
    EXPECT_EQ(Debits(db), "2|" + std::to_string(nov29) + "|20;3|45000|0;4|45000|30;");

    db.exec("INSERT INTO Debite (IDDEB, IDCON, DATADEB, RATA, SOLD) VALUES (5, 9, 45000, 8, 8)");
    t.clock().set({nov29 + 2, 0});
    EXPECT_EQ(ExpirePenalties2023(t.ws(), "9"), 0);
    EXPECT_EQ(db.prepare("SELECT COUNT(*) FROM Debite WHERE IDDEB = 5").step(), true);
    EXPECT_NE(Debits(db).find("5|45000|8;"), std::string::npos) << "later starts do nothing";
}

} // namespace
} // namespace brendok
