// Defining, stopping and deleting charges.
#include "billing/charges.h"

#include "billing/subscriptions.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/charge_definition_row.h"
#include "store/counters.h"
#include "store/history.h"
#include "store/workspace.h"

#include <limits>

namespace brendok {

namespace {

// Assigning through the base reference copies the shared terms in one go, start and stop days
// included; only the fields ChargeRow adds are copied one by one.
ChargeRow ChargeRowOf(const ChargeDefinitionRow& row) {
    ChargeRow c;
    static_cast<BillingTerms&>(c) = row.terms;
    c.fixedPrice = row.fixedPrice;
    c.personsBandSet = row.personsBandSet;
    c.minPersons = row.minPersons;
    c.maxPersons = row.maxPersons;
    return c;
}

// The charges `rest` (a WHERE and ORDER BY clause) chooses, with its parameters.
std::vector<ChargeRow> QueryCharges(Workspace& ws, std::string_view rest,
                                    const std::vector<SqlValue>& params) {
    // `rest` becomes part of the SQL as it stands, so callers keep it a fixed text and pass their
    // values through `params`.
    Statement s = ws.db().prepare("SELECT " + ChargeDefinitionColumnList() + " FROM DefCont " +
                                  std::string(rest));
    s.bindAll(params);
    std::vector<ChargeRow> rows;
    while (s.step())
        rows.push_back(ChargeRowOf(ReadChargeDefinitionRow(s)));
    return rows;
}

// A day number below 1 stands for no date, as the stop day of a charge still running.
std::string DayText(int day) {
    return day < 1 ? "-" : DateText(day);
}

} // namespace

std::string ChargeRow::startText() const {
    return DayText(startDay);
}

std::string ChargeRow::stopText() const {
    return DayText(stopDay);
}

std::vector<ChargeRow> ListCharges(Workspace& ws) {
    return QueryCharges(ws, "ORDER BY DENUM COLLATE RO", {});
}

std::optional<ChargeRow> FindCharge(Workspace& ws, RecordId idcon) {
    std::vector<ChargeRow> found = QueryCharges(ws, "WHERE IDCON = ? LIMIT 1", {idcon});
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<ChargeRow> ListOneOffCharges(Workspace& ws, int persons) {
    // Both uses of ?1 share the one bound value. NULL limits count as 0, which means everybody.
    // For 3 persons a band of 2 to 4 matches and one of 4 to 6 does not.
    return QueryCharges(ws,
                        "WHERE IFNULL(PERLUNI, 0) = 0 AND ((IFNULL(MINPERS, 0) = 0 AND "
                        "IFNULL(MAXPERS, 0) = 0) OR (MINPERS <= ?1 AND MAXPERS >= ?1)) "
                        "ORDER BY DENUM COLLATE RO",
                        {persons});
}

std::vector<ChargeRow> ListPeriodicChargesAt(Workspace& ws, int persons, int day) {
    // The day is bound first, the reverse of the argument order. A charge stopped at day 100 is
    // listed for day 99 but not for day 100, in step with StopCharge, which deletes debits from
    // the stop day on.
    return QueryCharges(ws,
                        "WHERE PERLUNI > 0 AND (DATASTOP IS NULL OR DATASTOP = 0 OR DATASTOP > ?1) "
                        "AND ((IFNULL(MINPERS, 0) = 0 AND IFNULL(MAXPERS, 0) = 0) "
                        "OR (PEPERS = 'X' AND MINPERS <= ?2 AND MAXPERS >= ?2))",
                        {day, persons});
}

PersonsBand BandOf(const NewCharge& charge) {
    if (charge.personsBand)
        return {charge.minPersons, charge.maxPersons};
    return {0, std::numeric_limits<int>::max()};
}

std::optional<std::string> FindOverlappingCharge(Workspace& ws, const NewCharge& charge) {
    if (!charge.periodic)
        return std::nullopt;
    const PersonsBand band = BandOf(charge);
    // Two bands meet when each starts no later than the other ends: a stored 3 to 5 and a new 5 to
    // 8 share 5, since 3 <= 8 and 5 >= 5. Day numbers up to kLastNonDate count as no date, so a
    // charge is compared only if it has a start and no stop.
    Statement s = ws.db().prepare(
        "SELECT DENUM FROM DefCont WHERE PERLUNI > 0 AND DATASTART > ?3 "
        "AND IFNULL(DATASTOP, 0) <= ?3 AND ((IFNULL(MINPERS, 0) = 0 AND IFNULL(MAXPERS, 0) = 0) "
        "OR (MINPERS <= ?1 AND MAXPERS >= ?2)) LIMIT 1");
    s.bind(1, band.max).bind(2, band.min).bind(3, kLastNonDate);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

AddedCharge AddCharge(Workspace& ws, const NewCharge& c, const ProgressCallback& progress) {
    Database& db = ws.db();
    // Taken before the transaction opens, so a rollback leaves a gap in the numbering.
    const RecordId idcon = TakeNextRecordId(ws, "IDCON");
    Transaction tx(db);
    // Without a percent the other penalty terms go back to fixed defaults, whatever the form still
    // held. The period, billing day and person limits below likewise become 0 when their switch is
    // off.
    const bool penalty = c.penaltyPercent != 0;
    ChargeDefinitionRow row;
    ChargeTerms& terms = row.terms;
    terms.charge = idcon;
    terms.name = c.name;
    terms.amount = c.rate;
    terms.billingDay = c.periodic ? c.billingDay : 0;
    terms.periodMonths = c.periodic ? c.periodMonths : 0;
    terms.penaltyPercent = Money::FromLei(penalty ? c.penaltyPercent : 0);
    terms.penaltyPer = penalty ? c.penaltyPer : "luna";
    terms.penaltyDelay = penalty ? c.penaltyDelay : 0;
    terms.penaltyDelayUnit = penalty ? c.penaltyDelayUnit : "ziua";
    terms.penaltyCapped = penalty && c.penaltyCapped ? "X" : "-";
    terms.startDay = c.startDay;
    row.fixedPrice = c.fixedPrice ? "X" : "";
    row.personsBandSet = c.personsBand ? "X" : "-";
    row.minPersons = c.personsBand ? c.minPersons : 0;
    row.maxPersons = c.personsBand ? c.maxPersons : 0;
    InsertChargeDefinition(db, row);
    WriteHistory(ws, "Adaugare Cont " + c.name);
    // Only the IDCON is handed over, so the definition has to be inserted before this call.
    const int subscribers = c.periodic ? DistributeCharge(ws, idcon, progress) : 0;
    tx.commit();
    return {idcon, subscribers};
}

bool StopCharge(Workspace& ws, RecordId idcon, int day) {
    const std::optional<ChargeRow> charge = FindCharge(ws, idcon);
    // Stopping on the start day itself is accepted.
    if (!charge || day < charge->startDay)
        return false;
    Database& db = ws.db();
    Transaction tx(db);
    db.exec("UPDATE DefCont SET DATASTOP = ? WHERE IDCON = ?", {day, idcon});
    db.exec("UPDATE AbOm SET DATASTOP = ? WHERE IDCON = ?", {day, idcon});
    // SOLD = RATA means nothing was collected. With a stop at day 100, a debit of day 100 with 50
    // of 50 still open goes; one with 20 of 50 open stays, and so does a debit of day 99.
    db.exec("DELETE FROM Debite WHERE IDCON = ? AND DATADEB >= ? AND SOLD = RATA", {idcon, day});
    WriteHistory(ws, "Oprire cont " + charge->name);
    tx.commit();
    return true;
}

bool DeleteCharge(Workspace& ws, RecordId idcon) {
    // The history needs the name, so the charge is read while its row still exists.
    const std::optional<ChargeRow> charge = FindCharge(ws, idcon);
    if (!charge)
        return false;
    Database& db = ws.db();
    Transaction tx(db);
    WriteHistory(ws, "Stergere Cont: " + charge->name);
    db.exec("DELETE FROM DefCont WHERE IDCON = ?", {idcon});
    db.exec("DELETE FROM AbOm WHERE IDCON = ?", {idcon});
    // -1 marks a debit added by hand, so the check before deleting a debit no longer refuses these
    // as billed from a subscription.
    db.exec("UPDATE Debite SET IDSERV = -1 WHERE IDCON = ?", {idcon});
    tx.commit();
    return true;
}

} // namespace brendok
