/*
 * Checks RecordId, an identifier that is either a whole number or blank, as it passes through text
 * and through a table. Blank is a state of its own, unequal to 0 and stored as NULL, and it must
 * survive being read and written back.
 */
#include "store/column_values.h"
#include "store/record_id.h"
#include "store/schema.h"
#include "support/sql_rows.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

TEST(RecordId, ParsesWholeNumbersAsTypedOrShown) {
    // A sign and surrounding blanks are accepted, but 5.0 is refused although its value is whole.
    // The last text has twenty digits and exceeds 64 bits.
    const struct {
        const char* text;
        std::optional<RecordId> id;
    } cases[] = {
        {"15", RecordId(15)},
        {" -1 ", RecordId(-1)},
        {"+7", RecordId(7)},
        {"0", RecordId(0)},
        {"9999999999", RecordId(9'999'999'999)},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"1.5", std::nullopt},
        {"5.0", std::nullopt},
        {"12a", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecordId::Parse(c.text), c.id);
    }
}

TEST(RecordId, BlankIsNeitherZeroNorShown) {
    EXPECT_TRUE(RecordId().isBlank());
    EXPECT_FALSE(RecordId(0).isBlank());
    EXPECT_NE(RecordId(), RecordId(0));
    // Blank also has a place in the order: it sorts before -1.
    EXPECT_LT(RecordId(), RecordId(-1));
    EXPECT_EQ(RecordId().text(), "");
    EXPECT_EQ(RecordId(-1).text(), "-1");
    EXPECT_EQ(RecordId(9'999'999'999).text(), "9999999999");
}

// A blank identifier read and written back stays blank; read where the caller means 0 by it,
// it is 0.
TEST(RecordId, ABlankIdentifierIsWrittenBackBlank) {
    test::TestWorkspace t;
    CreateTables(t.ws());
    Database& db = t.ws().db();
    db.exec("INSERT INTO Debite (IDDEB, IDCON) VALUES (?, ?)", {RecordId(1), RecordId()});
    Statement s = db.prepare("SELECT IDDEB, IDCON FROM Debite");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(IdAt(s, 0), RecordId(1));
    EXPECT_EQ(IdAt(s, 1), RecordId());
    EXPECT_EQ(IdOrZeroAt(s, 1), RecordId(0));
    // IdAt carries the blank into the second row; IdOrZeroAt would have stored 0 there, and the IS
    // NULL flag for row 2 would read 0.
    db.exec("INSERT INTO Debite (IDDEB, IDCON) VALUES (2, ?)", {IdAt(s, 1)});
    EXPECT_EQ(test::Rows(db, "SELECT IDDEB, IDCON IS NULL FROM Debite ORDER BY IDDEB"), "1|1;2|1;");
}

} // namespace
} // namespace brendok
