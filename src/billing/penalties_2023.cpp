// Start-up rule for the 2023 settlement debits.
#include "billing/penalties_2023.h"

#include "billing/penalties.h"
#include "store/calendar.h"
#include "store/charge_definition_row.h"
#include "store/column_values.h"
#include "store/column_widths.h"
#include "store/counters.h"
#include "store/debit_row.h"
#include "store/settings.h"
#include "store/workspace.h"

#include <map>
#include <vector>

namespace brendok {

namespace {

// Attached only while it is written: the file is the result, not a table of the folder.
constexpr const char* kListTable = "SettlementList";

// Looks the charge up by its exact name and inserts a definition only when none is found, so a
// repeated settlement keeps using one IDCON. It runs inside the caller's transaction, so a
// settlement that is not committed leaves no definition behind.
RecordId ChargeId(Workspace& ws) {
    Statement find = ws.db().prepare("SELECT IDCON FROM DefCont WHERE DENUM = ?");
    find.bind(1, kSettlement2023Name);
    if (find.step())
        return IdAt(find, 0);
    const RecordId id = TakeNextRecordId(ws, "IDCON");
    ChargeDefinitionRow row;
    row.terms.charge = id;
    row.terms.name = kSettlement2023Name;
    // A nominal leu: each settlement debit gets its own amount from the frozen sum, not from this
    // definition.
    row.terms.amount = Money::FromLei(1);
    row.terms.penaltyPercent = Money();
    row.terms.penaltyPer = "luna";
    row.terms.penaltyDelayUnit = "ziua";
    row.terms.penaltyCapped = "-";
    row.terms.startDay = ws.clock().today();
    row.fixedPrice = "X";
    row.personsBandSet = "-";
    InsertChargeDefinition(ws.db(), row);
    return id;
}

struct Frozen {
    std::string name;
    // PenaltyAmount returns whole lei, so this stays a multiple of 100.
    std::int64_t cents = 0; // sum of the whole-lei penalties, in cents
};

// Each subscriber's penalties as they stood on 31.12.2023, never above the amount owed.
std::map<std::int64_t, Frozen> FrozenPenalties(Workspace& ws, const PassProgress& progress) {
    const int lastOf2023 = DayNumber(2023, 12, 31);
    // Shared by the count and the reading query, so the announced number of steps matches the rows
    // walked.
    const std::string where = " FROM Debite d JOIN Abonat a ON a.IDAB = d.IDAB WHERE "
                              "a.TIPPF = 'F' AND d.SOLD > 0 AND d.DATADEB < ?";
    Statement count = ws.db().prepare("SELECT COUNT(*)" + where);
    count.bind(1, DayNumber(2024, 1, 1));
    const int rows = count.step() ? static_cast<int>(count.integer(0)) : 0;
    // One step per 200 debits: 1000 rows announce 5 steps, taken at rows 200, 400, 600, 800 and
    // 1000.
    if (progress.begin)
        progress.begin("Calculez...", rows / 200);
    Statement debits = ws.db().prepare("SELECT a.NUME, " + DebitColumnList("d.") + where +
                                       " ORDER BY d.IDAB, d.DATADEB");
    debits.bind(1, DayNumber(2024, 1, 1));
    std::map<std::int64_t, Frozen> frozen;
    for (int row = 1; debits.step(); ++row) {
        // The offset of 1 skips a.NUME, which the query selects ahead of the debit's columns.
        const DebitRow debit = ReadDebitRow(debits, 1);
        // The first debit of a subscriber creates an entry at 0 cents; later ones add to it.
        Frozen& f = frozen[debit.subscriber.value()];
        f.name = debits.text(0); // the subscriber's name, before the debit's columns
        // The literal "X" forces the cap whatever the debit's own PenaltyCapped says. Example: 100
        // lei owed at 2.5 % per "luna", running for 45 days, counts 45 * 16 / 487 + 1 = 2 months;
        // 250 * 10000 * 2 / 1000000 gives 5 lei, added as 500 cents.
        f.cents += 100 * PenaltyAmount(debit.penaltyPer, "X", debit.penaltyFrom,
                                       debit.penaltyPercent.value_or(Money()).cents(),
                                       debit.balance, lastOf2023);
        if (row % 200 == 0 && progress.step)
            progress.step();
    }
    // Subscribers whose sum is under one leu drop out here, so they get no settlement debit, no
    // list row and no restarted penalty date.
    std::erase_if(frozen, [](const auto& entry) { return entry.second.cents < 100; });
    return frozen;
}

void WriteList(Workspace& ws, const std::filesystem::path& file,
               const std::map<std::int64_t, Frozen>& frozen) {
    const std::string name = kListTable;
    ws.db().createTable(
        name, {{"NUME", 'C', kNumeWidth, 0}, {"IDAB", 'N', 10, 0}, {"PEN2023", 'N', 10, 2}}, file);
    for (const auto& [idab, f] : frozen)
        ws.db().exec("INSERT INTO " + name + " VALUES (?, ?, ?)",
                     {f.name, idab, Money::FromCents(f.cents).text()});
}

} // namespace

long long ExpirePenalties2023(Workspace& ws, RecordId idcon) {
    const int today = ws.clock().today();
    // Up to and including 29.11.2024 every call moves the open debits of the charge to today; the
    // setting below is neither read nor written in this phase.
    if (today <= DayNumber(2024, 11, 29))
        return ws.db().exec("UPDATE Debite SET DATADEB = ? WHERE IDCON = ? AND SOLD > 0",
                            {today, idcon});
    // The stored "X" is what makes the removal happen once: later calls return 0 before reaching
    // the DELETE.
    if (ReadDataSetting(ws, "CONST", "FaraPen2023") == "X")
        return 0;
    WriteDataSetting(ws, "CONST", "FaraPen2023", "X");
    // SOLD = RATA holds only while nothing has been paid, so a partly paid settlement debit stays.
    return ws.db().exec("DELETE FROM Debite WHERE IDCON = ? AND SOLD > 0 AND SOLD = RATA", {idcon});
}

SettlementResult SettlePenalties2023(Workspace& ws, const std::filesystem::path& listFile,
                                     const PassProgress& progress) {
    Transaction txn(ws.db());
    SettlementResult result;
    result.idcon = ChargeId(ws);
    // Must come before the restart of PENALDATA below. With a penalty date of 1.1.2024,
    // PenaltyAmount at 31.12.2023 returns 0, which is also why a second settlement does not freeze
    // the same penalties again.
    const auto frozen = FrozenPenalties(ws, progress);
    if (progress.begin)
        progress.begin("Adaug Penalitatile...", static_cast<int>(frozen.size()) / 10);
    Statement add = ws.db().prepare(DebitInsertSql());
    // One row serves all inserts; the loop changes only its identifier, subscriber, amount and
    // balance.
    DebitRow debit;
    debit.subscription = RecordId(-1);
    debit.charge = result.idcon;
    debit.day = ws.clock().today();
    // Fixed to January 2024, even though the day is the day of the run.
    debit.month = 202401;
    debit.name = kSettlement2023Name;
    // A zero rate makes PenaltyAmount return 0, so the frozen penalties bear no penalties
    // themselves.
    debit.penaltyPercent = Money();
    debit.penaltyCapped = "-";
    for (const auto& [idab, f] : frozen) {
        debit.id = TakeNextRecordId(ws, "IDDEB");
        debit.subscriber = RecordId(idab);
        // Amount and balance start equal; ExpirePenalties2023 relies on that to recognise a debit
        // on which nothing was paid.
        debit.amount = debit.balance = Money::FromCents(f.cents);
        add.reset();
        add.bindAll(DebitValues(debit)).run();
        if (++result.settlementDebits % 10 == 0 && progress.step)
            progress.step();
    }
    if (progress.begin)
        progress.begin("Sterg Penalitatile 2023...", 0);
    // Covers every open debit with a rate that the listed subscriber had up to 31.12.2023,
    // including one whose own penalty rounded to 0. The new settlement debits have PENAL 0 and are
    // not matched.
    Statement restart = ws.db().prepare("UPDATE Debite SET PENALDATA = ? WHERE IDAB = ? AND SOLD > "
                                        "0 AND DATADEB <= ? AND PENAL > 0");
    for (const auto& entry : frozen) {
        restart.reset();
        restart.bindAll({DayNumber(2024, 1, 1), entry.first, DayNumber(2023, 12, 31)}).run();
    }
    WriteList(ws, listFile, frozen);
    txn.commit();
    // Only after the commit, since the list's rows were inserted within the transaction.
    ws.db().detach(kListTable);
    result.list = listFile;
    return result;
}

long long RedatePenalties(Workspace& ws, const PassProgress& progress) {
    Transaction txn(ws.db());
    // All debits are collected before the first update, so the reading query is finished when the
    // table starts to change; the size also gives the number of progress steps.
    std::vector<std::pair<std::int64_t, int>> debits;
    Statement read = ws.db().prepare("SELECT IDDEB, DATADEB FROM Debite WHERE IDCON > 0");
    while (read.step())
        debits.emplace_back(read.integer(0), static_cast<int>(read.integer(1)));
    if (progress.begin)
        progress.begin("Refac...", static_cast<int>(debits.size()) / 500);
    Statement redate =
        ws.db().prepare("UPDATE Debite SET PENALDATA = ?, PENALPE = 'luna' WHERE IDDEB = ?");
    long long done = 0;
    for (const auto& [iddeb, due] : debits) {
        redate.reset();
        // A debit due on 15.3 bears penalties from 15.4. The old PENALDATA is not consulted, so
        // repeating the pass gives the same dates.
        redate.bindAll({AddMonths(due, 1), iddeb}).run();
        if (++done % 500 == 0 && progress.step)
            progress.step();
    }
    txn.commit();
    return done;
}

} // namespace brendok
