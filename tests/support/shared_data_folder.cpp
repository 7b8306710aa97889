// Building the shared data folder.
#include "support/shared_data_folder.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/schema.h"

namespace brendok::test {

namespace {

// Fills a data folder once, in the constructor, and afterwards only hands out command lines and
// workspaces over it. The live rows are committed in one transaction and the rows to be deleted in
// a second, and the counters are set when both are done. Amounts and row numbers come from the
// class constants, so a test can work out expected totals from the same values.
const int kEntryDay = DayNumber(2023, 1, 1);

void AddSubscribers(Database& db) {
    Statement subscriber = db.prepare("INSERT INTO Abonat (IDAB, TIPPF, NUME, CNP, LOC, DATAIN, "
                                      "DATAOUT, DATASCUT, NRPERS) VALUES (?, 'F', ?, ?, 'ARAD', ?, "
                                      "0, 0, 2)");
    // IDSERV and IDAB are bound to the same number, so subscription 7 belongs to subscriber 7.
    // LUNAADD 202402 is February 2024, the month before kToday.
    Statement subscription = db.prepare(
        "INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, PENALPE, "
        "PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD) VALUES (?, ?, 1, "
        "'Salubrizare', ?, 5, 1, 0, 'luna', 0, 'ziua', '-', ?, 0, 202402)");
    // The column takes whole lei here: 2500 / 100 gives "25". The division drops any remainder, so
    // the constant has to stay a multiple of 100.
    const std::string monthly = std::to_string(SharedDataFolder::kMonthlyCents / 100);
    for (int idab = 1; idab <= SharedDataFolder::kSubscribers; ++idab) {
        subscriber.reset();
        // Adding 10000 keeps the tail at five digits, so each CNP has 13 digits and differs from
        // the others: subscriber 1 gets 1800101110001.
        subscriber.bindAll({idab, "ABONAT " + std::to_string(idab),
                            "18001011" + std::to_string(10000 + idab), kEntryDay});
        subscriber.run();
        subscription.reset();
        subscription.bindAll({idab, idab, monthly, kEntryDay});
        subscription.run();
    }
}

void AddDebits(Database& db) {
    Statement debit = db.prepare(
        "INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, RATA, SOLD, "
        "PENAL, PENALPE, PENALDATA, MAXSOLD) VALUES (?, -1, ?, -1, ?, ?, 'Container', ?, ?, 0, "
        "'-', 0, '')");
    const std::string amount = std::to_string(SharedDataFolder::kDebitCents / 100);
    // Runs on across subscribers, from 1 to 120 with 40 subscribers of 3 debits each; subscriber 2
    // owns debits 4 to 6.
    int iddeb = 0;
    for (int idab = 1; idab <= SharedDataFolder::kSubscribers; ++idab) {
        for (int month = 1; month <= SharedDataFolder::kDebitsEach; ++month) {
            const int day = DayNumber(2024, month, 5);
            debit.reset();
            // The same amount is bound to RATA and SOLD, so each debit starts wholly unpaid.
            debit.bindAll({++iddeb, idab, day, MonthKey(day), amount, amount});
            debit.run();
        }
    }
}

// Rows a pack has to remove, so that the weekly pack rewrites the files.
void AddDeletedRows(Database& db) {
    for (int i = 1; i <= 20; ++i)
        db.exec("INSERT INTO Log (IDLOG, ACTIUNE) VALUES (?, 'sters')", {i});
    db.exec("DELETE FROM Log");
    // Subscriber 999 lies outside 1 to 40 and identifiers 900001 to 900005 lie above the real
    // debits, so the delete below hits these five rows alone.
    for (int i = 1; i <= 5; ++i)
        db.exec("INSERT INTO Debite (IDDEB, IDAB, SOLD) VALUES (?, 999, 1)", {900000 + i});
    db.exec("DELETE FROM Debite WHERE IDAB = 999");
}

} // namespace

// The clock stands at 10:00 on the day that kToday names; the two must be changed together.
SharedDataFolder::SharedDataFolder()
    : m_data(m_root / "Data"), m_clock(LocalTime{DayNumber(2024, 3, 15), 10 * 3600}) {
    std::filesystem::create_directories(m_data);
    // open() uses this inner folder, while environment() gives child processes its parent, Config.
    std::filesystem::create_directories(m_root / "Config" / "Ordanix");
    // Held only until the constructor returns, so this workspace is closed before a test starts
    // its processes.
    const std::unique_ptr<Workspace> ws = open();
    CreateTables(*ws);
    Database& db = ws->db();
    {
        Transaction t(db);
        db.exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, ZIUAIMP, PERLUNI, "
                "MINPERS, MAXPERS, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, "
                "DATASTOP) VALUES (1, 'Salubrizare', 12.5, '', '-', 5, 1, 0, 0, 0, 'luna', 0, "
                "'ziua', '-', ?, 0)",
                {kEntryDay});
        AddSubscribers(db);
        AddDebits(db);
        t.commit();
    }
    {
        Transaction t(db);
        AddDeletedRows(db);
        t.commit();
    }
    // Runs after both commits, when the tables hold their final rows.
    ResyncCounters(*ws);
    // Comes after the resync, which could otherwise replace the value.
    SetCounter(*ws, "IDLOG", 100 * 10000);
}

std::vector<std::string> SharedDataFolder::environment() const {
    return {"XDG_CONFIG_HOME=" + (m_root / "Config").string()};
}

// Each argument is its own element with the program first; the amount is in whole lei, not cents
// like the class constants.
std::vector<std::string> SharedDataFolder::collect(int idab, int lei) const {
    return {BRENDOK_CLI,         "collect", m_data.string(), std::to_string(idab),
            std::to_string(lei), "--today", kToday};
}

std::vector<std::string> SharedDataFolder::debitRun(const std::string& today) const {
    return {BRENDOK_CLI, "debit-run", m_data.string(), "--today", today};
}

std::vector<std::string> SharedDataFolder::init(const std::string& today) const {
    return {BRENDOK_CLI, "init", m_data.string(), "--today", today};
}

std::vector<std::string> SharedDataFolder::sqlLoop(int count, const std::string& statement,
                                                   const std::vector<std::string>& params) const {
    std::vector<std::string> argv = {BRENDOK_SQL_LOOP, m_data.string(), std::to_string(count),
                                     statement};
    // The parameters go last, after the statement, in the order given.
    argv.insert(argv.end(), params.begin(), params.end());
    return argv;
}

std::unique_ptr<Workspace> SharedDataFolder::open() const {
    WorkspacePaths paths = WorkspacePaths::Standard(m_root.path(), m_root / "Config" / "Ordanix");
    return std::make_unique<Workspace>(paths, m_clock, "PC-TEST - proba");
}

} // namespace brendok::test
