// The yearly balance against the register: a folder grown over three years through the real
// collection and cancellation operations, with every kind of document, penalties, advances and
// write-offs, must end each subscriber's chain of years where the register's debt stands.
#include "billing/penalties.h"
#include "collections/collection_documents.h"
#include "engine/database.h"
#include "reports/balance_figures.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace brendok {
namespace {

constexpr int kSubscribers = 8;

class BalanceFiguresTest : public ::testing::Test {
protected:
    BalanceFiguresTest() : t(DayNumber(2024, 1, 1)) {
        CreateTables(t.ws());
        SetCounter(t.ws(), "IDDEB", 1000 * 10000);
        for (int idab = 1; idab <= kSubscribers; ++idab)
            db().exec("INSERT INTO Abonat (IDAB, NUME, ROL, CNP, STRADA, NR) VALUES (?, ?, ?, "
                      "'1800101123456', 'MARE', '1')",
                      {idab, "ABONAT " + std::to_string(100 - idab), std::to_string(idab)});
    }
    Database& db() { return t.ws().db(); }

    void SetToday(int day) { t.clock().set(LocalTime{day, 9 * 3600}); }

    // A monthly debit as a debit run writes it, bearing 1 % a day from the 15th of the month.
    void Debit(int iddeb, int idab, int day, const std::string& amount) {
        db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, "
                  "SOLD, PENAL, PENALPE, PENALDATA, MAXSOLD) VALUES (?, 1, ?, 1, ?, ?, "
                  "'Salubrizare', ?, ?, 1, 'zi', ?, 'X')",
                  {iddeb, idab, day, MonthKey(day), amount, amount, day + 14});
    }

    void Collect(int idab, DocumentKind kind, int day, Money amount) {
        CollectionInput in;
        in.kind = kind;
        in.series = "AB";
        in.number = SettleDocumentNumber(t.ws(), kind, true, in.series, "1");
        in.day = day;
        in.payer = "PLATITOR";
        in.amount = amount;
        in.amountText = amount.text();
        RecordCollection(t.ws(), RecordId(idab), in);
    }

    // The newest valid document of the subscriber, to be cancelled.
    RecordId Newest(int idab) {
        Statement s = db().prepare("SELECT IDCHIT FROM Chitante WHERE IDAB = ? AND "
                                   "IFNULL(ANULAT, '') <> 'X' ORDER BY DOCDATA DESC, IDCHIT DESC");
        s.bind(1, RecordId(idab));
        return s.step() ? RecordId(s.integer(0)) : RecordId(0);
    }

    // Twenty-seven months of debits, with collections of every kind on random days, some larger
    // than the debt (advances), some cancelled again.
    void GrowThreeYears() {
        std::mt19937 random(20261218);
        const DocumentKind kinds[] = {DocumentKind::Receipt, DocumentKind::CardPayment,
                                      DocumentKind::BankTransfer, DocumentKind::WriteOff};
        int iddeb = 1;
        for (int month = 0; month < 27; ++month) {
            const int first = DayNumber(2024 + month / 12, month % 12 + 1, 1);
            SetToday(first);
            Transaction run(db());
            for (int idab = 1; idab <= kSubscribers; ++idab)
                Debit(iddeb++, idab, first, std::to_string(10 + idab) + ".50");
            run.commit();
            for (int idab = 1; idab <= kSubscribers; ++idab) {
                if (random() % 3 == 0)
                    continue;
                const int day = first + 3 + static_cast<int>(random() % 24);
                SetToday(day);
                const DocumentKind kind = kinds[random() % 4];
                Collect(idab, kind, day, Money::FromCents(500 + random() % 6000));
                if (random() % 7 == 0) {
                    ASSERT_EQ(CancelCollection(t.ws(), Newest(idab)), Cancellation::Cancelled);
                }
            }
        }
        SetToday(DayNumber(2026, 4, 10));
    }

    test::TestWorkspace t;
};

TEST_F(BalanceFiguresTest, EachSubscribersLastBalanceIsWhatTheRegisterSaysWithoutPenalties) {
    GrowThreeYears();
    std::map<std::int64_t, std::int64_t> finalOf;
    std::map<int, std::int64_t> yearsSeen;
    for (const BalanceLine& l : BalanceFigures(t.ws())) {
        finalOf[l.idab] += l.debitCents - l.collectedCents - l.writtenOffCents;
        ++yearsSeen[l.year];
    }
    ASSERT_EQ(finalOf.size(), static_cast<std::size_t>(kSubscribers));
    EXPECT_EQ(yearsSeen.size(), 3u);
    std::int64_t penalties = 0;
    for (const auto& [idab, final] : finalOf) {
        const Totals register_ = ComputeTotals(t.ws(), RecordId(idab), t.clock().today());
        penalties += register_.penalties;
        EXPECT_EQ(final, (register_.total - Money::FromLei(register_.penalties)).cents())
            << "subscriber " << idab;
    }
    // The folder holds what makes the difference: penalties paid and open, advances, every kind.
    EXPECT_GT(penalties, 0);
    Statement kinds = db().prepare("SELECT COUNT(DISTINCT DOCJUS) FROM Chitante WHERE "
                                   "IFNULL(ANULAT, '') <> 'X'");
    ASSERT_TRUE(kinds.step());
    EXPECT_EQ(kinds.integer(0), 4);
    Statement paid = db().prepare("SELECT COUNT(*) FROM DetChit WHERE PENAL > 0");
    ASSERT_TRUE(paid.step());
    EXPECT_GT(paid.integer(0), 0);
    Statement advances = db().prepare("SELECT COUNT(*) FROM Debite WHERE IDCON < 0");
    ASSERT_TRUE(advances.step());
    EXPECT_GT(advances.integer(0), 0);
}

// A subscriber who only paid, in a year without debits, still has that year: the money is a
// credit the register shows, and so does the balance.
TEST_F(BalanceFiguresTest, AYearWithDocumentsAndNoDebitsCounts) {
    SetToday(DayNumber(2025, 2, 1));
    Collect(3, DocumentKind::CardPayment, DayNumber(2025, 2, 1), Money::FromCents(4000));
    Debit(1, 3, DayNumber(2026, 1, 1), "25.00");
    const std::vector<BalanceLine> lines = BalanceFigures(t.ws());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].year, 2025);
    EXPECT_EQ(lines[0].collectedCents, 4000);
    EXPECT_EQ(lines[0].debitCents, 0);
    EXPECT_EQ(lines[1].year, 2026);
    EXPECT_EQ(lines[1].debitCents, 2500);
    EXPECT_EQ(lines[1].persons, 1); // no charge defined: its smallest debit is one person
}

} // namespace
} // namespace brendok
