#include "reports/balance_figures.h"

#include "engine/database.h"
#include "store/workspace.h"
#include "text/romanian_collation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace brendok {
namespace {

// A charge's rate of 0 would divide by nothing: it counts as 10,000 lei.
constexpr std::int64_t kRateOfNoRate = 1'000'000;

struct Holder {
    std::string rol, nume, cnp, sortKey;
};

// A subscriber's year: its debits, and those of its first billing day, by charge.
struct Year {
    std::int64_t debit = 0;
    int firstDay = INT_MAX;
    std::vector<std::pair<std::int64_t, std::int64_t>> firstDayDebits; // charge, cents
    std::int64_t collected = 0, writtenOff = 0;
};

// Subscriber and year in one key: years have four digits.
std::int64_t KeyOf(std::int64_t idab, std::int64_t year) {
    return idab * 10000 + year;
}

std::unordered_map<std::int64_t, Holder> ReadHolders(Database& db) {
    Statement s = db.prepare("SELECT CAST(IDAB AS INTEGER), MAX(ROL), MAX(NUME), MAX(CNP) "
                             "FROM Abonat GROUP BY 1");
    std::unordered_map<std::int64_t, Holder> holders;
    while (s.step()) {
        Holder h{s.text(1), s.text(2), s.text(3), {}};
        h.sortKey = RomanianSortKey(h.nume);
        holders.emplace(s.integer(0), std::move(h));
    }
    return holders;
}

// One pass over the debits: amounts in cents, so sums of a million stay exact. Every debit
// counts but the advance payments a collection left (no charge, a negative amount): those are
// money received, which the documents already count. Only debits of a charge tell persons.
void ReadDebits(Database& db, const std::unordered_map<std::int64_t, Holder>& holders,
                std::unordered_map<std::int64_t, Year>& years,
                std::unordered_map<std::int64_t, std::int64_t>& smallestOfCharge) {
    Statement s = db.prepare(
        "SELECT CAST(IDAB AS INTEGER), CAST(IDCON AS INTEGER), CAST(ROUND(RATA * 100) AS INTEGER), "
        "CAST(LUNADEB AS INTEGER) / 100, CAST(DATADEB AS INTEGER) FROM Debite "
        "WHERE IDCON > 0 OR RATA >= 0");
    while (s.step()) {
        const std::int64_t idab = s.integer(0);
        if (!holders.contains(idab))
            continue;
        const std::int64_t charge = s.integer(1);
        const std::int64_t cents = s.integer(2);
        const std::int64_t year = s.integer(3);
        if (year < 0 || year > 9999) // no month a debit could carry
            continue;
        Year& y = years[KeyOf(idab, year)];
        y.debit += cents;
        if (charge <= 0 || cents <= 0)
            continue;
        const int day = static_cast<int>(s.integer(4));
        if (day < y.firstDay) {
            y.firstDay = day;
            y.firstDayDebits.clear();
        }
        if (day == y.firstDay)
            y.firstDayDebits.emplace_back(charge, cents);
        auto [at, added] = smallestOfCharge.try_emplace(charge, cents);
        if (!added)
            at->second = std::min(at->second, cents);
    }
}

// A charge's rate: its definition's, or else its smallest debit.
std::unordered_map<std::int64_t, std::int64_t>
RatesOf(Database& db, const std::unordered_map<std::int64_t, std::int64_t>& smallestOfCharge) {
    std::unordered_map<std::int64_t, std::int64_t> defined;
    Statement s = db.prepare("SELECT CAST(IDCON AS INTEGER), CAST(ROUND(IFNULL(RATA, 0) * 100) AS "
                             "INTEGER) FROM DefCont");
    while (s.step())
        defined.try_emplace(s.integer(0), s.integer(1));
    std::unordered_map<std::int64_t, std::int64_t> rates;
    for (const auto& [charge, smallest] : smallestOfCharge) {
        const auto d = defined.find(charge);
        const std::int64_t rate = d != defined.end() ? d->second : smallest;
        rates.emplace(charge, rate == 0 ? kRateOfNoRate : rate);
    }
    return rates;
}

// The penalties each document paid, in cents, from its lines.
std::unordered_map<std::int64_t, std::int64_t> PenaltiesPaid(Database& db) {
    Statement s = db.prepare("SELECT CAST(IDCHIT AS INTEGER), "
                             "SUM(CAST(ROUND(IFNULL(PENAL, 0) * 100) AS INTEGER)) FROM DetChit "
                             "WHERE IFNULL(PENAL, 0) <> 0 GROUP BY 1");
    std::unordered_map<std::int64_t, std::int64_t> paid;
    while (s.step())
        paid.emplace(s.integer(0), s.integer(1));
    return paid;
}

// Every valid document of a subscriber settled debits with what it took less the penalties it
// paid (those were never debits): a write-off for "BORDEROU SCADERE", a collection for every
// other kind, card payments included, in the year the document was made, with or without
// debits that year. An advance counts when it is received, as the debits it later covers count
// when they are billed.
void ReadDocuments(Database& db, const std::unordered_map<std::int64_t, Holder>& holders,
                   std::unordered_map<std::int64_t, Year>& years) {
    const auto penalties = PenaltiesPaid(db);
    Statement s = db.prepare(
        "SELECT CAST(IDCHIT AS INTEGER), CAST(IDAB AS INTEGER), "
        "CAST(strftime('%Y', DOCDATA + 2415018.5) AS INTEGER), DOCJUS = 'BORDEROU SCADERE', "
        "CAST(ROUND((IFNULL(INCASAT, 0) - IFNULL(PLATIT, 0)) * 100) AS INTEGER) "
        "FROM Chitante WHERE IFNULL(ANULAT, '') <> 'X' AND IDAB > 0 AND DOCDATA IS NOT NULL");
    while (s.step()) {
        const std::int64_t idab = s.integer(1);
        const std::int64_t year = s.integer(2);
        if (!holders.contains(idab) || year < 0 || year > 9999)
            continue;
        const auto paid = penalties.find(s.integer(0));
        const std::int64_t principal = s.integer(4) - (paid == penalties.end() ? 0 : paid->second);
        Year& y = years[KeyOf(idab, year)];
        (s.integer(3) != 0 ? y.writtenOff : y.collected) += principal;
    }
}

std::int64_t PersonsOf(const Year& y, const std::unordered_map<std::int64_t, std::int64_t>& rates) {
    std::int64_t persons = 0;
    for (const auto& [charge, cents] : y.firstDayDebits) {
        const double quotient = static_cast<double>(cents) / static_cast<double>(rates.at(charge));
        persons = std::max(persons, static_cast<std::int64_t>(std::llround(quotient)));
    }
    return persons;
}

} // namespace

std::vector<BalanceLine> BalanceFigures(Workspace& ws) {
    Database& db = ws.db();
    const auto holders = ReadHolders(db);
    std::unordered_map<std::int64_t, Year> years;
    std::unordered_map<std::int64_t, std::int64_t> smallestOfCharge;
    ReadDebits(db, holders, years, smallestOfCharge);
    const auto rates = RatesOf(db, smallestOfCharge);
    ReadDocuments(db, holders, years);

    // By name in the Romanian order, then subscriber and year: each key looked up once.
    struct Sorted {
        const std::string* key;
        std::int64_t idab;
        std::int64_t year;
        const Year* figures;
    };
    std::vector<Sorted> order;
    order.reserve(years.size());
    for (const auto& [key, y] : years)
        order.push_back({&holders.at(key / 10000).sortKey, key / 10000, key % 10000, &y});
    std::sort(order.begin(), order.end(), [](const Sorted& a, const Sorted& b) {
        if (a.idab != b.idab)
            return *a.key != *b.key ? *a.key < *b.key : a.idab < b.idab;
        return a.year < b.year;
    });
    std::vector<BalanceLine> lines;
    lines.reserve(order.size());
    for (const Sorted& o : order) {
        const Holder& h = holders.at(o.idab);
        lines.push_back({o.idab, h.rol, h.nume, h.cnp, static_cast<int>(o.year),
                         PersonsOf(*o.figures, rates), o.figures->debit, o.figures->collected,
                         o.figures->writtenOff});
    }
    return lines;
}

} // namespace brendok
