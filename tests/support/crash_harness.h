// Interrupts an operation at each file change it makes, in turn, and judges what the data
// folder holds afterwards. An uninterrupted run first counts the changes (N) and gives the
// state after; then, for every n in 1..N, on a fresh copy of the prepared folder:
//  - power cut: a child process runs the operation and ends at once before the n-th change;
//    the folder is then opened again (where a leftover transaction is to be undone);
//  - I/O error: the n-th change throws StoreError; the operation must throw, and the same
//    workspace then reads the tables (a child process runs this too, so that a fault that ends
//    the process is reported rather than taking the test program with it).
// Either way the nine tables must hold, record for record, the state before the operation or
// the state after it (the settings file is left out: counters taken may stay taken), the
// files must be sound, and a second run of the operation must then succeed without repeating
// an identifier.
#pragma once

#include "store/clock.h"
#include "store/workspace.h"
#include "support/dbf_check.h"
#include "support/program_folder.h"

#include <functional>
#include <string>
#include <vector>

namespace brendok::test {

using Operation = std::function<void(Workspace&)>;

enum class Interruption { PowerCut, IoError };

// What went wrong after one interruption, one finding a line, each led by its kind:
// "partial" (the tables match neither state), "damaged" (a file a dBASE reader would reject),
// "unreadable" (the folder could not be opened or read again), "leftover" (a writer's working
// file still in the folder once it was opened and read again), "no error" (the operation did
// not throw), "rerun" (the second run failed or repeated identifiers), "failed" (the run
// meant to be cut short failed by itself first), "died" (the process ended by a signal).
struct Interrupted {
    Interruption how = Interruption::PowerCut;
    int change = 0; // n
    std::vector<std::string> findings;
    bool has(const std::string& kind) const;
};

struct CrashReport {
    int changes = 0;                   // N
    std::vector<Interrupted> failures; // interruptions with findings
    int count(Interruption how, const std::string& kind) const;
};

class CrashHarness {
public:
    // `prepared` is copied for every run and never changed; `clock` fixes today for all runs.
    CrashHarness(const ProgramFolder& prepared, const Clock& clock, Operation operation);

    // Runs the operation uninterrupted on two copies, to learn N and the state after. Returns
    // the faults of the harness itself: runs that do not repeat, or a state after that the
    // checks already reject. Empty when run() can be trusted.
    std::string selfCheck();

    // Every interruption in turn (after selfCheck(), which it calls when not done yet).
    CrashReport run();

private:
    Interrupted powerCutAt(int n) const;
    Interrupted ioErrorAt(int n) const;
    // Reads every table through `ws`, then judges the files of the folder.
    std::vector<std::string> judge(Workspace& ws, const ProgramFolder& folder) const;
    std::vector<std::string> rerun(Workspace& ws) const;
    int countChanges(const ProgramFolder& folder) const;

    const ProgramFolder& m_prepared;
    const Clock& m_clock;
    Operation m_operation;
    FolderRecords m_before;
    FolderRecords m_after;
    int m_changes = 0;
};

// The identifiers that occur more than once in the tables, and the subscriptions billed twice
// for one month; empty when there are none.
std::vector<std::string> RepeatedIdentifiers(Database& db);

} // namespace brendok::test
