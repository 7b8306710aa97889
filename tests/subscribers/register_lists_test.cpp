/*
 * Checks how the subscriber register filters, sorts and prints its rows, and which rows and order
 * the detail lists read from the database. The filter and sort tests work on subscribers built in
 * memory by small helpers, with no database. The detail list tests share a fixture that creates
 * the tables first; each test then inserts its own rows and joins what it reads back into one
 * string, so a single comparison covers both content and order. One fixed day serves as today
 * throughout, so the results do not depend on the clock.
 */
#include "store/calendar.h"
#include "store/schema.h"
#include "subscribers/register_lists.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// The cases use this day and its neighbours to probe the edge of being active, so it has to be the
// same value that PassesFilter receives.
const int kToday = DayNumber(2024, 3, 15);

// Street and number are the same for every row, so the street and number cases can match against
// known values. A day of 0 means that the date is not set.
Subscriber Listed(const char* nume, int datain, int dataout, const char* loc = "SAT",
                  const char* tippf = "F") {
    Subscriber s;
    s.nume = nume;
    s.datain = datain;
    s.dataout = dataout;
    s.loc = loc;
    s.strada = "PRINCIPALA";
    s.nr = "12A";
    s.tippf = tippf;
    return s;
}

// Takes its own copy, so it can wrap a Listed() call inside the case table.
Subscriber OnStreet(Subscriber s, const char* strada) {
    s.strada = strada;
    return s;
}

// Lets a table row set one criterion in a single expression. A plain function pointer is enough
// because the lambdas capture nothing. Criteria that the lambda leaves alone keep their defaults,
// which let every subscriber through, as the first case shows.
SubscriberFilter Filter(void (*set)(SubscriberFilter&)) {
    SubscriberFilter f;
    set(f);
    return f;
}

// The name prefix may start at the beginning of the name or of a later word, also after a hyphen,
// but not inside a word. Locality, street and number must match whole: "12" does not find "12A".
// An active subscriber has an entry date and either no leaving day or one not before today, so
// leaving on kToday still passes and kToday - 1 does not. The two encodings of ș and ț count as
// equal, but a plain S or T does not match them.
TEST(RegisterFilter, EachCriterion) {
    const int in = DayNumber(2020, 1, 1);
    using F = SubscriberFilter;
    const struct {
        const char* name;
        Subscriber subscriber;
        SubscriberFilter filter;
        bool shown;
    } cases[] = {
        {"no criterion", Listed("POP ION", 0, 0), {}, true},
        {"name prefix", Listed("POP ION", in, 0), Filter([](F& f) { f.namePrefix = "PO"; }), true},
        {"whole name", Listed("POP ION", in, 0), Filter([](F& f) { f.namePrefix = "POP ION"; }),
         true},
        {"other prefix", Listed("POP ION", in, 0), Filter([](F& f) { f.namePrefix = "OP"; }),
         false},
        {"longer than the name", Listed("POP", in, 0), Filter([](F& f) { f.namePrefix = "POPA"; }),
         false},
        {"a later word", Listed("SAVIN ŞTEFAN", in, 0),
         Filter([](F& f) { f.namePrefix = std::string("ȘTEF"); }), true},
        {"inside a later word", Listed("POP ION", in, 0), Filter([](F& f) { f.namePrefix = "ON"; }),
         false},
        {"after a hyphen", Listed("POP-ION VASILE", in, 0),
         Filter([](F& f) { f.namePrefix = "ION V"; }), true},
        {"active: never left", Listed("A", in, 0), Filter([](F& f) { f.activeOnly = true; }), true},
        {"active: leaves later", Listed("A", in, kToday + 1),
         Filter([](F& f) { f.activeOnly = true; }), true},
        {"active: leaves today", Listed("A", in, kToday), Filter([](F& f) { f.activeOnly = true; }),
         true},
        {"active: left yesterday", Listed("A", in, kToday - 1),
         Filter([](F& f) { f.activeOnly = true; }), false},
        {"active: no entry date", Listed("A", 0, 0), Filter([](F& f) { f.activeOnly = true; }),
         false},
        {"locality", Listed("A", in, 0, "SAT"), Filter([](F& f) { f.locality = "SAT"; }), true},
        {"other locality", Listed("A", in, 0, "SAT"), Filter([](F& f) { f.locality = "ORAS"; }),
         false},
        {"street", Listed("A", in, 0), Filter([](F& f) { f.street = "PRINCIPALA"; }), true},
        {"other street", Listed("A", in, 0), Filter([](F& f) { f.street = "MICA"; }), false},
        {"number", Listed("A", in, 0), Filter([](F& f) { f.number = "12A"; }), true},
        {"number is not a prefix", Listed("A", in, 0), Filter([](F& f) { f.number = "12"; }),
         false},
        {"person type", Listed("A", in, 0, "SAT", "J"), Filter([](F& f) { f.personType = 'J'; }),
         true},
        {"other person type", Listed("A", in, 0, "SAT", "F"),
         Filter([](F& f) { f.personType = 'J'; }), false},
        {"blank person type", Listed("A", in, 0, "SAT", ""),
         Filter([](F& f) { f.personType = 'F'; }), false},
        {"all at once", Listed("POP", in, 0, "SAT", "F"),
         Filter([](F& f) { f = {"PO", true, "SAT", "PRINCIPALA", "12A", 'F'}; }), true},
        // Typed on a Romanian keyboard (ș ț), stored by code page 1250 (ş ţ).
        {"name prefix typed with comma below", Listed("ŞERBAN ION", in, 0),
         Filter([](F& f) { f.namePrefix = std::string("ȘERBAN"); }), true},
        {"name prefix in the stored form", Listed("ŞERBAN ION", in, 0),
         Filter([](F& f) { f.namePrefix = "ŞERBAN"; }), true},
        {"name prefix without the letter", Listed("ŞERBAN ION", in, 0),
         Filter([](F& f) { f.namePrefix = "SERBAN"; }), false},
        {"locality typed with comma below", Listed("A", in, 0, "TÂRGU NEAMŢ"),
         Filter([](F& f) { f.locality = std::string("TÂRGU NEAMȚ"); }), true},
        {"locality, other letter", Listed("A", in, 0, "TÂRGU NEAMŢ"),
         Filter([](F& f) { f.locality = "TÂRGU NEAMT"; }), false},
        {"street typed with comma below", OnStreet(Listed("A", in, 0), "ŞTEFAN CEL MARE"),
         Filter([](F& f) { f.street = std::string("ȘTEFAN CEL MARE"); }), true},
    };
    for (const auto& c : cases) {
        // Adds the case name to a failure message, since the rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassesFilter(c.subscriber, c.filter, kToday), c.shown);
    }
}

// The kind of match matters as well as its presence. A name that starts with the text is Start, a
// hit at any later word is LaterWord however often it occurs, and text inside a word, as in
// AŞTEFANEI, is None. Two blanks in a row do not hide the word after them.
TEST(RegisterFilter, NamesBeginningWithTheTextComeBeforeALaterWord) {
    const struct {
        const char* name;
        const char* prefix;
        NameMatch match;
    } cases[] = {
        {"ŞTEFAN LIVIU", "ŞTEFAN", NameMatch::Start},
        {"SAVIN ŞTEFAN", "ŞTEFAN", NameMatch::LaterWord},
        {"SAVIN ŞTEFAN ŞTEFAN", "ŞTEFAN", NameMatch::LaterWord},
        {"ŞTEFANESCU ION", "ŞTEFAN", NameMatch::Start},
        {"AŞTEFANEI ION", "ŞTEFAN", NameMatch::None},
        {"POP  ION", "ION", NameMatch::LaterWord},
        {"", "A", NameMatch::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchName(c.name, c.prefix), c.match) << c.name << " / " << c.prefix;
}

// INACTIV sorts by leaving day, 0 for A, 3000 for B and 5000 for C, so a subscriber who has not
// left comes first.
TEST(RegisterSort, CalculatedColumnsOrderByTheirDates) {
    std::vector<Subscriber> rows = {Listed("C", 30, 5000), Listed("A", 10, 0),
                                    Listed("B", 20, 3000)};
    // Captures rows by reference, so each call reads the order left by the latest sort.
    auto names = [&] {
        std::string s;
        for (const auto& r : rows)
            s += r.nume;
        return s;
    };
    EXPECT_TRUE(SortSubscribers(rows, "INACTIV")); // "Oprit" orders by the leaving date
    EXPECT_EQ(names(), "ABC");
    EXPECT_TRUE(SortSubscribers(rows, "DATAINS"));
    EXPECT_EQ(names(), "ABC");
    // The first row is A by now. Its entry day rises from 10 to 99, past B at 20 and C at 30,
    // which gives BCA.
    rows[0].datain = 99;
    EXPECT_TRUE(SortSubscribers(rows, "DATAINS"));
    EXPECT_EQ(names(), "BCA");
    EXPECT_TRUE(SortSubscribers(rows, "NUME"));
    EXPECT_EQ(names(), "ABC");
    // An unknown column is reported by false and leaves the rows as they were.
    EXPECT_FALSE(SortSubscribers(rows, "NOSUCH"));
    EXPECT_EQ(names(), "ABC");
}

// The id is printed beside the name because equal names could not otherwise show whether their
// order was kept.
std::string NamesOf(const std::vector<Subscriber>& rows) {
    std::string names;
    for (const Subscriber& r : rows)
        names += r.nume + "/" + r.idab.text() + ";";
    return names;
}

// Letters with marks rank as letters of their own, after the plain one: ANA comes before ĂLEXE and
// TUDOR before ȚIGANU, although dropping the marks would reverse both pairs.
TEST(RegisterSort, TextColumnsFollowTheRomanianAlphabet) {
    std::vector<Subscriber> rows;
    int idab = 0;
    for (const char* name : {"ZAMFIR", "ŞERBAN", "SAVA", "ȚIGANU", "ÎONESCU", "ȘERBAN", "TUDOR",
                             "ION", "ÂRDELEAN", "ĂLEXE", "ANA", "ŞERBAN"}) {
        // The name is stored as the locality too, so both columns must give the same expected
        // order.
        rows.push_back(Listed(name, 0, 0, name));
        rows.back().idab = RecordId(++idab);
    }
    // Both spellings of ŞERBAN rank the same and keep their order.
    const std::string expected = "ANA/11;ĂLEXE/10;ÂRDELEAN/9;ION/8;ÎONESCU/5;SAVA/3;ŞERBAN/2;"
                                 "ȘERBAN/6;ŞERBAN/12;TUDOR/7;ȚIGANU/4;ZAMFIR/1;";
    EXPECT_TRUE(SortSubscribers(rows, "NUME"));
    EXPECT_EQ(NamesOf(rows), expected);
    // Sorting by id restores the input order, so the LOC sort below cannot pass merely because the
    // rows were already in place.
    EXPECT_TRUE(SortSubscribers(rows, "IDAB"));
    EXPECT_EQ(rows.front().nume, "ZAMFIR");
    EXPECT_TRUE(SortSubscribers(rows, "LOC"));
    EXPECT_EQ(NamesOf(rows), expected);
}

// Day numbers under 1000 print as a dash, which covers the 0 of an unset date; 999 is the last of
// them.
TEST(RegisterDate, DashBelow1000) {
    EXPECT_EQ(RegisterDate(999), "-");
    EXPECT_EQ(RegisterDate(DayNumber(2024, 2, 29)), "29.02.2024");
}

// GoogleTest builds a new fixture object for each test, so the constructor creates the tables
// again before every test body.
class RegisterListsTest : public ::testing::Test {
protected:
    RegisterListsTest() : t(kToday) { CreateTables(t.ws()); }
    Database& db() { return t.ws().db(); }
    test::TestWorkspace t;
};

TEST_F(RegisterListsTest, DetailListsOfOneSubscriberInTheirOrder) {
    db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'ZOE'), (1, 'ANA'), (3, 'MIHAI')");
    // Both 0 and NULL in DATASTOP count as not stopped. Alfa would be first by name but has a stop
    // day, so it goes last. Row 4 belongs to another subscriber and must not appear.
    db().exec("INSERT INTO AbOm (IDSERV, IDAB, DENUM, DATASTOP) VALUES (1, 1, 'Zeta', 0), "
              "(2, 1, 'Alfa', 45000), (3, 1, 'Beta', 0), (4, 2, 'Alfa', 0), (5, 1, 'Gama', NULL)");
    // Only a balance of exactly zero drops a debit, so the advance of -5 stays. The order is by
    // date: 8 and 11 share day 45100, and 8 comes first although it was inserted later; 9 and 13
    // follow.
    db().exec("INSERT INTO Debite (IDDEB, IDAB, DATADEB, DENUM, RATA, SOLD) VALUES "
              "(10, 1, 45100, 'paid', 10, 0), (11, 1, 45100, 'partly', 10, 4.5), "
              "(9, 1, 45200, 'open', 10, 10), (8, 1, 45100, 'first', 10, 10), "
              "(12, 2, 45000, 'other', 10, 10), (13, 1, 45300, 'advance', -5, -5)");
    // Documents run the other way, newest first: 3 and 2 share day 45100 and the higher one leads,
    // then 1 from day 45000.
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB, DOCDATA, DOCNR) VALUES (1, 1, 45000, 1), "
              "(3, 1, 45100, 3), (2, 1, 45100, 2), (4, 2, 45200, 4)");

    std::string names;
    for (const auto& s : ReadSubscribersByName(t.ws()))
        names += s.nume + ";";
    EXPECT_EQ(names, "ANA;MIHAI;ZOE;");

    std::string subscriptions;
    for (const auto& s : ReadSubscriptionsOf(t.ws(), RecordId(1)))
        subscriptions += s.name + ";";
    EXPECT_EQ(subscriptions, "Beta;Gama;Zeta;Alfa;"); // active ones first, then by name

    std::string debits;
    for (const auto& d : ReadOpenDebitsOf(t.ws(), RecordId(1)))
        debits += d.id.text() + "=" + d.balance.text() + ";";
    EXPECT_EQ(debits, "8=10;11=4.5;9=10;13=-5;"); // the paid one is left out

    std::string documents;
    for (const auto& d : ReadDocumentsOf(t.ws(), RecordId(1)))
        documents += d.id.text() + ";";
    EXPECT_EQ(documents, "3;2;1;");
    // An id that no row carries gives an empty list.
    EXPECT_TRUE(ReadOpenDebitsOf(t.ws(), RecordId(-1)).empty());
}

// The lists read from the database must follow the same alphabet as the in-memory sort. Comparing
// UTF-8 bytes would put ŞERBAN after ZOE, and dropping the marks would put Ţarc before Taxă. The
// stopped Alfa still comes last, since the alphabet only decides within the active and the stopped
// group.
TEST_F(RegisterListsTest, SubscribersAndSubscriptionsInTheRomanianAlphabet) {
    db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (1, 'ŢEPEŞ'), (2, 'ZOE'), (3, 'ÎONESCU'), "
              "(4, 'ĂLEXE'), (5, 'ION'), (6, 'TUDOR'), (7, 'ANA'), (8, 'ŞERBAN'), (9, 'SAVA')");
    db().exec("INSERT INTO AbOm (IDSERV, IDAB, DENUM, DATASTOP) VALUES (1, 1, 'Zeta', 0), "
              "(2, 1, 'Ţarc', 0), (3, 1, 'Taxă', 0), (4, 1, 'Şcoală', 0), (5, 1, 'Alfa', 45000)");

    std::string names;
    for (const auto& s : ReadSubscribersByName(t.ws()))
        names += s.nume + ";";
    EXPECT_EQ(names, "ANA;ĂLEXE;ION;ÎONESCU;SAVA;ŞERBAN;TUDOR;ŢEPEŞ;ZOE;");

    std::string subscriptions;
    for (const auto& s : ReadSubscriptionsOf(t.ws(), RecordId(1)))
        subscriptions += s.name + ";";
    EXPECT_EQ(subscriptions, "Şcoală;Taxă;Ţarc;Zeta;Alfa;");
}

} // namespace
} // namespace brendok
