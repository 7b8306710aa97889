// Bank statements on the scale data (10,000 subscribers, a million debits): a CAMT.053 file of
// 5,000 credits read, matched and recorded as collections in one transaction, against matching
// alone; a third of the credits name a CNP, a third a roll, a third only the payer's name.
#include "bank/statement.h"
#include "bank/statement_import.h"
#include "cases.h"
#include "engine_ops.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "workspaces.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCredits = 5'000;

struct Payer {
    std::string name, code, roll;
};

// Sorted by IDAB, so the payer at index i is subscriber i + 1. The selected columns must stay in
// the order of Payer's members.
std::vector<Payer> Payers(Database& db) {
    Statement s = db.prepare("SELECT NUME, CNP, ROL FROM Abonat ORDER BY IDAB");
    std::vector<Payer> payers;
    while (s.step())
        payers.push_back({s.text(0), s.text(1), s.text(2)});
    return payers;
}

// One statement of kCredits credits of 10 to 59 lei, each with its own reference.
std::string CamtOf(const std::vector<Payer>& payers, int run) {
    std::string entries;
    std::int64_t total = 0;
    for (int i = 0; i < kCredits; ++i) {
        // Takes every second subscriber, so with 10,000 of them no payer comes twice in a
        // statement. The list must not be empty, as its size is the divisor.
        const Payer& p = payers[(static_cast<std::size_t>(i) * 2) % payers.size()];
        // Amounts cycle through 10 to 59, so the 5,000 credits add up to 172,500 lei.
        const std::int64_t lei = 10 + i % 50;
        total += lei;
        // Gives 1,667 credits with a code, 1,667 with a roll and 1,666 with neither.
        const std::string details = i % 3 == 0   ? "CNP " + p.code
                                    : i % 3 == 1 ? "plata rol " + p.roll
                                                 : "salubrizare";
        // The reference joins run and position, as in B2-17, so it does not recur in a later
        // iteration's file.
        entries += "<Ntry><Amt Ccy=\"RON\">" + std::to_string(lei) +
                   ".00</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2026-12-14</Dt></BookgDt>"
                   "<AcctSvcrRef>B" +
                   std::to_string(run) + "-" + std::to_string(i) +
                   "</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>" + p.name +
                   "</Nm></Dbtr></RltdPties><RmtInf><Ustrd>" + details +
                   "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
    }
    // The statement opens at 0 and closes at the total of its credits, so its balances agree with
    // its entries.
    const auto balance = [](const char* code, std::int64_t lei) {
        return std::string("<Bal><Tp><CdOrPrtry><Cd>") + code +
               "</Cd></CdOrPrtry></Tp><Amt Ccy=\"RON\">" + std::to_string(lei) +
               ".00</Amt><CdtDbtInd>CRDT</CdtDbtInd></Bal>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><BkToCstmrStmt><Stmt><Id>S" +
           std::to_string(run) +
           "</Id><Acct><Id><IBAN>RO49AAAA1B31007593840000</IBAN></Id></Acct>" + balance("OPBD", 0) +
           balance("CLBD", total) + "\n" + entries + "</Stmt></BkToCstmrStmt></Document>\n";
}

void StatementImportCase(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "statement");
    const FixedClock clock(LocalTime{kBenchToday, 9 * 3600});
    // The import writes collections, so it works on a copy and the shared scale data stays as
    // generated.
    Workspace ws(PathsIn(work.path(), CopyDbfData(data, work)), clock, "BENCH");
    CreateTables(ws);
    CreateBankTables(ws);
    const std::vector<Payer> payers = Payers(ws.db());
    std::vector<double> matching, whole;
    std::size_t recorded = 0;
    int run = 0;
    for (auto _ : state) {
        const fs::path file = work.path() / ("extras" + std::to_string(++run) + ".xml");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read. Building it counts in the benchmark's own time but in neither median below.
        std::ofstream(file) << CamtOf(payers, run);
        auto start = Clock::now();
        const StatementFile read = ReadStatementFile(file, StatementFormat::Camt053);
        const std::vector<ImportedCredit> plan = PlanImport(ws, read);
        // Both figures run from the same start: match_ms covers reading and planning, and
        // import_ms covers these plus the recording.
        matching.push_back(MillisecondsSince(start));
        const std::vector<ImportedCredit> done = RecordImport(ws, plan);
        whole.push_back(MillisecondsSince(start));
        // Overwritten in each iteration, so the counter shows the last one. The collections of
        // earlier iterations stay in the tables.
        recorded = static_cast<std::size_t>(
            std::count_if(done.begin(), done.end(), [](const ImportedCredit& c) {
                return c.outcome == CreditOutcome::Recorded;
            }));
    }
    state.counters["import_ms"] = Median(whole);
    state.counters["match_ms"] = Median(matching);
    state.counters["recorded"] = static_cast<double>(recorded);
}

} // namespace

void RegisterStatementCases(Fixture& fixture) {
    // Three fixed iterations, so each median is the middle of three. The fixture is held by
    // reference and must outlive the run.
    benchmark::RegisterBenchmark(PairById("z_statement_import").id.c_str(),
                                 [&fixture](benchmark::State& s) {
                                     Guarded(s, [&] { StatementImportCase(s, fixture.data()); });
                                 })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace brendok::bench
