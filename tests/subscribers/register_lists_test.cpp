#include "store/calendar.h"
#include "store/schema.h"
#include "subscribers/register_lists.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

const int kToday = DayNumber(2024, 3, 15);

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

SubscriberFilter Filter(void (*set)(SubscriberFilter&)) {
    SubscriberFilter f;
    set(f);
    return f;
}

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassesFilter(c.subscriber, c.filter, kToday), c.shown);
    }
}

TEST(RegisterSort, CalculatedColumnsOrderByTheirDates) {
    std::vector<Subscriber> rows = {Listed("C", 30, 5000), Listed("A", 10, 0),
                                    Listed("B", 20, 3000)};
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
    rows[0].datain = 99;
    EXPECT_TRUE(SortSubscribers(rows, "DATAINS"));
    EXPECT_EQ(names(), "BCA");
    EXPECT_TRUE(SortSubscribers(rows, "NUME"));
    EXPECT_EQ(names(), "ABC");
    EXPECT_FALSE(SortSubscribers(rows, "NOSUCH"));
    EXPECT_EQ(names(), "ABC");
}

TEST(RegisterDate, DashBelow1000) {
    EXPECT_EQ(RegisterDate(999), "-");
    EXPECT_EQ(RegisterDate(DayNumber(2024, 2, 29)), "29.02.2024");
}

class RegisterListsTest : public ::testing::Test {
protected:
    RegisterListsTest() : t(kToday) { CreateTables(t.ws()); }
    Database& db() { return t.ws().db(); }
    test::TestWorkspace t;
};

TEST_F(RegisterListsTest, DetailListsOfOneSubscriberInTheirOrder) {
    db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (2, 'ZOE'), (1, 'ANA'), (3, 'MIHAI')");
    db().exec("INSERT INTO AbOm (IDSERV, IDAB, DENUM, DATASTOP) VALUES (1, 1, 'Zeta', 0), "
              "(2, 1, 'Alfa', 45000), (3, 1, 'Beta', 0), (4, 2, 'Alfa', 0), (5, 1, 'Gama', NULL)");
    db().exec("INSERT INTO Debite (IDDEB, IDAB, DATADEB, DENUM, RATA, SOLD) VALUES "
              "(10, 1, 45100, 'paid', 10, 0), (11, 1, 45100, 'partly', 10, 4.5), "
              "(9, 1, 45200, 'open', 10, 10), (8, 1, 45100, 'first', 10, 10), "
              "(12, 2, 45000, 'other', 10, 10), (13, 1, 45300, 'advance', -5, -5)");
    db().exec("INSERT INTO Chitante (IDCHIT, IDAB, DOCDATA, DOCNR) VALUES (1, 1, 45000, 1), "
              "(3, 1, 45100, 3), (2, 1, 45100, 2), (4, 2, 45200, 4)");

    std::string names;
    for (const auto& s : ReadSubscribersByName(t.ws()))
        names += s.nume + ";";
    EXPECT_EQ(names, "ANA;MIHAI;ZOE;");

    std::string subscriptions;
    for (const auto& s : ReadSubscriptionsOf(t.ws(), RecordId(1)))
        subscriptions += s.denum + ";";
    EXPECT_EQ(subscriptions, "Beta;Gama;Zeta;Alfa;"); // active ones first, then by name

    std::string debits;
    for (const auto& d : ReadOpenDebitsOf(t.ws(), RecordId(1)))
        debits += d.iddeb.text() + "=" + d.sold.text() + ";";
    EXPECT_EQ(debits, "8=10;11=4.5;9=10;13=-5;"); // the paid one is left out

    std::string documents;
    for (const auto& d : ReadDocumentsOf(t.ws(), RecordId(1)))
        documents += d.idchit.text() + ";";
    EXPECT_EQ(documents, "3;2;1;");
    EXPECT_TRUE(ReadOpenDebitsOf(t.ws(), RecordId(-1)).empty());
}

} // namespace
} // namespace brendok
