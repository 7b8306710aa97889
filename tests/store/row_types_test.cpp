// Each table's row type against a real .dbf table: what its INSERT writes, its reader gives
// back, field for field, with the extremes the columns allow and with every value left empty.
#include "engine/database.h"
#include "store/act_row.h"
#include "store/archived_balance_row.h"
#include "store/calendar.h"
#include "store/charge_definition_row.h"
#include "store/debit_row.h"
#include "store/document_line_row.h"
#include "store/document_row.h"
#include "store/log_row.h"
#include "store/schema.h"
#include "store/subscriber_row.h"
#include "store/subscription_row.h"
#include "support/test_workspace.h"

#include <functional>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::TestWorkspace;

// Writes one row through the type's INSERT and reads it back through its column list and
// reader.
template <class Row, class Read>
Row WrittenAndRead(Database& db, const std::string& table, const std::string& insert,
                   const std::vector<SqlValue>& values, const std::string& columns, Read read) {
    // Emptying the table first leaves the row about to be written as the only one, which the
    // closing check for a second row relies on. It also lets cases use the same table in turn.
    db.exec("DELETE FROM " + table);
    // Values are bound by position, so the order in the type's INSERT and in its value list must
    // agree. Two columns swapped in one of them would come back in the wrong fields.
    db.exec(insert, values);
    Statement s = db.prepare("SELECT " + columns + " FROM " + table);
    // EXPECT is used because the fatal ASSERT macros contain a bare return and compile only in
    // functions returning void.
    EXPECT_TRUE(s.step());
    // The row is read before the next step, since stepping moves the statement off it.
    Row back = read(s);
    EXPECT_FALSE(s.step());
    return back;
}

// The initialisers go by member order, so a member added or moved in DebitRow must be matched
// here. Identifiers, dates and amounts each differ from their neighbours of the same type, so two
// swapped columns cannot compare equal. The first identifier has ten digits, beyond 32 bits, and
// the amounts run from -0.01 to 9999999.99.
DebitRow FullDebit() {
    return {RecordId(9999999999),
            RecordId(-1),
            RecordId(42),
            RecordId(7),
            DayNumber(2024, 2, 29),
            202402,
            "SALUBRIZARE Ţ Ă Î - Februarie 2024",
            Money::FromCents(999999999),
            Money::FromCents(-1),
            Money::FromCents(50),
            "luna",
            DayNumber(2024, 3, 29),
            "X"};
}

// The text values all differ, so a mix-up between neighbouring text columns shows. The accented
// letters are the cedilla forms, which code page 1250 holds; comma-below letters would come back
// as cedillas and fail the comparison.
DocumentRow FullDocument() {
    return {RecordId(123),
            RecordId(-1),
            "X",
            "CHITANTA",
            "BRD",
            "1234567890",
            DayNumber(2023, 12, 31),
            "POPESCU ŞTEFAN",
            "1234567890123",
            "R12",
            "MIHAI VITEAZU",
            "12 BIS",
            "IONESCU ANA",
            "abonament 2024",
            Money::FromCents(123456789),
            Money::FromCents(-5)};
}

// The 200 letters must come back uncut, with the text after them still in its own field. Two of
// the dates are only a day apart, so a reader that is off by one day or takes the wrong date
// column is caught.
SubscriberRow FullSubscriber() {
    return {RecordId(5),
            "F",
            "POPESCU ŞTEFAN",
            "R12",
            "1234567890123",
            "TÂRGU NEAMŢ",
            "MIHAI VITEAZU",
            "12",
            DayNumber(2020, 1, 1),
            DayNumber(2030, 12, 31),
            DayNumber(2024, 6, 30),
            12,
            "C-7/2020",
            DayNumber(2020, 1, 2),
            std::string(200, 'a'),
            "rest"};
}

// The amounts are 1000.01, 0.01 and 1000.02, the third being the sum of the other two. They differ
// by single cents, so a loss of decimals on the way through the table would show.
ActRow FullAct() {
    return {RecordId(3),
            RecordId(5),
            "SOMATIE",
            "17/2024",
            DayNumber(2024, 3, 15),
            "POPESCU ŞTEFAN",
            "TÂRGU NEAMŢ",
            "MIHAI VITEAZU",
            "12",
            "R12",
            "1234567890123",
            "C-7/2020",
            DayNumber(2020, 1, 2),
            Money::FromCents(100001),
            Money::FromCents(1),
            Money::FromCents(100002)};
}

// Used for both AbOm and DefCont, whose row types each embed a ChargeTerms. A member added to it
// therefore has to travel through the INSERT, value list, column list and reader of both tables.
ChargeTerms FullTerms() {
    return {RecordId(11),
            "SALUBRIZARE ÎNTREŢINERE",
            Money::FromCents(999999999),
            28,
            12,
            Money::FromCents(250),
            "zi",
            15,
            "luna",
            "X",
            DayNumber(2024, 1, 1),
            DayNumber(2024, 12, 31)};
}

// Wrapping each check in a std::function lets one list hold cases whose row types differ, with the
// database as their only common argument.
struct RoundTripCase {
    const char* name;
    std::function<void(Database&)> check;
};

TEST(RowTypes, EachRowComesBackAsItsInsertWroteIt) {
    const RoundTripCase cases[] = {
        {"Debite, every field",
         [](Database& db) {
             const DebitRow row = FullDebit();
             // DebitRow is named explicitly because it appears only as the return type, from which
             // the compiler cannot deduce it. The reader is wrapped in a lambda because
             // ReadDebitRow also takes a starting column; its default is lost when the function is
             // passed as a pointer.
             EXPECT_EQ(WrittenAndRead<DebitRow>(db, "Debite", DebitInsertSql(), DebitValues(row),
                                                DebitColumnList(),
                                                [](const Statement& s) { return ReadDebitRow(s); }),
                       row);
         }},
        {"Debite, empty",
         [](Database& db) {
             // Blank identifiers and a blank penalty percent stay blank; numbers are 0.
             const DebitRow row;
             EXPECT_EQ(WrittenAndRead<DebitRow>(db, "Debite", DebitInsertSql(), DebitValues(row),
                                                DebitColumnList(),
                                                [](const Statement& s) { return ReadDebitRow(s); }),
                       row);
         }},
        {"Chitante, every field",
         [](Database& db) {
             const DocumentRow row = FullDocument();
             EXPECT_EQ(
                 WrittenAndRead<DocumentRow>(db, "Chitante", DocumentInsertSql(),
                                             DocumentValues(row), DocumentColumnList(),
                                             [](const Statement& s) { return ReadDocumentRow(s); }),
                 row);
         }},
        {"Chitante, empty",
         [](Database& db) {
             // A default row passes only if the reader turns blank columns back into exactly the
             // defaults of the type, so a changed default in DocumentRow has to be matched by its
             // reader.
             const DocumentRow row;
             EXPECT_EQ(
                 WrittenAndRead<DocumentRow>(db, "Chitante", DocumentInsertSql(),
                                             DocumentValues(row), DocumentColumnList(),
                                             [](const Statement& s) { return ReadDocumentRow(s); }),
                 row);
         }},
        {"DetChit",
         [](Database& db) {
             // Five identifiers stand side by side, one of them negative, so each has its own
             // value. The first amount, -123.45, checks that the sign and both decimals are kept.
             const DocumentLineRow row{RecordId(1),
                                       RecordId(2),
                                       RecordId(3),
                                       RecordId(-1),
                                       RecordId(5),
                                       "PLATA IN AVANS",
                                       Money::FromCents(-12345),
                                       Money::FromCents(1),
                                       Money::FromCents(999999999)};
             EXPECT_EQ(WrittenAndRead<DocumentLineRow>(
                           db, "DetChit", DocumentLineInsertSql(), DocumentLineValues(row),
                           DocumentLineColumnList(),
                           [](const Statement& s) { return ReadDocumentLineRow(s); }),
                       row);
         }},
        {"DebiteArh",
         [](Database& db) {
             // The second row covers an identifier of 0, which must not come back blank:
             // RecordId() and RecordId(0) are unequal, so the comparison would fail.
             for (const ArchivedBalanceRow& row :
                  {ArchivedBalanceRow{RecordId(1), RecordId(2), RecordId(3), Money::FromCents(-7)},
                   ArchivedBalanceRow{RecordId(1), RecordId(2), RecordId(0), Money()}}) {
                 const ArchivedBalanceRow back = WrittenAndRead<ArchivedBalanceRow>(
                     db, "DebiteArh", ArchivedBalanceInsertSql(), ArchivedBalanceValues(row),
                     ArchivedBalanceColumnList(), ReadArchivedBalanceRow);
                 EXPECT_EQ(back, row);
                 // The flag is checked on the row read back, so it also depends on the stored
                 // subscriber: it holds exactly when that is 0, and a blank would not count.
                 EXPECT_EQ(back.createdByCollection(), row.subscriber == RecordId(0));
             }
         }},
        {"Abonat, every field",
         [](Database& db) {
             const SubscriberRow row = FullSubscriber();
             EXPECT_EQ(WrittenAndRead<SubscriberRow>(
                           db, "Abonat", SubscriberInsertSql(), SubscriberValues(row),
                           SubscriberColumnList(),
                           [](const Statement& s) { return ReadSubscriberRow(s); }),
                       row);
         }},
        {"Abonat, empty",
         [](Database& db) {
             // DATACON left blank, as the register's import writes it, stays blank.
             const SubscriberRow row;
             EXPECT_EQ(WrittenAndRead<SubscriberRow>(
                           db, "Abonat", SubscriberInsertSql(), SubscriberValues(row),
                           SubscriberColumnList(),
                           [](const Statement& s) { return ReadSubscriberRow(s); }),
                       row);
         }},
        {"Urmarire, every field",
         [](Database& db) {
             const ActRow row = FullAct();
             EXPECT_EQ(WrittenAndRead<ActRow>(db, "Urmarire", ActInsertSql(), ActValues(row),
                                              ActColumnList(),
                                              [](const Statement& s) { return ReadActRow(s); }),
                       row);
         }},
        {"Urmarire, empty",
         [](Database& db) {
             // No date is a blank date field, and reads as day 0.
             const ActRow row;
             EXPECT_EQ(WrittenAndRead<ActRow>(db, "Urmarire", ActInsertSql(), ActValues(row),
                                              ActColumnList(),
                                              [](const Statement& s) { return ReadActRow(s); }),
                       row);
         }},
        {"AbOm, every field",
         [](Database& db) {
             // The two identifiers of the subscription, 4 and 5, differ from the 11 inside the
             // terms, so the charge's own identifier cannot be mistaken for either. The closing
             // 202412 is a year and month in one number.
             const SubscriptionRow row{RecordId(4), RecordId(5), FullTerms(), 202412};
             EXPECT_EQ(WrittenAndRead<SubscriptionRow>(
                           db, "AbOm", SubscriptionInsertSql(), SubscriptionValues(row),
                           SubscriptionColumnList(),
                           [](const Statement& s) { return ReadSubscriptionRow(s); }),
                       row);
         }},
        {"AbOm, empty",
         [](Database& db) {
             // A blank IDCON and a blank PENAL are copied blank from the charge.
             const SubscriptionRow row;
             EXPECT_EQ(WrittenAndRead<SubscriptionRow>(
                           db, "AbOm", SubscriptionInsertSql(), SubscriptionValues(row),
                           SubscriptionColumnList(),
                           [](const Statement& s) { return ReadSubscriptionRow(s); }),
                       row);
         }},
        {"DefCont, every field",
         [](Database& db) {
             // The two marks after the terms hold the same X, so this case would not notice them
             // being swapped; the numbers 1 and 99 after them would.
             const ChargeDefinitionRow row{FullTerms(), "X", "X", 1, 99};
             EXPECT_EQ(WrittenAndRead<ChargeDefinitionRow>(
                           db, "DefCont", ChargeDefinitionInsertSql(), ChargeDefinitionValues(row),
                           ChargeDefinitionColumnList(),
                           [](const Statement& s) { return ReadChargeDefinitionRow(s); }),
                       row);
         }},
        {"DefCont, empty",
         [](Database& db) {
             const ChargeDefinitionRow row;
             EXPECT_EQ(WrittenAndRead<ChargeDefinitionRow>(
                           db, "DefCont", ChargeDefinitionInsertSql(), ChargeDefinitionValues(row),
                           ChargeDefinitionColumnList(),
                           [](const Statement& s) { return ReadChargeDefinitionRow(s); }),
                       row);
         }},
        {"Log",
         [](Database& db) {
             // The full row and the default one go through the same check, each replacing the
             // last. The user holds a single backslash, written double in the source, which must
             // be stored as it is. ReadLogRow is passed directly, without a lambda.
             for (const LogRow& row : {LogRow{RecordId(1000), DayNumber(2024, 3, 15), "23:59:59",
                                              "Adaugare Abonat: POPESCU ŞTEFAN", "PC1\\ana"},
                                       LogRow{}}) {
                 EXPECT_EQ(WrittenAndRead<LogRow>(db, "Log", LogInsertSql(), LogValues(row),
                                                  LogColumnList(), ReadLogRow),
                           row);
             }
         }},
    };
    // One set of tables serves the whole list. That works because each check empties its table
    // before writing, so the order of the cases does not matter.
    TestWorkspace t;
    CreateTables(t.ws());
    for (const RoundTripCase& c : cases) {
        // The trace names the case; without it, a failure inside WrittenAndRead would point at
        // lines common to all of them.
        SCOPED_TRACE(c.name);
        c.check(t.ws().db());
    }
}

// Read from past the columns a query puts first, as the operations that also select rowid do.
TEST(RowTypes, AReaderStartsAtTheColumnItIsGiven) {
    TestWorkspace t;
    CreateTables(t.ws());
    Database& db = t.ws().db();
    const DebitRow row = FullDebit();
    InsertDebit(db, row);
    // DebitColumnList puts the given prefix on its columns so that they match the alias d. The
    // rowid and the constant occupy columns 0 and 1.
    Statement s = db.prepare("SELECT rowid, 'x', " + DebitColumnList("d.") + " FROM Debite d");
    ASSERT_TRUE(s.step());
    // The reader counts from the given index, so 2 is its first column; starting at 0 would take
    // the rowid for the first identifier and shift the remaining fields by two.
    EXPECT_EQ(ReadDebitRow(s, 2), row);
}

} // namespace
} // namespace brendok
