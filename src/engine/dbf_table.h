// One dBASE file and its records in memory. Reads come from the memory image, which is
// re-read when another process changed the file (its identity, size or modification time
// differ). Writes change the image at once and reach the file when the transaction commits;
// until then an undo log keeps what they replaced, so a rollback restores the image and, when
// the commit's writes failed half-way, the file itself, byte for byte.
#pragma once

#include "engine/change_record.h"
#include "engine/column_index.h"
#include "engine/dbf_header.h"
#include "engine/file_handle.h"
#include "engine/memo_file.h"
#include "engine/record_image.h"
#include "text/code_page.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brendok {

class JournalWriter;

struct TableOptions {
    // Of CHAR fields on disk; empty: the one the file's language driver byte names.
    std::string codePage;
    bool readOnly = false;
    bool deferRecords = false; // read only the header now, the records at the first refresh()
};

class DbfTable {
public:
    // Opens and reads the file. Throws StoreError "<file>: <fault>" for a file that is not a
    // dBASE table. A file whose header's record count disagrees with the records it holds is
    // damaged: it is opened, but refuses reads, writes and packing (see damage()).
    DbfTable(std::filesystem::path path, TableOptions options = {});

    // Creates a new, empty dBASE III+ table; throws when the file exists.
    static void Create(const std::filesystem::path& path, const std::vector<ColumnSpec>& columns);

    // Adds columns at the end of every record, blank in the rows present. The file is rebuilt
    // beside the old one and renamed over it. No DbfTable may have the file open for writing.
    static void AddColumns(const std::filesystem::path& path,
                           const std::vector<ColumnSpec>& columns);

    const std::filesystem::path& path() const { return m_path; }
    // Why the table refuses reads and writes (its header and its size disagree), or nothing.
    const std::string& damage() const { return m_broken; }
    const DbfHeader& header() const { return m_header; }
    const std::vector<DbfField>& fields() const { return m_header.fields; }
    const CodePage& codePage() const { return *m_codePage; }
    std::uint32_t size() const { return m_records.size(); } // deleted records included
    const char* record(std::uint32_t r) const { return m_records.at(r); }
    static bool IsDeleted(const char* record) { return record[0] == '*'; }
    std::uint64_t generation() const { return m_generation; }
    bool readMemo(const DbfField& field, const char* record, std::string& out) const;

    // Takes in another process's changes. With `change` (what the folder's change record says
    // happened to the file since this image was read) only the records named are read again,
    // when the file is exactly in the state the change ends with; otherwise the whole file is
    // read again if it differs from the image. Not during a write transaction. Returns true
    // when the image changed.
    bool refresh(const PendingChange* change = nullptr);
    bool loaded() const { return m_loaded; }
    void reload() { load(); }
    // Whether the table lives in the connection's shared data folder (decided at attach).
    bool inSharedFolder() const { return m_inSharedFolder; }
    void setInSharedFolder(bool in) { m_inSharedFolder = in; }
    // The taking of the folder's writer lock under which the image was last checked.
    std::uint64_t checkedAt() const { return m_checkedAt; }
    void setCheckedAt(std::uint64_t taking) { m_checkedAt = taking; }
    // Which "read everything again" of the folder this image has seen.
    std::uint64_t folderEpoch() const { return m_folderEpoch; }
    void setFolderEpoch(std::uint64_t epoch) { m_folderEpoch = epoch; }

    // The index of a column, built on first use and kept up to date with our own writes.
    const ColumnIndex& index(int field);

    void begin();
    bool inTransaction() const { return m_changes.has_value(); }
    void savepoint(int level);
    void release(int level);
    void rollbackTo(int level);
    void flush();  // writes the transaction's changes to the file and flushes it to disk
    void commit(); // ends the transaction (flushing first if needed)
    void rollback();

    // A commit under the folder's journal, step by step: what the transaction changes, the
    // bytes it will overwrite (kept in the journal), the writes, the flush, and what the change
    // record says of it. undoFileWrites() puts the file back as it was before the transaction
    // and leaves the transaction open, to be rolled back.
    bool hasChanges() const;
    void keepOriginals(JournalWriter& journal);
    void writeChanges();
    void syncFile() const { m_file.syncData(); }
    TableChange describeChanges();
    void undoFileWrites();

    std::uint32_t append(const char* record);
    void overwrite(std::uint32_t r, const char* record);
    void markDeleted(std::uint32_t r);

    // Removes deleted records for good: the live ones are written to a new file that replaces
    // the old one. Refuses a damaged table.
    void pack();

    // Writes `driver` as the file's language driver byte (header byte 29) at once; not inside
    // a transaction. A table read in the code page of its byte follows the new byte.
    void setLanguageDriver(std::uint8_t driver);

private:
    struct FileKey {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const FileKey& o) const;
    };
    struct UndoEntry {
        std::uint32_t record;
        std::string bytes;
    };
    // What the table's file has changed in the open transaction, and what puts it back: the
    // original header and size, the records' former bytes, the savepoints.
    struct FileChanges {
        FileKey originalKey;
        std::uint32_t originalCount;
        off_t originalSize;
        std::string originalHeader; // the first 32 bytes
        std::string originalTail;   // bytes after the last record (the end marker, mostly)
        std::vector<UndoEntry> undo;
        std::vector<std::uint32_t> dirty;                    // existing records changed
        std::vector<std::pair<int, std::size_t>> savepoints; // level, undo size
        std::vector<std::uint32_t> savepointCounts;
        bool flushed = false;
    };

    struct Snapshot {
        FileHandle file;
        FileKey key;
        DbfHeader header;
        std::string headerBytes;
        std::string readOnly; // why the file refuses writes
        std::string broken;   // why its records cannot be trusted
        std::uint32_t count = 0;
    };

    static FileKey KeyOf(const struct stat& st);
    static FileState StateOf(const FileKey& key);
    void settleDirty();
    bool applyChange(const PendingChange& change, const FileKey& now);
    static bool SameLayout(const DbfHeader& a, const DbfHeader& b);
    Snapshot readSnapshot() const;
    void adopt(Snapshot snap);
    void load();
    void requireWritable() const;
    void logOriginal(std::uint32_t r);
    void restoreImage(std::size_t undoSize, std::uint32_t count);
    void restoreFile();
    void writeRecords(std::uint32_t from, std::uint32_t to, off_t extraAt = -1);
    void indexRecord(std::uint32_t r, const char* before);
    bool LooksUnique(const DbfField& field) const;
    void dropIndexes();
    void stampHeader(std::uint32_t count);

    std::filesystem::path m_path;
    TableOptions m_options;
    const CodePage* m_codePage;
    FileHandle m_file;
    FileKey m_key;
    DbfHeader m_header;
    std::string m_headerBytes;
    std::string m_readOnly; // why the file refuses writes; empty when it accepts them
    std::string m_broken;   // why the file's records cannot be trusted; empty when they can
    RecordImage m_records;
    std::optional<MemoFile> m_memo;
    std::map<int, ColumnIndex> m_indexes;
    std::optional<FileChanges> m_changes;
    std::uint64_t m_generation = 0;
    std::uint64_t m_folderEpoch = 0;
    bool m_inSharedFolder = false;
    std::uint64_t m_checkedAt = ~std::uint64_t{0};
    bool m_loaded = false;
};

} // namespace brendok
