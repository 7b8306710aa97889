/*
 * Prepares complete data folders on disk for benchmarks that run the program's own operations.
 * Each constructor goes through the same stages: lay out the folders, open a workspace on them
 * with a fixed clock, create the tables, then add the rows its operation will work on. That order
 * matters, since rows need their tables and the collection's amount is worked out from debits that
 * must already be there. All of it happens at construction, so a case can leave it outside its
 * timing.
 */
#include "workspaces.h"

#include "collections/debt_breakdown.h"
#include "scale_data.h"
#include "store/schema.h"

#include <stdexcept>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

// The operations run in the morning of the bench's day.
LocalTime Morning() {
    return LocalTime{kBenchToday, 9 * 3600};
}

// Subscribers and subscriptions as the monthly run finds them kMonthsDue months after the last
// run.
void FillSubscriptions(Workspace& ws) {
    Database& db = ws.db();
    Transaction tx(db);
    auto subscriber = db.prepare("INSERT INTO Abonat (IDAB, NUME, NRPERS, DATAIN, DATAOUT, "
                                 "DATASCUT) VALUES (?, 'Pop Ion', 2, ?, 0, 0)");
    auto subscription =
        db.prepare("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, "
                   "PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD) "
                   "VALUES (?, ?, ?, ?, '12.5', 10, 1, 2, 'luna', 30, 'ziua', 'X', ?, 0, ?)");
    const int joined = DayNumber(2015, 1, 1);
    // Three months before December 2026 is September, which leaves October, November and December
    // to bill: 10,000 subscribers * 2 subscriptions * 3 months = 60,000 debits.
    const int lastBilled = MonthKey(AddMonths(kBenchToday, -kMonthsDue));
    // Runs on across subscribers so that no two subscriptions share an id: subscriber 1 gets 1 and
    // 2, subscriber 10,000 gets 19,999 and 20,000.
    std::int64_t idserv = 1;
    for (std::int64_t idab = 1; idab <= kRunSubscribers; ++idab) {
        subscriber.bindAll({idab, joined});
        subscriber.run();
        for (int k = 1; k <= kSubscriptionsEach; ++k) {
            subscription.bindAll({idserv++, idab, k, k == 1 ? "Salubrizare" : "Colectare selectiva",
                                  joined, lastBilled});
            subscription.run();
        }
    }
    tx.commit();
}

WorkspacePaths EmptyDataFolder(const WorkFolder& work) {
    return PathsIn(work.path(), work.path() / "Program" / "Data");
}

// The scale data copied into the standard data folder under `work`.
WorkspacePaths ScaleDataFolder(const ScaleData& data, const WorkFolder& work) {
    WorkspacePaths paths =
        WorkspacePaths::Standard(work.path() / "Program", work.path() / "Config");
    fs::create_directories(paths.machineFolder);
    // Only the parent is created: fs::copy makes the last folder itself, but not the levels above
    // it.
    fs::create_directories(paths.dataFolder.parent_path());
    fs::copy(data.dbfFolder, paths.dataFolder);
    return paths;
}

// Gives the subscriber `count` more unpaid debits (the scale data leaves few of them open).
void AddOpenDebits(Database& db, std::int64_t idab, int count) {
    auto insert = db.prepare(InsertDebitSql());
    Transaction tx(db);
    for (int i = 0; i < count; ++i) {
        // Numbered from kDebits + 1 on, like the rows Append adds.
        std::vector<SqlValue> row = DebitRow(kDebits + 1 + i);
        row[2] = idab;
        row[8] = row[7]; // SOLD = RATA
        // Parameters count from 1 and the row from 0, so row[2], the subscriber, goes to parameter
        // 3.
        for (std::size_t c = 0; c < row.size(); ++c)
            insert.bind(static_cast<int>(c) + 1, row[c]);
        insert.run();
    }
    tx.commit();
}

// The amount that settles exactly the first `count` debits the breakdown reaches.
Money AmountSettling(Workspace& ws, std::int64_t idab, int count) {
    // The very large sum is there so that the breakdown is not cut short by the amount.
    const auto rows =
        BuildDebtBreakdown(ws, RecordId(idab), Money::FromLei(100'000'000), kBenchToday);
    Money amount;
    int settled = 0;
    for (const BreakdownRow& row : rows) {
        // Credits are not debits to settle, and once `count` is reached the remaining rows add
        // nothing.
        if (row.credit || settled == count)
            continue;
        amount += row.resti + row.penali + row.curenti;
        ++settled;
    }
    // A smaller amount would settle fewer debits than the case claims to measure, so setup stops
    // here.
    if (settled < count)
        throw std::runtime_error("the subscriber has too few open debits");
    return amount;
}

// A bank transfer (no counter of document numbers in the way) that settles kSettledDebits.
CollectionInput SettlingTransfer(Workspace& ws, std::int64_t idab) {
    CollectionInput input;
    input.kind = DocumentKind::BankTransfer;
    input.number = "1";
    input.day = kBenchToday;
    input.amount = AmountSettling(ws, idab, kSettledDebits);
    input.amountText = input.amount.text();
    return input;
}

} // namespace

WorkspacePaths PathsIn(const fs::path& root, const fs::path& dataFolder) {
    WorkspacePaths paths = WorkspacePaths::Standard(root / "Program", root / "Config");
    // Replaced before the folders are created, so it is this folder that gets made and not the
    // standard one.
    paths.dataFolder = dataFolder;
    fs::create_directories(paths.dataFolder);
    fs::create_directories(paths.machineFolder);
    return paths;
}

// Members are built in the order they are declared: the folder gives the workspace its paths and
// the clock must exist before it. Destruction runs in reverse, so the workspace goes before its
// folder.
DebitRunFolder::DebitRunFolder(const ScaleData& data, const std::string& name)
    : m_work(data, name), m_clock(Morning()), m_ws(EmptyDataFolder(m_work), m_clock, "BENCH") {
    CreateTables(m_ws);
    FillSubscriptions(m_ws);
    for (const char* table : {"Abonat", "AbOm", "Debite"})
        m_ws.db().prepare(std::string("SELECT COUNT(*) FROM ") + table).run();
}

CollectionFolder::CollectionFolder(const ScaleData& data, const std::string& name)
    : m_work(data, name), m_clock(Morning()),
      m_ws(ScaleDataFolder(data, m_work), m_clock, "BENCH") {
    CreateTables(m_ws);
    // Adds 24 + 6 = 30 debits, six more than the transfer settles. SettlingTransfer has to come
    // afterwards, as it reads them to find its amount.
    AddOpenDebits(m_ws.db(), kSubscriber, kSettledDebits + 6);
    m_input = SettlingTransfer(m_ws, kSubscriber);
}

} // namespace brendok::bench
