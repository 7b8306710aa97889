// The folder's lock, journal and change record around one connection's transactions.
#include "engine/shared_folder.h"

#include "engine/dbf_table.h"
#include "engine/file_handle.h"
#include "engine/folder_leftovers.h"
#include "engine/folder_notice.h"
#include "engine/folder_swap.h"
#include "engine/rollback_journal.h"

#include <algorithm>
#include <optional>

namespace brendok {

namespace {

// One spelling of a folder, so that "Data/" and "Data" are the same folder.
std::filesystem::path Plain(const std::filesystem::path& folder) {
    std::filesystem::path p = folder.lexically_normal();
    return p.has_filename() || !p.has_parent_path() ? p : p.parent_path();
}

} // namespace

SharedFolder::SharedFolder(std::filesystem::path folder)
    : m_folder(Plain(folder)), m_journal(m_folder / kJournalFile),
      m_lock(std::make_shared<FolderLock>(m_folder / kDataLockFile)),
      m_record(m_folder / kChangeRecordFile) {
    m_lock->joinFolder();
    recoverIfNeeded();
    if (m_lock->canWrite() && HoldsWorkingFiles(m_folder)) {
        // Working files of writers that died: only under the writer lock is it certain that
        // nobody still writes them. A reader leaves them for the next writer.
        WriterLock writer(*m_lock);
        CommitLock commit(*m_lock, CommitLock::Exclusive);
        ClearDeadLeftovers(m_folder);
    }
    CommitLock shared(*m_lock, CommitLock::Shared);
    catchUp();
}

bool SharedFolder::holds(const DbfTable& table) const {
    return Plain(table.path().parent_path()) == m_folder;
}

bool SharedFolder::recoveryWaits() const {
    std::error_code ec;
    return std::filesystem::exists(m_journal, ec) || SwapPending(m_folder);
}

bool SharedFolder::unfinishedChangeWaits() const {
    std::error_code ec;
    if (SwapPending(m_folder))
        return true;
    return std::filesystem::exists(m_journal, ec) &&
           JudgeJournal(m_journal, m_lock->stamp(), m_folder) == JournalVerdict::Replay;
}

void SharedFolder::recoverIfNeeded() {
    if (!recoveryWaits())
        return;
    if (!m_lock->canWrite()) {
        // A reader never puts anything back; it reads only tables that no dead writer left
        // half written.
        CommitLock shared(*m_lock, CommitLock::Shared);
        if (unfinishedChangeWaits())
            throw unfinishedChange();
        return;
    }
    // Nobody is committing while the journal or a swap list can be seen from outside the
    // commit lock: its writer died, or could not put its tables back.
    WriterLock writer(*m_lock);
    CommitLock commit(*m_lock, CommitLock::Exclusive);
    bool changed = settleJournal();
    if (FinishFolderSwap(m_folder)) {
        m_lock->countCommit();
        changed = true;
    }
    if (changed)
        m_record.forget(); // what the record says of the tables no longer holds
}

bool SharedFolder::settleJournal() {
    std::error_code ec;
    if (!std::filesystem::exists(m_journal, ec))
        return false;
    switch (JudgeJournal(m_journal, m_lock->stamp(), m_folder)) {
    case JournalVerdict::Replay: {
        const bool restored = !RollBackJournal(m_folder, m_journal).empty();
        // The same journal put back later must not be replayed again.
        m_lock->countCommit();
        return restored;
    }
    case JournalVerdict::SetAside: {
        const std::filesystem::path aside = SetJournalAside(m_journal);
        ReportFolderNotice(m_journal.string() + " nu a fost scris pentru fisierele din " +
                           m_folder.string() + " asa cum sunt acum; nu l-am aplicat, l-am pus " +
                           "deoparte ca " + aside.filename().string() + ".");
        return false;
    }
    case JournalVerdict::Discard:
        RemoveFile(m_journal);
        SyncFolder(m_folder);
        return false;
    }
    return false;
}

DataFolderError SharedFolder::unfinishedChange() const {
    return DataFolderError(DataFolderError::Reason::UnfinishedChange, m_folder, {},
                           StoreErrorKind::Busy);
}

void SharedFolder::catchUp() {
    ChangeRecord::News news = m_record.catchUp();
    if (news.all) {
        ++m_epoch;
        m_news.clear();
    }
    for (auto& [name, change] : news.tables) {
        auto it = m_news.find(name);
        if (it == m_news.end())
            m_news.emplace(name, std::move(change));
        else
            MergePending(it->second, change);
    }
}

void SharedFolder::takeIn(DbfTable& table) {
    std::optional<PendingChange> pending;
    if (!m_news.empty()) {
        auto it = m_news.find(LowerFileName(table.path().filename().string()));
        if (it != m_news.end()) {
            pending = std::move(it->second);
            m_news.erase(it);
        }
    }
    if (!table.loaded() || table.folderEpoch() != m_epoch) {
        table.reload();
        table.setFolderEpoch(m_epoch);
        return;
    }
    table.refresh(pending ? &*pending : nullptr);
}

void SharedFolder::refresh(DbfTable& table) {
    if (!m_safe || !table.inSharedFolder()) {
        table.refresh(nullptr);
        return;
    }
    if (m_lock->holdsWriter()) {
        // Nobody else can commit while the lock is held: a table checked once under this
        // taking of the lock stays as it is (a long run of statements costs no file checks).
        catchUpOnce();
        if (table.loaded() && table.checkedAt() == m_lock->writerTakings())
            return;
        takeIn(table);
        table.setCheckedAt(m_lock->writerTakings());
        return;
    }
    if (m_statements > 0 && table.loaded() && table.folderEpoch() == m_epoch)
        return; // as the running statement's view has it
    readCommitted([&] {
        catchUp();
        takeIn(table);
    });
}

void SharedFolder::readCommitted(const std::function<void()>& body) {
    for (;;) {
        {
            CommitLock shared(*m_lock, CommitLock::Shared);
            // A reader goes on beside a journal that will never be replayed (it is set aside
            // by the next writer).
            const bool readable =
                !recoveryWaits() || (!m_lock->canWrite() && !unfinishedChangeWaits());
            if (readable) {
                body();
                return;
            }
            if (!m_lock->canWrite())
                throw unfinishedChange();
        }
        recoverIfNeeded();
    }
}

void SharedFolder::beginStatement(const std::vector<DbfTable*>& tables) {
    if (m_statements++ > 0 || !m_safe || m_lock->holdsWriter())
        return;
    try {
        readCommitted([&] {
            catchUp();
            for (DbfTable* table : tables) {
                if (table->loaded() && table->inSharedFolder())
                    takeIn(*table);
            }
        });
    } catch (...) {
        --m_statements;
        throw;
    }
}

void SharedFolder::endStatement() noexcept {
    if (m_statements > 0)
        --m_statements;
}

void SharedFolder::catchUpOnce() {
    if (m_caughtUpAt == m_lock->writerTakings())
        return;
    recoverIfNeeded();
    catchUp();
    m_caughtUpAt = m_lock->writerTakings();
}

void SharedFolder::beginTransaction() {
    if (!m_safe)
        return;
    m_lock->lockWriter();
    try {
        catchUpOnce();
    } catch (...) {
        m_lock->unlockWriter();
        throw;
    }
}

void SharedFolder::endTransaction() {
    if (m_safe)
        m_lock->unlockWriter();
}

void SharedFolder::join(DbfTable& table) {
    if (!m_safe || !table.inSharedFolder()) {
        table.refresh(nullptr);
        table.begin();
        m_joined.push_back(&table);
        return;
    }
    beginTransaction();
    try {
        refresh(table); // under the writer lock: once per taking of it
        table.begin();
    } catch (...) {
        endTransaction();
        throw;
    }
    m_joined.push_back(&table);
}

void SharedFolder::commitFiles() {
    // A table attached by its own statement is synced and committed without having joined.
    if (m_filesCommitted || m_joined.empty())
        return;
    m_filesCommitted = true;
    std::vector<DbfTable*> journaled;
    for (DbfTable* table : m_joined) {
        if (!table->hasChanges())
            continue;
        if (m_safe && table->inSharedFolder())
            journaled.push_back(table);
        else
            table->flush();
    }
    if (!journaled.empty())
        writeUnderJournal(journaled);
}

void SharedFolder::writeUnderJournal(const std::vector<DbfTable*>& tables) {
    CommitLock commit(*m_lock, CommitLock::Exclusive);
    // Counted before the journal is written: the journal carries the stamp of this commit, and
    // every journal written or replayed before no longer matches the folder.
    const FolderStamp stamp = m_lock->countCommit();
    try {
        {
            JournalWriter journal(m_journal, stamp, m_folder.string());
            for (DbfTable* table : tables)
                table->keepOriginals(journal);
            journal.seal();
        }
        for (DbfTable* table : tables)
            table->writeChanges();
        std::vector<TableChange> changes;
        for (DbfTable* table : tables) {
            table->syncFile();
            changes.push_back(table->describeChanges());
        }
        m_record.append(changes);
        RemoveFile(m_journal); // the commit point
        SyncFolder(m_folder);  // ...once it is on disk: a power cut cannot undo it after this
    } catch (...) {
        bool restored = true;
        for (DbfTable* table : tables) {
            try {
                table->undoFileWrites();
            } catch (...) {
                restored = false;
            }
        }
        // Without the journal a later reader would take half-restored tables as they are.
        if (restored) {
            try {
                RemoveFile(m_journal);
            } catch (...) {
            }
        }
        throw;
    }
}

void SharedFolder::leave(DbfTable& table, bool committed) {
    auto it = std::find(m_joined.begin(), m_joined.end(), &table);
    if (it == m_joined.end())
        return;
    m_joined.erase(it);
    const bool locked = m_safe && table.inSharedFolder();
    try {
        if (committed)
            table.commit();
        else
            table.rollback();
    } catch (...) {
        if (locked)
            endTransaction();
        if (m_joined.empty())
            m_filesCommitted = false;
        throw;
    }
    if (locked)
        endTransaction();
    if (m_joined.empty())
        m_filesCommitted = false;
}

} // namespace brendok
