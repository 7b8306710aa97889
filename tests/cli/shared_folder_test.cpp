// Several brendok-cli processes on one data folder at the same time, as several workstations on
// a shared folder: every change a process reports as done must be in the tables afterwards,
// whole, with identifiers handed out once, balances that add up, counters ahead of every
// identifier, and files any dBASE reader can open.
#include "engine/database.h"
#include "store/counters.h"
#include "support/child_process.h"
#include "support/dbf_check.h"
#include "support/shared_data_folder.h"
#include "support/sql_rows.h"

#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace brendok {
namespace {

using test::ChildProcess;
using test::ProcessResult;
using test::RunAtOnce;
using test::SharedDataFolder;
using CommandLine = std::vector<std::string>;

// ---- Running workstations side by side ----

ProcessResult RunOne(const CommandLine& command, const std::vector<std::string>& environment) {
    // RunOne is called on threads of RunSideBySide, and an exception leaving a thread's function
    // would end the whole test program through std::terminate. A process that cannot be run is
    // therefore turned into a result with status -1 and the message as its output. The checks
    // count that as a failed command and print it.
    try {
        return ChildProcess(command, environment).wait();
    } catch (const std::exception& e) {
        return {-1, e.what()};
    }
}

// Each workstation runs its command lines one after another; all workstations start together.
std::vector<std::vector<ProcessResult>>
RunSideBySide(const std::vector<std::vector<CommandLine>>& workstations,
              const std::vector<std::string>& environment) {
    // The outer vector gets its full size before a thread starts and is not resized afterwards.
    // Thread w appends to results[w] alone, so no lock is needed.
    std::vector<std::vector<ProcessResult>> results(workstations.size());
    // The count must equal the number of threads started below, since arrive_and_wait releases
    // nobody until that many have arrived.
    std::latch start(static_cast<std::ptrdiff_t>(workstations.size()));
    {
        // The block ends the life of the threads before the return: a jthread joins in its
        // destructor, so the results are complete when they are handed back. The latch and the
        // results are declared earlier because the threads hold references to them.
        std::vector<std::jthread> threads;
        for (std::size_t w = 0; w < workstations.size(); ++w)
            threads.emplace_back([&, w] {
                // Holds back the first command line until all threads exist. Later command lines
                // are not kept in step, so workstations drift against each other. The index w is
                // captured by value because the loop goes on changing its own copy.
                start.arrive_and_wait();
                for (const CommandLine& command : workstations[w])
                    results[w].push_back(RunOne(command, environment));
            });
    }
    return results;
}

// ---- What was asked and what the processes answered ----

struct Collection {
    // IDAB and whole lei are what the command line is built from. The checks work in cents, so
    // they multiply lei by 100.
    int idab = 0;
    int lei = 0;
    // Filled in by Attach after the processes have ended; the plan is made without it.
    ProcessResult result;
};

// The k collections workstation w records: in turn on its own ten subscribers (10w+1 ..
// 10w+10), 10 to 12 lei each, far less than any of them owes.
std::vector<Collection> PlanCollections(int w, int k) {
    // For w = 1 and j = 13 the subscriber is 10 + 3 + 1 = 14 and the amount 10 + 1 = 11 lei. With
    // k = 25 the first five subscribers of a workstation come up three times and the other five
    // twice. No two workstations share a subscriber, so each balance is changed by one workstation
    // at a time.
    std::vector<Collection> plan;
    for (int j = 0; j < k; ++j)
        plan.push_back({10 * w + j % 10 + 1, 10 + j % 3, {}});
    return plan;
}

// Keeps the order of the plan, because Attach later pairs results with collections by position
// alone.
std::vector<CommandLine> CommandsOf(const SharedDataFolder& folder,
                                    const std::vector<Collection>& plan) {
    std::vector<CommandLine> commands;
    for (const Collection& c : plan)
        commands.push_back(folder.collect(c.idab, c.lei));
    return commands;
}

// Result i belongs to command i of the same plan. If the lengths differ, the surplus on either
// side is left alone, and a collection without a result keeps its initial one.
void Attach(std::vector<Collection>& plan, const std::vector<ProcessResult>& results) {
    for (std::size_t i = 0; i < plan.size() && i < results.size(); ++i)
        plan[i].result = results[i];
}

// The IDCHIT a successful `collect` printed: the first field of its second line.
std::string PrintedIdchit(const std::string& out) {
    // A second line of "17\t7\t10" gives "17". Without a tab, find returns npos and substr keeps
    // the whole line. The text is meaningful for a successful command, so callers look at the
    // status first.
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    return line.substr(0, line.find('\t'));
}

// "12 debits for 7 subscriptions" -> 12.
int PrintedDebits(const std::string& out) {
    // stoi reads the leading digits and stops at the space. It throws on text that does not start
    // with a number, so the callers pass the output of a run only when its status is 0; an empty
    // output counts as no debits.
    return out.empty() ? 0 : std::stoi(out);
}

// Reads the first column of the first row. No row and NULL both come back as 0, which makes MAX
// over an empty table usable as a bound.
std::int64_t Number(Database& db, const std::string& sql,
                    const std::vector<SqlValue>& params = {}) {
    Statement s = db.prepare(sql);
    s.bindAll(params);
    return s.step() && !s.isNull(0) ? s.integer(0) : 0;
}

// ---- Checks ----

void ExpectSoundFiles(const std::filesystem::path& folder) {
    // The problems are gathered into one string, so that a single failure lists them all. The
    // cases that call this do so before they open the folder themselves, and so look at the files
    // as the processes left them.
    std::string problems;
    for (const std::string& p : test::FolderDbfProblems(folder))
        problems += p + "\n";
    EXPECT_EQ(problems, "") << "files a dBASE reader would find damaged";
}

// COUNT(DISTINCT) counts a repeated value once and leaves out NULL. Identifiers 5, 5 and 6 give 3
// - 2 = 1, and a row without an identifier also raises the difference. Table and column names
// cannot be bound as parameters, so they are joined into the text from the fixed list.
void ExpectUniqueIdentifiers(Database& db) {
    const std::pair<const char*, const char*> kIds[] = {
        {"Chitante", "IDCHIT"}, {"DetChit", "IDDCHIT"}, {"Debite", "IDDEB"},
        {"Log", "IDLOG"},       {"Abonat", "IDAB"},     {"AbOm", "IDSERV"}};
    for (const auto& [table, column] : kIds) {
        const std::int64_t repeated = Number(db, std::string("SELECT COUNT(*) - COUNT(DISTINCT ") +
                                                     column + ") FROM " + table);
        EXPECT_EQ(repeated, 0) << repeated << " duplicated " << column << " in " << table;
    }
}

// The largest identifier must stay strictly below the counter, whose stored value is 10000 times
// the number. With 57 as the largest, 580000 passes and 570000 fails. An empty table gives 0 as
// its bound, and the counter must still be above it.
void ExpectCountersAhead(Workspace& ws) {
    const std::pair<const char*, const char*> kCounters[] = {
        {"IDCHIT", "Chitante"}, {"IDDCHIT", "DetChit"}, {"IDDEB", "Debite"}, {"IDLOG", "Log"}};
    for (const auto& [counter, table] : kCounters) {
        const std::int64_t largest =
            Number(ws.db(), std::string("SELECT MAX(") + counter + ") FROM " + table);
        EXPECT_GT(PeekCounter(ws, counter) / 10000, largest)
            << "counter " << counter << " would hand out an identifier " << table << " holds";
    }
}

// Every collection a process reported as done has its document; no other document exists.
void ExpectEveryCollectionLanded(Database& db, const std::vector<Collection>& all) {
    // Failures are counted apart from losses: a collection that reported an error may leave no
    // document, while one that reported success must have one.
    int done = 0, lost = 0, failed = 0;
    std::string firstFailure;
    for (const Collection& c : all) {
        if (c.result.status != 0) {
            ++failed;
            // Keeps the first output that is not empty, as one example is enough for the message.
            firstFailure = firstFailure.empty() ? c.result.out : firstFailure;
            continue;
        }
        ++done;
        // The identifier alone would not do: if two processes were given the same one, the
        // surviving document would answer for both. Subscriber and amount must match too. Amounts
        // are compared as rounded cents, so binary fractions do not matter.
        const std::int64_t found = Number(db,
                                          "SELECT COUNT(*) FROM Chitante WHERE IDCHIT = ? AND "
                                          "IDAB = ? AND ROUND(INCASAT * 100) = ?",
                                          {PrintedIdchit(c.result.out), c.idab, c.lei * 100});
        lost += found == 0 ? 1 : 0;
    }
    EXPECT_EQ(failed, 0) << failed << " of " << all.size()
                         << " collections failed, first: " << firstFailure;
    EXPECT_EQ(lost, 0) << lost << " of " << done << " collections reported as done are lost";
    // The total must match as well, which brings out a document left by a command that reported
    // failure. This relies on the folder starting without documents.
    EXPECT_EQ(Number(db, "SELECT COUNT(*) FROM Chitante"), done)
        << "documents against collections reported as done";
}

// Each document with its lines (adding up to its amount), the archive of the balances it
// changed, and its history row; no line or archive row without its document.
void ExpectWholeDocuments(Database& db) {
    const std::int64_t documents = Number(db, "SELECT COUNT(*) FROM Chitante");
    // SUM over no lines is NULL, and a comparison with NULL would leave the document out of the
    // count. IFNULL turns it into 0, so a document without lines is counted unless its own amount
    // is 0.
    const std::int64_t unbalanced =
        Number(db, "SELECT COUNT(*) FROM Chitante c WHERE ROUND(c.INCASAT * 100) <> (SELECT "
                   "IFNULL(ROUND(SUM(l.RESTANTA + l.PENAL + l.CURENT) * 100), 0) FROM DetChit l "
                   "WHERE l.IDCHIT = c.IDCHIT)");
    EXPECT_EQ(unbalanced, 0) << unbalanced << " of " << documents
                             << " documents lack lines that add up to their amount";
    // The archive row is looked up by document and debit together, so a document that settles
    // several debits needs one for each of them.
    const std::int64_t unarchived = Number(
        db, "SELECT COUNT(*) FROM DetChit l WHERE NOT EXISTS (SELECT 1 FROM DebiteArh a WHERE "
            "a.IDCHIT = l.IDCHIT AND a.IDDEB = l.IDDEB)");
    EXPECT_EQ(unarchived, 0) << unarchived << " document lines without their archived balance";
    // The reverse direction: lines and archive rows whose document is absent, added up in one
    // number. They would be the trace of a collection that was written in part.
    const std::int64_t orphans = Number(
        db, "SELECT (SELECT COUNT(*) FROM DetChit l WHERE l.IDCHIT NOT IN (SELECT IDCHIT FROM "
            "Chitante)) + (SELECT COUNT(*) FROM DebiteArh a WHERE a.IDCHIT NOT IN (SELECT IDCHIT "
            "FROM Chitante))");
    EXPECT_EQ(orphans, 0) << orphans << " lines or archive rows without their document";
    // This compares totals and does not pair a history row with its document.
    EXPECT_EQ(Number(db, "SELECT COUNT(*) FROM Log WHERE ACTIUNE LIKE 'Eliberat %'"), documents)
        << "history rows of collections against documents";
}

// What each subscriber owes: the debts it started with, plus what subscriptions billed, less
// what the collections reported as done took (no penalties, no advances: exact).
void ExpectBalances(Database& db, const std::vector<Collection>& all) {
    // Collections that failed take nothing off. If subscriber 7 paid 10 and 11 lei, the expected
    // debt is the starting one less 2100 cents.
    std::map<std::int64_t, std::int64_t> expected;
    for (int idab = 1; idab <= SharedDataFolder::kSubscribers; ++idab)
        expected[idab] = SharedDataFolder::kDebtCents;
    for (const Collection& c : all)
        if (c.result.status == 0)
            expected[c.idab] -= c.lei * 100;
    // Debits with IDSERV above 0 come from subscriptions. Their full RATA is taken off the sum of
    // the balances, which leaves what remains of the original debt, whichever debit the
    // collections were set against. Balances of 95 lei with 15 lei billed leave 8000 cents.
    Statement s = db.prepare(
        "SELECT IDAB, CAST(ROUND(SUM(SOLD) * 100) AS INTEGER), CAST(ROUND(SUM(CASE WHEN IDSERV "
        "> 0 THEN RATA ELSE 0 END) * 100) AS INTEGER) FROM Debite GROUP BY IDAB");
    std::map<std::int64_t, std::int64_t> owed;
    while (s.step())
        owed[s.integer(0)] = s.integer(1) - s.integer(2);
    int wrong = 0;
    std::string first;
    // Reading owed[idab] for a subscriber without debits creates the entry as 0, so missing rows
    // show up as a wrong balance. The increment of wrong runs on mismatches only, and its old
    // value of 0 picks the first one for the message.
    for (const auto& [idab, cents] : expected)
        if (owed[idab] != cents && wrong++ == 0)
            first = "subscriber " + std::to_string(idab) + " owes " + std::to_string(owed[idab]) +
                    " cents of the original debt, expected " + std::to_string(cents);
    EXPECT_EQ(wrong, 0) << wrong
                        << " subscribers with a wrong balance (lost updates), first: " << first;
}

// Each subscription has exactly one debit for each of `months`.
void ExpectBilledOnce(Database& db, const std::vector<int>& months, int reportedDebits) {
    for (int month : months) {
        // The comparison with 1 catches a subscription that was skipped as well as one billed
        // twice. LUNADEB holds year and month as one number, such as 202403.
        const std::int64_t wrong =
            Number(db,
                   "SELECT COUNT(*) FROM AbOm o WHERE (SELECT COUNT(*) FROM Debite d WHERE "
                   "d.IDSERV = o.IDSERV AND d.LUNADEB = ?) <> 1",
                   {month});
        EXPECT_EQ(wrong, 0) << wrong << " subscriptions not billed exactly once for " << month;
    }
    // Also catches debits for months outside the list, and a run that reports more or fewer than
    // it wrote. It holds on a folder that had no subscription debits before the runs.
    EXPECT_EQ(Number(db, "SELECT COUNT(*) FROM Debite WHERE IDSERV > 0"), reportedDebits)
        << "subscription debits in the table against those the runs reported writing";
}

// The processes must have ended and their results must be attached before this is called. The
// files are examined first, and only then is the folder opened for the queries.
void ExpectConsistentAfterCollections(const SharedDataFolder& folder,
                                      const std::vector<Collection>& all) {
    ExpectSoundFiles(folder.dataFolder());
    const auto ws = folder.open();
    ExpectEveryCollectionLanded(ws->db(), all);
    ExpectWholeDocuments(ws->db());
    ExpectBalances(ws->db(), all);
    ExpectUniqueIdentifiers(ws->db());
    ExpectCountersAhead(*ws);
}

// The collections are copied, so this has to come after Attach; a copy taken earlier would not
// have the results.
std::vector<Collection> Joined(const std::vector<std::vector<Collection>>& plans) {
    std::vector<Collection> all;
    for (const auto& plan : plans)
        all.insert(all.end(), plan.begin(), plan.end());
    return all;
}

// ---- The cases ----

constexpr int kCollectionsEach = 25;

// The workstations have separate subscribers, so here they compete for the tables and the
// counters, not for one balance. Each round has its own folder, which the checks on totals need.
TEST(SharedFolder, CollectionsFromSeveralWorkstationsAllLand) {
    for (int workstations : {2, 3}) {
        SCOPED_TRACE(std::to_string(workstations) + " workstations");
        SharedDataFolder folder;
        std::vector<std::vector<Collection>> plans;
        std::vector<std::vector<CommandLine>> commands;
        for (int w = 0; w < workstations; ++w) {
            plans.push_back(PlanCollections(w, kCollectionsEach));
            commands.push_back(CommandsOf(folder, plans.back()));
        }
        const auto results = RunSideBySide(commands, folder.environment());
        // RunSideBySide returns the results in the order of the workstations, so index w means the
        // same in both lists.
        for (int w = 0; w < workstations; ++w)
            Attach(plans[static_cast<std::size_t>(w)], results[static_cast<std::size_t>(w)]);
        ExpectConsistentAfterCollections(folder, Joined(plans));
    }
}

// Both commands change the balance of subscriber 7. Together they must take off 2100 cents; if one
// overwrote the other, only 1000 or 1100 would be gone, and the different amounts tell which one
// was lost. The overlap depends on timing, hence several trials, each on a new folder.
TEST(SharedFolder, TwoWorkstationsCollectingFromOneSubscriber) {
    for (int trial = 1; trial <= 6; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        SharedDataFolder folder;
        std::vector<Collection> plan = {{7, 10, {}}, {7, 11, {}}};
        Attach(plan, RunAtOnce(CommandsOf(folder, plan), folder.environment()));
        ExpectConsistentAfterCollections(folder, plan);
    }
}

// SucceededIds counts up to this number, so the loops must be started with the same one. It must
// also stay below 1000, the distance between the identifier ranges of the two history writers.
constexpr int kStatementsEach = 200;

// Which runs of a brendok_sql_loop failed, from its lines "failed I: message".
std::set<int> FailedRuns(const std::string& out) {
    // The line "failed 17: message" yields 17. A line is taken only if the word, the number and
    // the colon all follow in that order, so other output is passed over.
    std::set<int> failed;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int run = 0;
        char colon = 0;
        std::istringstream words(line);
        std::string word;
        if (words >> word && word == "failed" && words >> run >> colon && colon == ':')
            failed.insert(run);
    }
    return failed;
}

// A set hides repeated identifiers, which is why the cases that use it also call
// ExpectUniqueIdentifiers.
std::set<std::int64_t> Ids(Database& db, const std::string& sql) {
    std::set<std::int64_t> ids;
    Statement s = db.prepare(sql);
    while (s.step())
        ids.insert(s.integer(0));
    return ids;
}

// Runs are numbered from 1. With offset 1000 and run 3 reported as failed, the result is 1001,
// 1002, 1004 and so on up to 1200. Runs that a process never reached would be taken as done, so
// the callers expect status 0 too.
std::set<std::int64_t> SucceededIds(const ProcessResult& r, int offset) {
    const std::set<int> failed = FailedRuns(r.out);
    std::set<std::int64_t> ids;
    for (int i = 1; i <= kStatementsEach; ++i)
        if (failed.count(i) == 0)
            ids.insert(offset + i);
    return ids;
}

// The first process writes identifiers 1001 to 1200 and the second 2001 to 2200, so they cannot
// collide and any missing row is a lost insert. The letter in ACTIUNE tells whose row it is
// independently of the identifier.
TEST(SharedFolder, HistoryRowsFromTwoProcessesAllLand) {
    SharedDataFolder folder;
    const auto results = RunAtOnce(
        {folder.sqlLoop(kStatementsEach, "INSERT INTO Log (IDLOG, ACTIUNE) VALUES (? + 1000, ?)",
                        {"{i}", "A {i}"}),
         folder.sqlLoop(kStatementsEach, "INSERT INTO Log (IDLOG, ACTIUNE) VALUES (? + 2000, ?)",
                        {"{i}", "B {i}"})},
        folder.environment());
    EXPECT_EQ(results[0].status, 0) << results[0].out.substr(0, 300);
    EXPECT_EQ(results[1].status, 0) << results[1].out.substr(0, 300);
    ExpectSoundFiles(folder.dataFolder());
    const auto ws = folder.open();
    const auto a = Ids(ws->db(), "SELECT IDLOG FROM Log WHERE ACTIUNE LIKE 'A %'");
    const auto b = Ids(ws->db(), "SELECT IDLOG FROM Log WHERE ACTIUNE LIKE 'B %'");
    const auto wantA = SucceededIds(results[0], 1000);
    const auto wantB = SucceededIds(results[1], 2000);
    // The sizes are compared first because they show how many rows are missing; the comparison of
    // the sets below says only that they differ.
    EXPECT_EQ(a.size(), wantA.size()) << "rows of the first process";
    EXPECT_EQ(b.size(), wantB.size()) << "rows of the second process";
    EXPECT_TRUE(a == wantA && b == wantB) << "inserts reported as done are lost";
    ExpectUniqueIdentifiers(ws->db());
}

// One process makes the table grow while the other keeps rewriting its first debit, so neither may
// write back an old picture of the file. IDAB 998 marks the inserted rows for the check.
TEST(SharedFolder, InsertsBesideUpdatesOfOneRow) {
    SharedDataFolder folder;
    const auto results = RunAtOnce(
        {folder.sqlLoop(kStatementsEach,
                        "INSERT INTO Debite (IDDEB, IDAB, DENUM, RATA, SOLD) VALUES (? + 10000, "
                        "998, 'PROBA', 1, 1)",
                        {"{i}"}),
         folder.sqlLoop(kStatementsEach, "UPDATE Debite SET SOLD = SOLD + 1 WHERE IDDEB = 1", {})},
        folder.environment());
    EXPECT_EQ(results[0].status, 0) << results[0].out.substr(0, 300);
    EXPECT_EQ(results[1].status, 0) << results[1].out.substr(0, 300);
    ExpectSoundFiles(folder.dataFolder());
    const auto ws = folder.open();
    const auto inserted = Ids(ws->db(), "SELECT IDDEB FROM Debite WHERE IDAB = 998");
    EXPECT_EQ(inserted.size(), SucceededIds(results[0], 10000).size()) << "inserted debits";
    EXPECT_TRUE(inserted == SucceededIds(results[0], 10000)) << "inserts reported as done are lost";
    // Only the number of successful updates matters here, so the offset is 0.
    const std::int64_t updates = static_cast<std::int64_t>(SucceededIds(results[1], 0).size());
    // The debit starts at 100 and each update adds 1, so 200 successful updates must leave 300. A
    // lower balance means that an update was overwritten.
    EXPECT_EQ(Number(ws->db(), "SELECT CAST(SOLD AS INTEGER) FROM Debite WHERE IDDEB = 1"),
              100 + updates)
        << "the balance after " << updates << " increments reported as done";
    ExpectUniqueIdentifiers(ws->db());
}

// Both runs bill the same month. How they divide the work is left open: the check wants one debit
// for each subscription and the two reported numbers to add up to the rows written.
TEST(SharedFolder, TwoDebitRunsAtOnceBillEachSubscriptionOnce) {
    for (int trial = 1; trial <= 4; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        SharedDataFolder folder;
        const auto results =
            RunAtOnce({folder.debitRun(), folder.debitRun()}, folder.environment());
        int reported = 0;
        for (const ProcessResult& r : results) {
            EXPECT_EQ(r.status, 0) << r.out;
            // The output of a failed run is not parsed, since stoi would throw on a message.
            reported += r.status == 0 ? PrintedDebits(r.out) : 0;
        }
        ExpectSoundFiles(folder.dataFolder());
        const auto ws = folder.open();
        ExpectBilledOnce(ws->db(), {202403}, reported);
        ExpectUniqueIdentifiers(ws->db());
        ExpectCountersAhead(*ws);
    }
}

TEST(SharedFolder, DebitRunsBesideCollections) {
    SharedDataFolder folder;
    std::vector<std::vector<Collection>> plans = {PlanCollections(0, kCollectionsEach),
                                                  PlanCollections(1, kCollectionsEach)};
    // A run for each month from March 2024 to February 2025, each billing that month.
    std::vector<CommandLine> runs;
    std::vector<int> months;
    for (int i = 0; i < 12; ++i) {
        // The index 2 + i counts months from January 2024. For i = 9 it is 11, giving December
        // 2024; for i = 10 it is 12, giving year 2025 and month 1.
        const int year = 2024 + (2 + i) / 12;
        const int month = (2 + i) % 12 + 1;
        // Months below 10 get a leading zero, as in 2025-01-15.
        runs.push_back(folder.debitRun(std::to_string(year) + (month < 10 ? "-0" : "-") +
                                       std::to_string(month) + "-15"));
        months.push_back(year * 100 + month);
    }
    // The debit runs are one workstation, so the months are billed in sequence while the other two
    // collect.
    const auto results = RunSideBySide(
        {CommandsOf(folder, plans[0]), CommandsOf(folder, plans[1]), runs}, folder.environment());
    Attach(plans[0], results[0]);
    Attach(plans[1], results[1]);
    int reported = 0;
    for (const ProcessResult& r : results[2]) {
        EXPECT_EQ(r.status, 0) << r.out;
        reported += r.status == 0 ? PrintedDebits(r.out) : 0;
    }
    ExpectConsistentAfterCollections(folder, Joined(plans));
    const auto ws = folder.open();
    // The balances have been checked by now with the billed amounts taken off; this adds that no
    // month was skipped or billed twice.
    ExpectBilledOnce(ws->db(), months, reported);
}

TEST(SharedFolder, StartUpUpkeepBesideCollections) {
    SharedDataFolder folder;
    std::vector<Collection> plan = PlanCollections(0, kCollectionsEach);
    // Each start in a new week, so that each packs the tables and sets the counters again.
    const std::vector<CommandLine> starts = {folder.init("2024-03-18"), folder.init("2024-03-25"),
                                             folder.init("2024-04-01"), folder.init("2024-04-08"),
                                             folder.init("2024-04-15")};
    // The starts follow one another on the second workstation, while the first goes on collecting
    // from the same tables.
    const auto results = RunSideBySide({CommandsOf(folder, plan), starts}, folder.environment());
    Attach(plan, results[0]);
    int packs = 0;
    for (const ProcessResult& r : results[1]) {
        EXPECT_EQ(r.status, 0) << r.out;
        packs += r.out.find("pack: packed Debite") != std::string::npos ? 1 : 0;
    }
    // A table in use may be left for next week's pack; the case needs at least one pack.
    EXPECT_GT(packs, 0) << "no start packed the tables";
    ExpectConsistentAfterCollections(folder, plan);
}

} // namespace
} // namespace brendok

namespace brendok {
namespace {

// One workstation takes receipt numbers automatically while another types the same numbers by
// hand: whoever comes second is refused, naming the receipt that holds the number, and no two
// valid receipts ever share a series and number; the counter ends past every number given.
TEST(SharedFolder, ReceiptNumbersTypedBesideAutomaticOnesNeverRepeat) {
    // The automatic receipts go to subscribers 1 to 8 and the typed ones to 21 to 28, so the two
    // sides compete for receipt numbers and not for balances.
    constexpr int kEach = 8;
    SharedDataFolder folder;
    std::vector<CommandLine> automatic, typed;
    for (int j = 0; j < kEach; ++j) {
        automatic.push_back(folder.collect(j + 1, 10));
        CommandLine byHand = folder.collect(20 + j + 1, 10);
        // The typed numbers run from 1 to 8, the range the automatic ones are expected to pass
        // through.
        byHand.insert(byHand.end(), {"--series", "", "--number", std::to_string(j + 1)});
        typed.push_back(byHand);
    }
    const auto results = RunSideBySide({automatic, typed}, folder.environment());
    int succeeded = 0;
    for (const auto& workstation : results)
        for (const ProcessResult& r : workstation) {
            if (r.status == 0) {
                ++succeeded;
                continue;
            }
            // A refusal is a proper outcome here, but only for this reason; any other error fails
            // the case.
            EXPECT_NE(r.out.find("Numarul este dat deja: CHITANTA"), std::string::npos) << r.out;
        }
    const auto ws = folder.open();
    EXPECT_EQ(Number(ws->db(), "SELECT COUNT(*) FROM Chitante WHERE DOCJUS = 'CHITANTA' AND "
                               "IFNULL(ANULAT, '') <> 'X'"),
              succeeded);
    // IFNULL puts a missing series and an empty one in the same group, so two such receipts with
    // one number count as a repeat. Cancelled receipts, marked X, are left out.
    EXPECT_EQ(Number(ws->db(), "SELECT COUNT(*) FROM (SELECT IFNULL(DOCSERIA, ''), DOCNR FROM "
                               "Chitante WHERE IFNULL(ANULAT, '') <> 'X' GROUP BY 1, 2 HAVING "
                               "COUNT(*) > 1)"),
              0);
    // The counter is stored multiplied by kSettingsScale, so the largest number is scaled the same
    // way before the comparison.
    EXPECT_GT(PeekCounter(*ws, "CHITNR"),
              Number(ws->db(), "SELECT MAX(DOCNR) FROM Chitante") * kSettingsScale);
    // At least half of the sixteen commands must succeed; otherwise refusing everything would
    // satisfy the checks above.
    EXPECT_GE(succeeded, kEach);
}

} // namespace
} // namespace brendok
