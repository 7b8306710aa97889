// Interrupting operations: the file-change seam counts the changes and stops or fails the n-th;
// fork() gives each interrupted run a process of its own.
#include "support/crash_harness.h"

#include "engine/change_record.h"
#include "engine/database.h"
#include "engine/folder_leftovers.h"
#include "engine/folder_swap.h"
#include "engine/store_error.h"
#include "store/schema.h"
#include "support/change_hook.h"

#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace brendok::test {

namespace {

constexpr int kCutShort = 86;   // the child ended at the change, as a power cut would end it
constexpr int kRanThrough = 0;  // the child ran the operation to its end
// Both interruption methods compare the child's exit status with this value to recognise an
// exception that escaped, so it must differ from the other two.
constexpr int kOwnFailure = 87; // the operation failed by itself in the child

struct ChildEnd {
    int exitStatus = -1; // -1 when ended by a signal
    int signal = 0;
    std::string text; // what the child wrote to its report pipe
};

// Goes on after a short write, as a pipe may take less than it is offered. On an error it gives up
// silently, and the parent sees a shortened text.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Runs `body` in a child process, which writes what it returns to a pipe and ends with
// `exitStatus` (or earlier, through the seam). The child never returns into the test program:
// it ends with _exit, so no test teardown and no buffered output of the parent run twice.
ChildEnd RunForked(const std::function<std::string()>& body, int exitStatus) {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error("cannot fork");
    }
    if (pid == 0) {
        ::close(ends[0]);
        int status = exitStatus;
        std::string text;
        // Nothing may unwind past this point in the child, or it would go on running the parent's
        // tests. The message of a standard exception travels to the parent as the text.
        try {
            text = body();
        } catch (const std::exception& e) {
            text = e.what();
            status = kOwnFailure;
        } catch (...) {
            status = kOwnFailure;
        }
        WriteAll(ends[1], text);
        ::_exit(status);
    }
    ::close(ends[1]);
    ChildEnd end;
    char buffer[4096];
    // Reads to end of file before waiting: a child with more text than the pipe holds would block
    // in write while the parent sat in waitpid. End of file comes only because the parent has
    // closed its own copy of the write end.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        end.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    end.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

// Undoes Joined() on the parent's side of the pipe. A finding that contains a line break comes
// back as several.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// No lines give an empty text, which is how selfCheck() reports that it found no faults.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

// The records of the nine tables; other files of the folder (the settings, a journal) are
// left out.
FolderRecords TableRecords(const std::filesystem::path& dataFolder) {
    FolderRecords records;
    for (const std::string& table : TableList()) {
        const auto file = FindFileNoCase(dataFolder, table + ".dbf");
        // A missing table gets an entry with a problem text, so that DescribeState, which goes
        // through the entries found now, can still name it.
        records[table] = file ? ReadDbfRecords(*file) : DbfRecords{0, "", "the file is missing"};
    }
    return records;
}

// The counts are thrown away; what matters is whether a query throws. A table the database does
// not have is skipped here, since TableRecords notes the missing file.
void ReadEveryTable(Database& db) {
    for (const std::string& table : TableList())
        if (db.hasTable(table))
            db.exec("SELECT COUNT(*) FROM " + table);
}

// Which state each table is in, for the tables where it matters.
std::string DescribeState(const FolderRecords& now, const FolderRecords& before,
                          const FolderRecords& after) {
    std::string text;
    for (const auto& [name, records] : now) {
        const auto b = before.find(name);
        const auto a = after.find(name);
        const bool isBefore = b != before.end() && b->second == records;
        const bool isAfter = a != after.end() && a->second == records;
        // A table equal to both states was not changed by the operation and says nothing about how
        // far it got. If Debite was written and Chitante was not, the text is " Chitante as
        // before; Debite as after;".
        if (isBefore && isAfter)
            continue;
        text += " " + name +
                (isBefore  ? " as before"
                 : isAfter ? " as after"
                           : " changed half-way");
        if (!records.problem.empty())
            text += " (" + records.problem + ")";
        text += ";";
    }
    return text;
}

// The working files of writers (and a swap list) that are still in the folder once it was
// opened and read again: nobody finishes or clears them any more.
std::vector<std::string> WorkingFilesLeft(const std::filesystem::path& dataFolder) {
    std::vector<std::string> left;
    for (const std::filesystem::directory_entry& e :
         std::filesystem::directory_iterator(dataFolder)) {
        const std::string name = e.path().filename().string();
        if (IsWorkingFile(name) || name == kSwapListFile)
            left.push_back(name);
    }
    return left;
}

} // namespace

bool Interrupted::has(const std::string& kind) const {
    // The kind must stand at the very start with its colon, so a kind mentioned inside another
    // finding's message does not count.
    for (const std::string& f : findings)
        if (f.rfind(kind + ":", 0) == 0)
            return true;
    return false;
}

// Counts interruptions, not findings: one with three "damaged" lines adds 1.
int CrashReport::count(Interruption how, const std::string& kind) const {
    int n = 0;
    for (const Interrupted& i : failures)
        n += i.how == how && i.has(kind) ? 1 : 0;
    return n;
}

std::vector<std::string> RepeatedIdentifiers(Database& db) {
    // The identifier column of each table checked. A table not listed here is not searched for
    // repeats.
    static const std::pair<const char*, const char*> kIds[] = {
        {"DefCont", "IDCON"},   {"Abonat", "IDAB"},     {"AbOm", "IDSERV"}, {"Debite", "IDDEB"},
        {"Chitante", "IDCHIT"}, {"DetChit", "IDDCHIT"}, {"Log", "IDLOG"}};
    std::vector<std::string> repeated;
    for (const auto& [table, column] : kIds) {
        Statement s = db.prepare(std::string("SELECT ") + column + " FROM " + table + " GROUP BY " +
                                 column + " HAVING COUNT(*) > 1");
        while (s.step())
            repeated.push_back(std::string(column) + " " + s.text(0) + " twice in " + table);
    }
    // One subscription may have many debits but only one for a month, so the pair is grouped: (7,
    // May) twice is reported, (7, May) and (7, June) are not. Rows whose IDSERV is 0 or less are
    // left out.
    Statement billed = db.prepare("SELECT IDSERV, LUNADEB FROM Debite WHERE IDSERV > 0 GROUP BY "
                                  "IDSERV, LUNADEB HAVING COUNT(*) > 1");
    while (billed.step())
        repeated.push_back("subscription " + billed.text(0) + " billed twice for " +
                           billed.text(1));
    return repeated;
}

// Keeps references to `prepared` and `clock`, which must outlive the harness. The state before is
// read once, from the prepared folder itself.
CrashHarness::CrashHarness(const ProgramFolder& prepared, const Clock& clock, Operation operation)
    : m_prepared(prepared), m_clock(clock), m_operation(std::move(operation)),
      m_before(TableRecords(prepared.dataFolder())) {}

int CrashHarness::countChanges(const ProgramFolder& folder) const {
    const auto ws = folder.open(m_clock);
    int changes = 0;
    // Set after the folder is opened, so changes made by opening are not counted. The interrupting
    // runs set their hooks at the same point, which makes their n-th change the n-th counted here.
    // The hook is also destroyed before the workspace, which keeps changes made on closing out of
    // the count.
    ChangeHook hook([&](FileChange, const std::filesystem::path&) { ++changes; });
    m_operation(*ws);
    return changes;
}

std::string CrashHarness::selfCheck() {
    const auto first = ProgramFolder::CopyOf(m_prepared);
    m_changes = countChanges(*first);
    m_after = TableRecords(first->dataFolder());
    const auto second = ProgramFolder::CopyOf(m_prepared);
    // Change n must mean the same change in every run, so differing counts would make the
    // interruptions meaningless.
    if (countChanges(*second) != m_changes)
        return "two uninterrupted runs made different numbers of changes";
    if (TableRecords(second->dataFolder()) != m_after)
        return "two uninterrupted runs left different tables";
    // With equal states before and after, judge() could not tell an undone operation from a
    // finished one.
    if (m_after == m_before)
        return "the operation changes no table";
    const auto ws = second->open(m_clock);
    // Needs m_after, set above. The second copy now holds the finished state, so a fault found
    // here, or in the rerun on top of it, comes from the operation or the checks and not from an
    // interruption.
    const std::vector<std::string> faults = judge(*ws, *second);
    const std::vector<std::string> again = rerun(*ws);
    return Joined(faults) + Joined(again);
}

std::vector<std::string> CrashHarness::judge(Workspace& ws, const ProgramFolder& folder) const {
    std::vector<std::string> findings;
    try {
        // Comes first, so that the engine has been through the tables before their files are read
        // directly below. A failure is noted and the files are judged all the same.
        ReadEveryTable(ws.db());
    } catch (const std::exception& e) {
        findings.push_back(std::string("unreadable: ") + e.what());
    }
    const FolderRecords now = TableRecords(folder.dataFolder());
    // The folder is compared as a whole: if one table is in the state after and another still in
    // the state before, that is a partial result even though each table is sound by itself.
    if (now != m_before && now != m_after)
        findings.push_back("partial:" + DescribeState(now, m_before, m_after));
    for (const std::string& problem : FolderDbfProblems(folder.dataFolder()))
        findings.push_back("damaged: " + problem);
    for (const std::string& name : WorkingFilesLeft(folder.dataFolder()))
        findings.push_back("leftover: " + name);
    return findings;
}

std::vector<std::string> CrashHarness::rerun(Workspace& ws) const {
    try {
        // Starts from whatever the interruption left, the state before or the state after, so the
        // operation has to succeed from both.
        m_operation(ws);
    } catch (const std::exception& e) {
        return {std::string("rerun: the operation failed: ") + e.what()};
    }
    std::vector<std::string> findings;
    for (const std::string& r : RepeatedIdentifiers(ws.db()))
        findings.push_back("rerun: " + r);
    return findings;
}

Interrupted CrashHarness::powerCutAt(int n) const {
    Interrupted result{Interruption::PowerCut, n, {}};
    const auto folder = ProgramFolder::CopyOf(m_prepared);
    const ChildEnd end = RunForked(
        [&]() -> std::string {
            const auto ws = folder->open(m_clock);
            int changes = 0;
            // Set in the child's memory only, so the parent opens and judges the folder without
            // it. With n = 3, two changes are made and the process ends as the third is announced.
            // _exit runs no destructors, so the workspace cannot roll back or tidy up, and the
            // copied folder stays for the parent.
            SetFileChangeHook([&](FileChange, const std::filesystem::path&) {
                if (++changes == n)
                    ::_exit(kCutShort);
            });
            m_operation(*ws);
            return {};
        },
        kRanThrough);
    // The folder is still judged after this, so one interruption can carry this finding and
    // others.
    if (end.exitStatus == kOwnFailure)
        result.findings.push_back("failed: the run failed by itself before the cut: " + end.text);
    if (end.exitStatus < 0)
        result.findings.push_back("died: signal " + std::to_string(end.signal));
    try {
        const auto ws = folder->open(m_clock);
        // Judging has to come before the rerun, which changes the tables and would make them match
        // neither known state.
        for (std::string& f : judge(*ws, *folder))
            result.findings.push_back(std::move(f));
        for (std::string& f : rerun(*ws))
            result.findings.push_back(std::move(f));
    } catch (const std::exception& e) {
        result.findings.push_back(std::string("unreadable: the folder cannot be opened: ") +
                                  e.what());
    }
    return result;
}

Interrupted CrashHarness::ioErrorAt(int n) const {
    Interrupted result{Interruption::IoError, n, {}};
    const auto folder = ProgramFolder::CopyOf(m_prepared);
    const ChildEnd end = RunForked(
        [&]() -> std::string {
            const auto ws = folder->open(m_clock);
            std::vector<std::string> findings;
            {
                int changes = 0;
                bool hint = false;
                ChangeHook hook([&](FileChange, const std::filesystem::path& file) {
                    // Equality makes the fault strike once: changes after the n-th, such as those
                    // of a rollback, go through.
                    if (++changes == n) {
                        hint = file.filename() == kChangeRecordFile;
                        throw StoreError(file.string() + ": input/output error (injected)");
                    }
                });
                // The exception is the expected outcome. The block around this ends the hook's
                // life, so judging and rerunning below meet no injected fault, while they use the
                // same workspace that has just failed.
                try {
                    m_operation(*ws);
                    // The change record only spares other workstations a full re-read: a
                    // transaction whose note of its changes could not be written still stands.
                    if (!hint)
                        findings.push_back("no error: the operation did not throw");
                } catch (const std::exception&) {
                }
            }
            for (std::string& f : judge(*ws, *folder))
                findings.push_back(std::move(f));
            for (std::string& f : rerun(*ws))
                findings.push_back(std::move(f));
            return Joined(findings);
        },
        kRanThrough);
    // An exception from the operation itself is caught in the child, so this status means that
    // something around it threw, such as opening the folder. The text is then a message and not a
    // list of findings.
    if (end.exitStatus == kOwnFailure)
        result.findings.push_back("unreadable: " + end.text);
    else
        result.findings = Lines(end.text);
    // Comes after the assignment above, which would overwrite it. Findings are sent only when the
    // child finishes, so a child that died has usually sent none.
    if (end.exitStatus < 0)
        result.findings.push_back("died: signal " + std::to_string(end.signal));
    return result;
}

CrashReport CrashHarness::run() {
    // A count of 0 stands for "not done yet". The text selfCheck() returns is not passed on, so a
    // caller who wants the harness's own faults calls it first. If the count stays 0, the loop
    // does not run and the report is empty.
    if (m_changes == 0)
        selfCheck();
    CrashReport report;
    report.changes = m_changes;
    for (int n = 1; n <= m_changes; ++n) {
        // Both interruptions work on copies of their own, so N = 5 means ten separate runs, and
        // one that leaves a broken folder does not affect the next.
        for (Interrupted i : {powerCutAt(n), ioErrorAt(n)})
            if (!i.findings.empty())
                report.failures.push_back(std::move(i));
    }
    return report;
}

} // namespace brendok::test
