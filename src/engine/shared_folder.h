// How the tables of one data folder are shared with the other workstations that use it: the
// folder's lock, the rollback journal and the change record, joined to the transactions of
// one connection.
//
// A transaction over the folder (explicit, or one statement that writes) holds the writer lock
// from its start to its end and takes in what others committed before it reads anything. At
// commit, the bytes its changes will overwrite go to the journal, which is flushed; then the
// tables are written and flushed, the change record notes what changed, and removing the
// journal commits. Readers take in others' commits at the start of a statement, under the
// shared commit lock, reading only the records the change record names.
#pragma once

#include "engine/change_record.h"
#include "engine/data_folder_error.h"
#include "engine/folder_lock.h"
#include "engine/store_error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brendok {

class DbfTable;

class SharedFolder {
public:
    // Joins the folder (waiting while a workstation has it alone) and rolls back a journal
    // left by a writer that died.
    explicit SharedFolder(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return m_folder; }
    const std::shared_ptr<FolderLock>& lock() const { return m_lock; }

    // Whether `table` lives in this folder (only those take part in the journal).
    bool holds(const DbfTable& table) const;

    // Brings `table` up to date with what other workstations committed; loads it the first
    // time. Outside a transaction this waits at most for one commit.
    void refresh(DbfTable& table);

    // A statement's view: every loaded table of `tables` is brought up to date under one commit
    // lock, and tables stay as they are until the statement ends, so a statement never reads
    // one table before another workstation's commit and the next one after it. Counted:
    // statements run inside a running one keep the first one's view.
    void beginStatement(const std::vector<DbfTable*>& tables);
    void endStatement() noexcept;

    // An explicit transaction: the writer lock, and a fresh view of the folder.
    void beginTransaction();
    void endTransaction();

    // A table's part in a transaction: joining takes the writer lock (counted) and refreshes
    // the table first; `commitFiles` writes every joined table's changes under the journal
    // (the first call of a commit does it all); `leave` ends the table's part.
    void join(DbfTable& table);
    void commitFiles();
    void leave(DbfTable& table, bool committed);

    // Switches the journal and the lock off (benchmarks measure what they cost).
    void setSafety(bool on) { m_safe = on; }

private:
    void catchUp();
    // Runs `body` under the shared commit lock once no dead writer's change waits; puts such a
    // change right first (a writer), or refuses to read (a reader without the right to).
    void readCommitted(const std::function<void()>& body);
    // Catches up once per taking of the writer lock, whoever took it (a transaction, or a
    // change of the settings file that reads a table).
    void catchUpOnce();
    void takeIn(DbfTable& table);
    bool recoveryWaits() const;
    // A journal to replay or a swap to finish: what only a writer may put right.
    bool unfinishedChangeWaits() const;
    void recoverIfNeeded();
    bool settleJournal();
    DataFolderError unfinishedChange() const;
    void writeUnderJournal(const std::vector<DbfTable*>& tables);

    std::filesystem::path m_folder;
    std::filesystem::path m_journal;
    std::shared_ptr<FolderLock> m_lock;
    ChangeRecord m_record;
    std::map<std::string, PendingChange> m_news;    // read, not yet taken in by their tables
    std::uint64_t m_epoch = 0;                      // grows when every table must be read again
    std::uint64_t m_caughtUpAt = ~std::uint64_t{0}; // the writer lock's taking last caught up
    std::vector<DbfTable*> m_joined;
    bool m_filesCommitted = false;
    int m_statements = 0; // statements running with their view of the folder
    bool m_safe = true;
};

} // namespace brendok
