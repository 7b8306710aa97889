// Giving periodic charges to subscribers.
#include "billing/subscriptions.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/counters.h"
#include "store/workspace.h"

#include <algorithm>
#include <vector>

namespace brendok {

namespace {

struct Charge {
    RecordId idcon{0};
    std::string denum;
    Money rata;
    std::string pretfix;
    std::string pepers;
    int ziuaimp = 0;
    int perluni = 0;
    int minpers = 0;
    int maxpers = 0;
    SqlValue penal; // copied to the subscription as read
    bool hasPenalty = false;
    std::string penalpe;
    int penaldela = 0;
    std::string penaldelap;
    std::string maxsold;
    int datastart = 0;
    int datastop = 0;
};

constexpr const char* kChargeColumns =
    "SELECT IDCON, DENUM, RATA, PRETFIX, PEPERS, ZIUAIMP, PERLUNI, PENAL, PENALPE, PENALDELA, "
    "PENALDELAP, MAXSOLD, DATASTART, DATASTOP, MINPERS, MAXPERS FROM DefCont ";

Charge ReadCharge(const Statement& s) {
    Charge c;
    c.idcon = IdOrZeroAt(s, 0);
    c.denum = s.text(1);
    c.rata = MoneyAt(s, 2);
    c.pretfix = s.text(3);
    c.pepers = s.text(4);
    c.ziuaimp = WholeAt(s, 5);
    c.perluni = WholeAt(s, 6);
    c.penal = s.value(7);
    c.hasPenalty = !s.isNull(7) && Money::FromSqlReal(s.real(7)) != Money();
    c.penalpe = s.text(8);
    c.penaldela = WholeAt(s, 9);
    c.penaldelap = s.text(10);
    c.maxsold = s.text(11);
    c.datastart = WholeAt(s, 12);
    c.datastop = WholeAt(s, 13);
    c.minpers = WholeAt(s, 14);
    c.maxpers = WholeAt(s, 15);
    return c;
}

// A new subscription with the charge's terms; the penalty terms only when it has a penalty.
void InsertSubscription(Database& db, RecordId idserv, RecordId idab, const Charge& c, Money rata,
                        int datastart, int datastop) {
    db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, "
            "PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
            {idserv, idab, c.idcon, c.denum, rata.text(), c.ziuaimp, c.perluni, c.penal,
             c.hasPenalty ? c.penalpe : "", c.hasPenalty ? c.penaldela : 0,
             c.hasPenalty ? c.penaldelap : "", c.maxsold, datastart, datastop});
}

} // namespace

Money NewSubscriptionAmount(Money rate, std::string_view pretfix, int persons) {
    return pretfix == "X" ? rate : Money::FromCents(rate.cents() * persons);
}

Money RepricedSubscriptionAmount(Money rate, std::string_view pepers, int persons) {
    return pepers == "X" ? Money::FromCents(rate.cents() * persons) : rate;
}

int DistributeCharge(Workspace& ws, RecordId idcon, const ProgressCallback& progress) {
    Database& db = ws.db();
    Transaction tx(db);
    Charge charge;
    {
        Statement s = db.prepare(std::string(kChargeColumns) + "WHERE IDCON = ?");
        s.bind(1, idcon);
        if (!s.step())
            return 0;
        charge = ReadCharge(s);
    }
    if (charge.perluni < 1)
        return 0;

    struct Subscriber {
        RecordId idab;
        int persons;
        int datain;
    };
    std::vector<Subscriber> subscribers;
    {
        std::string sql = "SELECT IDAB, NRPERS, DATAIN FROM Abonat "
                          "WHERE (DATAOUT IS NULL OR DATAOUT = 0 OR DATAOUT > ?1)";
        if (charge.pepers == "X")
            sql += " AND IFNULL(NRPERS, 0) BETWEEN ?2 AND ?3";
        Statement s = db.prepare(sql);
        s.bind(1, charge.datastart);
        if (charge.pepers == "X")
            s.bind(2, charge.minpers).bind(3, charge.maxpers);
        while (s.step())
            subscribers.push_back({IdOrZeroAt(s, 0), WholeAt(s, 1), WholeAt(s, 2)});
    }

    const int count = static_cast<int>(subscribers.size());
    if (progress)
        progress(0, count / 100);
    // A stop date in the charge is copied only when it is a real date.
    const int datastop = HasDate(charge.datastop) ? charge.datastop : 0;
    for (int i = 0; i < count; ++i) {
        const Subscriber& sub = subscribers[static_cast<std::size_t>(i)];
        const RecordId idserv = TakeNextRecordId(ws, "IDSERV");
        InsertSubscription(db, idserv, sub.idab, charge,
                           NewSubscriptionAmount(charge.rata, charge.pretfix, sub.persons),
                           std::max(charge.datastart, sub.datain), datastop);
        AddSubscriptionDebits(ws, idserv);
        if (progress && (i + 1) % 100 == 0)
            progress((i + 1) / 100, count / 100);
    }
    tx.commit();
    return count;
}

RecordId AssignCharges(Workspace& ws, RecordId idab, int persons, int date) {
    Database& db = ws.db();
    Transaction tx(db);

    // The subscriber's subscriptions, stopped ones included, by charge.
    struct Existing {
        RecordId idcon;
        RecordId idserv; // 0 when blank
    };
    std::vector<Existing> existing;
    {
        Statement s = db.prepare("SELECT IDCON, IDSERV FROM AbOm WHERE IDAB = ?");
        s.bind(1, idab);
        while (s.step()) {
            if (!s.isNull(0))
                existing.push_back({IdAt(s, 0), IdOrZeroAt(s, 1)});
        }
    }
    std::vector<Charge> charges;
    {
        Statement s =
            db.prepare(std::string(kChargeColumns) +
                       "WHERE PERLUNI > 0 AND (DATASTOP IS NULL OR DATASTOP = 0 OR DATASTOP > ?1) "
                       "AND ((IFNULL(MINPERS, 0) = 0 AND IFNULL(MAXPERS, 0) = 0) "
                       "OR (PEPERS = 'X' AND MINPERS <= ?2 AND MAXPERS >= ?2))");
        s.bindAll({date, persons});
        while (s.step())
            charges.push_back(ReadCharge(s));
    }

    RecordId created;
    const auto create = [&](const Charge& c) {
        created = TakeNextRecordId(ws, "IDSERV");
        InsertSubscription(db, created, idab, c, NewSubscriptionAmount(c.rata, c.pretfix, persons),
                           std::max(date, c.datastart), c.datastop);
    };
    for (const Charge& c : charges) {
        bool found = false;
        for (const Existing& e : existing) {
            if (e.idcon != c.idcon)
                continue;
            found = true;
            // A subscription without a usable identifier cannot be re-priced; it gets a new one.
            if (e.idserv.value() > 0)
                db.exec(
                    "UPDATE AbOm SET RATA = ? WHERE IDSERV = ? AND IDAB = ?",
                    {RepricedSubscriptionAmount(c.rata, c.pepers, persons).text(), e.idserv, idab});
            else
                create(c);
        }
        if (!found)
            create(c);
    }
    tx.commit();
    return created;
}

} // namespace brendok
