// The spreading of a collection, in exact cents.
#include "collections/debt_breakdown.h"

#include "billing/penalties.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/debit_row.h"
#include "store/workspace.h"

namespace brendok {

namespace {

// A row of the breakdown from an open debit; a credit moves into the running credit.
BreakdownRow BreakdownRowOf(const DebitRow& debit, Money& credit) {
    BreakdownRow r;
    r.iddeb = debit.id;
    r.idserv = debit.subscription;
    r.idab = debit.subscriber.isBlank() ? RecordId(0) : debit.subscriber;
    r.idcon = debit.charge;
    r.datadeb = debit.day;
    r.lunadeb = debit.month;
    r.denum = debit.name;
    r.rata = debit.amount;
    r.sold = debit.balance;
    r.penal = debit.penaltyPercent.value_or(Money());
    r.penalpe = debit.penaltyPer;
    r.penaldata = debit.penaltyFrom;
    r.maxsold = debit.penaltyCapped;
    if (r.sold.cents() < 0) {
        credit -= r.sold;
        r.credit = true;
        r.curenti = r.sold;
        r.sold = Money();
        r.denum = "SOLD " + r.denum;
    }
    return r;
}

std::vector<BreakdownRow> ReadOpenDebits(Database& db, RecordId idab, Money& credit) {
    Statement s = db.prepare("SELECT " + DebitColumnList() +
                             " FROM Debite WHERE IDAB = ? AND SOLD <> 0 ORDER BY DATADEB, IDDEB");
    s.bind(1, idab);
    std::vector<BreakdownRow> rows;
    while (s.step())
        rows.push_back(BreakdownRowOf(ReadDebitRow(s), credit));
    return rows;
}

bool InArrears(const BreakdownRow& r, int today) {
    return r.penaldata > 0 && today >= r.penaldata;
}

// Settles what it can of the row from the credit. Credit bears no penalty.
void ApplyCredit(BreakdownRow& r, bool arrears, Money& credit) {
    const Money used = credit >= r.sold ? r.sold : credit;
    (arrears ? r.resti : r.curenti) += used;
    r.sold -= used;
    credit -= used;
}

// The principal share of a partial payment `paid` of balance b with penalty p: b x paid / (b + p),
// rounded half up to whole lei. b + p > paid > 0.
Money PrincipalShare(Money b, Money p, Money paid) {
    using Wide = __int128;
    const Wide sum = Wide{b.cents()} + p.cents();
    const Wide lei = (Wide{b.cents()} * paid.cents() + 50 * sum) / (100 * sum);
    return Money::FromLei(static_cast<std::int64_t>(lei));
}

// A current debit bears no penalty. PenaltyAmount alone would charge one on a debit without a
// penalty date (0 lies before any day), and that share would vanish from the collection.
Money PenaltyOf(const BreakdownRow& r, bool arrears, int today) {
    if (!arrears)
        return Money();
    return Money::FromLei(
        PenaltyAmount(r.penalpe, r.maxsold, r.penaldata, r.penal.cents(), r.sold, today));
}

// Settles what it can of the row (and its penalty, when in arrears) from the amount.
void ApplyAmount(BreakdownRow& r, bool arrears, int today, Money& amount) {
    const Money b = r.sold;
    const Money p = PenaltyOf(r, arrears, today);
    if (b + p > amount) {
        if (arrears) {
            const Money share = PrincipalShare(b, p, amount);
            r.resti += share;
            r.penali += amount - share;
            r.sold = b - share;
        } else {
            r.curenti += amount;
            r.sold = b - amount;
        }
        amount = Money();
        return;
    }
    if (arrears) {
        r.resti += b;
        r.penali += p;
    } else {
        r.curenti += b;
    }
    r.sold = Money();
    amount -= b + p;
}

BreakdownRow AdvancePaymentRow(RecordId idab, Money credit, int today) {
    BreakdownRow r;
    r.iddeb = RecordId(0);
    r.idserv = RecordId(-1);
    r.idab = idab;
    r.idcon = RecordId(-1);
    r.datadeb = today;
    r.lunadeb = MonthKey(today);
    r.denum = kAdvancePaymentName;
    r.rata = -credit;
    r.sold = -credit;
    r.penalpe = "luna";
    r.maxsold = "-";
    r.curenti = credit;
    r.credit = true;
    return r;
}

} // namespace

std::vector<BreakdownRow> BuildDebtBreakdown(Workspace& ws, RecordId idab, Money amount,
                                             int today) {
    Money credit;
    std::vector<BreakdownRow> rows = ReadOpenDebits(ws.db(), idab, credit);
    for (BreakdownRow& r : rows) {
        if (amount + credit == Money())
            break;
        if (r.credit)
            continue;
        const bool arrears = InArrears(r, today);
        if (credit.cents() > 0)
            ApplyCredit(r, arrears, credit);
        if (credit == Money() && amount.cents() > 0)
            ApplyAmount(r, arrears, today, amount);
    }
    credit += amount;
    if (credit.cents() > 0)
        rows.push_back(AdvancePaymentRow(idab, credit, today));
    return rows;
}

} // namespace brendok
