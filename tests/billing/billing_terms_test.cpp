#include "billing/billing_terms.h"
#include "engine/database.h"
#include "store/charge_definition_row.h"
#include "store/schema.h"
#include "store/subscription_row.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brendok {
namespace {

// The terms as one comparable text; a blank PENAL shows as "blank", a blank IDCON as nothing.
std::string Text(const BillingTerms& t) {
    return t.charge.text() + "|" + t.name + "|" + t.amount.text() + "|" +
           std::to_string(t.billingDay) + "|" + std::to_string(t.periodMonths) + "|" +
           (t.penaltyPercent ? t.penaltyPercent->text() : "blank") + "|" + t.penaltyPer + "|" +
           std::to_string(t.penaltyDelay) + "|" + t.penaltyDelayUnit + "|" + t.penaltyCapped + "|" +
           std::to_string(t.startDay) + "|" + std::to_string(t.stopDay);
}

template <class ReadTerms>
std::vector<std::string> ReadAll(Database& db, const std::string& sql, ReadTerms readTerms) {
    Statement s = db.prepare(sql);
    std::vector<std::string> rows;
    while (s.step())
        rows.push_back(Text(readTerms(s)));
    return rows;
}

// A charge and the subscription given from it carry the same terms under the same names, and
// both row types read them alike; blank numbers read as 0, but a blank IDCON or PENAL stays blank.
TEST(BillingTerms, ChargesAndSubscriptionsReadAlike) {
    test::TestWorkspace t;
    CreateTables(t.ws());
    Database& db = t.ws().db();
    const std::string columns = "IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, PENALPE, PENALDELA, "
                                "PENALDELAP, MAXSOLD, DATASTART, DATASTOP";
    const std::vector<SqlValue> full = {3,  "Salubrizare", "12.5", 20,    1, "2.5", "zi",
                                        15, "ziua",        "X",    45292, 0};
    for (const char* table : {"DefCont", "AbOm"}) {
        db.exec(std::string("INSERT INTO ") + table + " (" + columns +
                    ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                full);
        db.exec(std::string("INSERT INTO ") + table + " (DENUM) VALUES ('Gol')");
    }
    const std::vector<std::string> expected = {"3|Salubrizare|12.5|20|1|2.5|zi|15|ziua|X|45292|0",
                                               "|Gol|0|0|0|blank||0|||0|0"};
    EXPECT_EQ(ReadAll(db, "SELECT " + ChargeDefinitionColumnList() + " FROM DefCont ORDER BY rowid",
                      [](const Statement& s) { return ReadChargeDefinitionRow(s).terms; }),
              expected);
    EXPECT_EQ(ReadAll(db,
                      "SELECT " + SubscriptionColumnList("o.") + " FROM AbOm o ORDER BY o.rowid",
                      [](const Statement& s) { return ReadSubscriptionRow(s).terms; }),
              expected);
}

} // namespace
} // namespace brendok
