// Reading a dBASE file into memory, writing changes back at commit, undo, pack and the
// rebuilds that add columns.
#include "engine/dbf_table.h"

#include "engine/replace_file.h"
#include "engine/rollback_journal.h"
#include "engine/store_error.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brendok {

namespace {

// Limits what begin() copies into memory of the bytes that follow the last record to 1 MiB.
constexpr std::size_t kMaxTailKept = 1 << 20;

// Gives the local date as year, month and day in plain numbers: tm counts years from 1900 and
// months from 0.
void Today(int ymd[3]) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    ymd[0] = tm.tm_year + 1900;
    ymd[1] = tm.tm_mon + 1;
    ymd[2] = tm.tm_mday;
}

[[noreturn]] void FailOn(const std::filesystem::path& path, const std::string& what,
                         StoreErrorKind kind = StoreErrorKind::Other) {
    throw StoreError(path.string() + ": " + what, kind);
}

// The same fault, told with the file it is about.
[[noreturn]] void FailOn(const std::filesystem::path& path, const StoreError& e) {
    FailOn(path, e.what(), e.kind());
}

// A file that gives no header we can read is no dBASE table, whatever its name says.
[[noreturn]] void NotATable(const std::filesystem::path& path, const StoreError& e) {
    FailOn(path, e.what(), StoreErrorKind::NotATable);
}

// The reverse of ParseDescriptor(), for either layout. The column must have passed
// ValidateColumns(), which keeps the name to 10 bytes and the width and decimals within one byte
// each.
std::string Descriptor(const ColumnSpec& c, bool level7) {
    std::string d(level7 ? 48 : 32, '\0');
    const std::string name = UpperAscii(c.name);
    std::memcpy(d.data(), name.data(), name.size());
    const std::size_t typeAt = level7 ? 32 : 11;
    d[typeAt] = c.type;
    d[level7 ? 33 : 16] = static_cast<char>(c.width);
    d[level7 ? 34 : 17] = static_cast<char>(c.decimals);
    return d;
}

// Why the records of a file cannot be trusted, or nothing. The header's record count must
// match the records the file holds: records past the count are real only when no end marker
// stops them (a writer whose header update was lost), and a count past the end of the file, or
// a header or record length that does not fit the file, would shift or cut every record.
std::string Inconsistency(const FileHandle& file, const DbfHeader& h, std::size_t fileSize) {
    // Sixty-four bits, because the record count times the record length can pass 32 bits.
    const std::uint64_t claimed = h.recordCount;
    const std::uint64_t dataEnd = h.headerLength + claimed * h.recordLength;
    // The size test keeps the unsigned subtraction from wrapping, and the parser has refused a
    // record length below 2, so the division is defined. With a header of 97, records of 19 and a
    // file of 288 bytes, 191 / 19 gives 10: the end marker does not count as a record.
    const std::uint64_t present =
        fileSize > h.headerLength ? (fileSize - h.headerLength) / h.recordLength : 0;
    const std::string advice =
        "; the table is left as it is and is not used until it is mended: put it aside and "
        "restore it from a backup, or have it repaired";
    if (claimed > present)
        return "the header says " + std::to_string(claimed) + " records, the file holds " +
               std::to_string(present) + advice;
    if (present > claimed) {
        // An end marker right after the counted records means that what follows is left over, and
        // the header's count holds.
        char marker = 0;
        if (file.readAt(&marker, 1, static_cast<off_t>(dataEnd)) == 1 && marker != kEndOfFile)
            return "the header says " + std::to_string(claimed) + " records, the file holds " +
                   std::to_string(present) + advice;
    }
    return {};
}

} // namespace

// Device and inode tell whether it is the same file, size and modification time whether it was
// written since. A file put in place by a rename differs by its inode even when the rest agrees.
bool DbfTable::FileKey::operator==(const FileKey& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

DbfTable::FileKey DbfTable::KeyOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Device and inode are left out of a FileState, so applyChange() compares them on its own.
FileState DbfTable::StateOf(const FileKey& key) {
    return {static_cast<std::int64_t>(key.size), static_cast<std::int64_t>(key.modified.tv_sec),
            static_cast<std::int64_t>(key.modified.tv_nsec)};
}

DbfTable::DbfTable(std::filesystem::path path, TableOptions options)
    : m_path(std::move(path)), m_options(std::move(options)),
      m_codePage(m_options.codePage.empty() ? nullptr : &CodePage::get(m_options.codePage)) {
    // Only the header is adopted here, so the columns are known while m_records is still empty.
    // The load() that follows checks the file against this header.
    if (m_options.deferRecords)
        adopt(readSnapshot()); // records are read by the first refresh()
    else
        load();
}

// Works on a local Snapshot and changes nothing in the table, so an error thrown here leaves the
// earlier image and file handle in use.
DbfTable::Snapshot DbfTable::readSnapshot() const {
    Snapshot snap;
    if (m_options.readOnly) {
        snap.file = FileHandle(m_path, O_RDONLY);
    } else if (::access(m_path.c_str(), W_OK) == 0) {
        snap.file = FileHandle(m_path, O_RDWR);
    } else {
        // A file without write permission still opens for reading; the reason is kept for
        // requireWritable() to report at the first write.
        snap.file = FileHandle(m_path, O_RDONLY);
        snap.readOnly = "the file cannot be written";
    }
    // The state is taken from the open handle and not from the path, so the key belongs to the
    // file that is read even if the path is replaced meanwhile.
    const struct stat st = snap.file.status();
    snap.key = KeyOf(st);
    const auto fileSize = static_cast<std::size_t>(st.st_size);

    // The header length is a 16-bit number, so 65536 bytes cover the longest header there can be.
    std::string head(std::min<std::size_t>(fileSize, 65536), '\0');
    head.resize(snap.file.readAt(head.data(), head.size(), 0));
    // Reached when the file ends inside its header or the first read came back short. The second
    // read asks for the stated length; if that is still not there, ParseDbfHeader() reports the
    // truncation.
    if (head.size() >= 12 && LoadUint16(head.data() + 8) > head.size()) {
        head.resize(std::min<std::size_t>(fileSize, LoadUint16(head.data() + 8)));
        head.resize(snap.file.readAt(head.data(), head.size(), 0));
    }
    try {
        snap.header = ParseDbfHeader(head);
    } catch (const StoreError& e) {
        NotATable(m_path, e);
    }
    // The raw bytes are kept as well as the parsed header, because rewrites of the file start from
    // them and so carry over what the parser does not interpret.
    snap.headerBytes = head.substr(0, snap.header.headerLength);

    snap.count = snap.header.recordCount;
    // An inconsistent file still opens, with its columns and no rows; m_broken then makes
    // requireWritable() and pack() refuse it.
    snap.broken = Inconsistency(snap.file, snap.header, fileSize);
    if (!snap.broken.empty())
        snap.count = 0;
    return snap;
}

// Offsets need no comparison, as they follow from the order and lengths of the fields. Record
// count, date and language driver may differ, since they do not move any column.
bool DbfTable::SameLayout(const DbfHeader& a, const DbfHeader& b) {
    if (a.recordLength != b.recordLength || a.headerLength != b.headerLength ||
        a.fields.size() != b.fields.size())
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const DbfField& x = a.fields[i];
        const DbfField& y = b.fields[i];
        if (x.name != y.name || x.type != y.type || x.length != y.length ||
            x.decimals != y.decimals)
            return false;
    }
    return true;
}

// Takes over all that describes the file, but not its records; load() sets those right after. The
// code page follows the new header's language driver unless the options fixed one.
void DbfTable::adopt(Snapshot snap) {
    m_file = std::move(snap.file);
    m_key = snap.key;
    m_header = std::move(snap.header);
    m_headerBytes = std::move(snap.headerBytes);
    m_readOnly = std::move(snap.readOnly);
    m_broken = std::move(snap.broken);
    if (m_options.codePage.empty())
        m_codePage = &CodePage::get(CodePageOfLanguageDriver(m_header.languageDriver));
}

void DbfTable::load() {
    Snapshot snap = readSnapshot();
    // The SQL side declared this table's columns once; a file whose columns changed under it
    // cannot be read through that declaration.
    if (!m_header.fields.empty() && !SameLayout(snap.header, m_header))
        FailOn(m_path, "its columns were changed by another program; open the data folder again");
    // The records are read into a local image that replaces m_records only when complete, so a
    // file that shrinks during the read leaves the old image whole.
    RecordImage records(snap.header.recordLength);
    records.resize(snap.count);
    const std::uint32_t length = snap.header.recordLength;
    records.forEachRun(0, snap.count, [&](std::uint32_t first, std::uint32_t n, char* bytes) {
        const std::size_t want = std::size_t{n} * length;
        // Record numbers start at 0: with a header of 97 and records of 19, record 3 lies at 97 +
        // 57 = 154. The product is formed in off_t so that large files do not overflow it.
        const off_t at = static_cast<off_t>(snap.header.headerLength) + off_t{first} * length;
        if (snap.file.readAt(bytes, want, at) != want)
            FailOn(m_path, "the file shrank while it was read");
    });
    adopt(std::move(snap));
    m_records = std::move(records);
    m_memo.reset();
    for (const DbfField& f : m_header.fields)
        if (f.type == 'M')
            m_memo = MemoFile::openFor(m_path);
    // The indexes map keys to record numbers of the old image, so they go with it; index() builds
    // them again on demand.
    dropIndexes();
    m_loaded = true;
    ++m_generation;
}

// Returns false, with `out` untouched, when there is no memo file, the field names no block or the
// block cannot be read.
bool DbfTable::readMemo(const DbfField& field, const char* record, std::string& out) const {
    if (!m_memo)
        return false;
    const auto block = MemoBlockOf(record + field.offset, field.length);
    if (!block)
        return false;
    auto bytes = m_memo->read(*block);
    if (!bytes)
        return false;
    out.clear();
    m_codePage->decode(*bytes, out);
    return true;
}

// Brings the image up to date with the file and returns whether it was renewed. Inside a
// transaction it does nothing, because reading the file again would drop the changes that are so
// far only in memory.
bool DbfTable::refresh(const PendingChange* change) {
    if (m_changes)
        return false;
    struct stat st {};
    // Asks by path, not through the open handle, so that a file replaced by a rename is noticed.
    // The errno value is saved at once, before building the message can change it.
    if (::stat(m_path.c_str(), &st) != 0) {
        const int error = errno;
        FailOn(m_path, std::string("the file is gone: ") + std::strerror(error),
               StoreErrorKindOfErrno(error));
    }
    const FileKey now = KeyOf(st);
    if (m_loaded && change && applyChange(*change, now))
        return true;
    // Without a usable change, the file's state tells; with one, the file did change even
    // when its state looks the same (modification times are coarse).
    if (m_loaded && !change && now == m_key)
        return false;
    load();
    return true;
}

// Patches the image with the records a writer says it changed, instead of reading the whole file.
// This holds only if the change leads from exactly the state held here to the state the file has
// now; if a change in between was missed, or the file was replaced or lost records, it returns
// false and refresh() loads everything.
bool DbfTable::applyChange(const PendingChange& change, const FileKey& now) {
    if (change.whole || !(StateOf(m_key) == change.before) || !(StateOf(now) == change.after) ||
        now.device != m_key.device || now.inode != m_key.inode || change.recordCount < size())
        return false;
    // The file itself must agree with the change before any record is touched: the same header and
    // record lengths (bytes 8 to 11), and the record count the change states.
    std::string prefix(kHeaderPrefixLength, '\0');
    if (m_file.readAt(prefix.data(), prefix.size(), 0) != prefix.size() ||
        prefix.compare(8, 4, m_headerBytes, 8, 4) != 0 ||
        LoadUint32(prefix.data() + kHeaderCountOffset) != change.recordCount)
        return false;
    const std::uint32_t length = m_header.recordLength;
    const std::uint32_t oldCount = size();
    const std::uint32_t newCount = change.recordCount;
    if (static_cast<off_t>(m_header.headerLength) + off_t{newCount} * length > now.size)
        return false;
    auto readRecords = [&](std::uint32_t from, std::uint32_t to) {
        m_records.forEachRun(from, to, [&](std::uint32_t first, std::uint32_t n, char* bytes) {
            const std::size_t want = std::size_t{n} * length;
            const off_t at = static_cast<off_t>(m_header.headerLength) + off_t{first} * length;
            if (m_file.readAt(bytes, want, at) != want)
                FailOn(m_path, "the file shrank while it was read");
        });
    };
    std::string before;
    for (const auto& [first, count] : change.ranges) {
        // Ranges are cut at the old record count, as later records are read in the step for
        // appended ones. With 100 old records, a range of 5 from 98 covers 98 and 99 here. The sum
        // is made in 64 bits so that it cannot wrap.
        const std::uint32_t end = std::min<std::uint64_t>(std::uint64_t{first} + count, oldCount);
        for (std::uint32_t r = first; r < end; ++r) {
            // The old bytes are needed to find the key to take out of each index; with no index
            // built, the copy is spared.
            if (!m_indexes.empty())
                before.assign(m_records.at(r), length);
            readRecords(r, r + 1);
            if (!m_indexes.empty())
                indexRecord(r, before.data());
        }
    }
    // The image grows first, so that the appended records have a place to be read into.
    m_records.resize(newCount);
    readRecords(oldCount, newCount);
    for (std::uint32_t r = oldCount; r < newCount; ++r)
        if (!IsDeleted(m_records.at(r)))
            indexRecord(r, nullptr);
    m_headerBytes.replace(0, kHeaderPrefixLength, prefix);
    m_header.recordCount = newCount;
    // From here the image stands for the file's present state, and the next change must start from
    // it.
    m_key = now;
    ++m_generation;
    return true;
}

// Builds the index of a column at its first use and keeps it, so later calls cost one lookup. The
// reference is good until dropIndexes(), which load(), pack() and each rollback of the image call.
// A field number outside the table throws.
const ColumnIndex& DbfTable::index(int field) {
    auto it = m_indexes.find(field);
    if (it != m_indexes.end())
        return it->second;
    ColumnIndex built;
    const DbfField& f = m_header.fields.at(static_cast<std::size_t>(field));
    if (LooksUnique(f))
        built.reserve(size()); // spares the rehashing of an identifier column's index
    for (std::uint32_t r = 0; r < size(); ++r) {
        const char* rec = m_records.at(r);
        if (IsDeleted(rec))
            continue;
        // A record that gives no key for this field is left out of the index.
        if (auto key = RecordKey(f, rec))
            built.add(*key, r);
    }
    return m_indexes.emplace(field, std::move(built)).first->second;
}

// Estimates from 1024 records spread evenly over the table whether nearly all values differ.
// Tables below 4096 records are not sampled. A sample without a key counts against the column,
// because the limit is taken from all 1024.
bool DbfTable::LooksUnique(const DbfField& field) const {
    constexpr std::uint32_t kSamples = 1024;
    if (size() < 4 * kSamples)
        return false;
    std::vector<std::uint64_t> keys;
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        // With 10000 records the samples are 0, 9, 19, 29 and so on. The product needs 64 bits:
        // 1023 times 5 million no longer fits in 32.
        const char* record =
            m_records.at(static_cast<std::uint32_t>(std::uint64_t{i} * size() / kSamples));
        if (auto key = RecordKey(field, record))
            keys.push_back(*key);
    }
    std::sort(keys.begin(), keys.end());
    const auto distinct = std::unique(keys.begin(), keys.end()) - keys.begin();
    // More than nine tenths must differ: 922 distinct keys pass (9220 > 9216), 921 do not.
    return distinct * 10 > static_cast<std::ptrdiff_t>(kSamples) * 9;
}

void DbfTable::dropIndexes() {
    m_indexes.clear();
}

// Updates only the indexes already built; one built later reads the image as it is then. The new
// bytes must be in the image before the call, with the old ones passed in `before`, or null for a
// record that was just added.
void DbfTable::indexRecord(std::uint32_t r, const char* before) {
    for (auto& [field, index] : m_indexes) {
        const DbfField& f = m_header.fields[static_cast<std::size_t>(field)];
        const auto oldKey = before && !IsDeleted(before) ? RecordKey(f, before) : std::nullopt;
        const auto newKey = RecordKey(f, m_records.at(r));
        // A change in some other column leaves this column's index as it is.
        if (oldKey == newKey)
            continue;
        if (oldKey)
            index.remove(*oldKey, r);
        if (newKey)
            index.add(*newKey, r);
    }
}

// The order decides which reason is reported when several apply: the caller's own read-only
// choice, then damage, then missing permission. A transaction must have been started with begin().
void DbfTable::requireWritable() const {
    if (m_options.readOnly)
        FailOn(m_path, "the table was opened read-only");
    if (!m_broken.empty())
        FailOn(m_path, m_broken, StoreErrorKind::Damaged);
    if (!m_readOnly.empty())
        FailOn(m_path, m_readOnly, StoreErrorKind::NoAccess);
    if (!m_changes)
        FailOn(m_path, "a write outside a transaction");
}

// Notes what is needed to put both the image and the file back. A second call in the same
// transaction keeps the first notes, since only those describe the state before it.
void DbfTable::begin() {
    if (m_changes)
        return;
    if (!m_loaded)
        load();
    FileChanges t;
    t.originalKey = m_key;
    t.originalCount = size();
    t.originalSize = m_key.size;
    t.originalHeader = m_headerBytes.substr(0, kHeaderPrefixLength);
    // Appended records will overwrite what follows the last record, so those bytes are saved. With
    // a header of 97, ten records of 19 and a file of 288 bytes, dataEnd is 287 and the tail is
    // one byte.
    const off_t dataEnd =
        static_cast<off_t>(m_header.headerLength) + off_t{size()} * m_header.recordLength;
    if (t.originalSize > dataEnd) {
        t.originalTail.resize(std::min<std::size_t>(
            static_cast<std::size_t>(t.originalSize - dataEnd), kMaxTailKept));
        t.originalTail.resize(m_file.readAt(t.originalTail.data(), t.originalTail.size(), dataEnd));
    }
    // Set last, so that a failed read above leaves no transaction open.
    m_changes = std::move(t);
}

// Each overwrite adds an entry, even for a record already logged, because a savepoint may need the
// bytes between two changes. The oldest entry of a record holds its earliest bytes.
void DbfTable::logOriginal(std::uint32_t r) {
    m_changes->undo.push_back({r, std::string(m_records.at(r), m_header.recordLength)});
}

// Needs no undo entry: a rollback cuts the image back to the record count it had.
std::uint32_t DbfTable::append(const char* record) {
    requireWritable();
    m_records.push(record);
    const std::uint32_t r = size() - 1;
    if (!IsDeleted(record))
        indexRecord(r, nullptr);
    return r;
}

void DbfTable::overwrite(std::uint32_t r, const char* record) {
    requireWritable();
    if (r >= size())
        FailOn(m_path, "no record " + std::to_string(r));
    // Must come before the memcpy, which destroys the old bytes; indexRecord() then takes them
    // from this log entry.
    logOriginal(r);
    std::memcpy(m_records.at(r), record, m_header.recordLength);
    indexRecord(r, m_changes->undo.back().bytes.data());
    // Records appended in this transaction are not listed, as writeChanges() writes everything
    // from originalCount on anyway.
    if (r < m_changes->originalCount)
        m_changes->dirty.push_back(r);
}

// Only the deletion flag changes, and the rest of the record stays in place until pack(). Going
// through overwrite() gives the deletion its undo entry and its place in the dirty list.
void DbfTable::markDeleted(std::uint32_t r) {
    if (r >= size())
        FailOn(m_path, "no record " + std::to_string(r));
    std::string bytes(m_records.at(r), m_header.recordLength);
    bytes[0] = '*';
    overwrite(r, bytes.data());
}

// A savepoint is two marks: the length of the undo log, for overwritten records, and the record
// count, for appended ones. The two lists are kept in step, one entry each per savepoint.
void DbfTable::savepoint(int level) {
    if (!m_changes)
        return;
    m_changes->savepoints.emplace_back(level, m_changes->undo.size());
    m_changes->savepointCounts.push_back(size());
}

// Forgets the marks of this level and the deeper ones but keeps their undo entries, which an outer
// savepoint or a full rollback still needs.
void DbfTable::release(int level) {
    if (!m_changes)
        return;
    while (!m_changes->savepoints.empty() && m_changes->savepoints.back().first >= level) {
        m_changes->savepoints.pop_back();
        m_changes->savepointCounts.pop_back();
    }
}

// Goes back to the first mark at this level or deeper and keeps that mark, so it can be rolled
// back to again. With levels 1, 2 and 3 open, rollbackTo(2) restores the state at 2 and drops only
// 3.
void DbfTable::rollbackTo(int level) {
    if (!m_changes)
        return;
    auto& points = m_changes->savepoints;
    auto it =
        std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.first >= level; });
    if (it == points.end())
        return;
    const auto at = static_cast<std::size_t>(it - points.begin());
    restoreImage(it->second, m_changes->savepointCounts[at]);
    points.resize(at + 1);
    m_changes->savepointCounts.resize(at + 1);
}

// Undoes the newest entry first, so a record changed several times ends with its bytes from before
// the first of those changes. Entries for records past the end of the image are skipped. The dirty
// list is not shortened, so an undone record may be written again with its old bytes.
void DbfTable::restoreImage(std::size_t undoSize, std::uint32_t count) {
    auto& undo = m_changes->undo;
    while (undo.size() > undoSize) {
        const UndoEntry& e = undo.back();
        if (e.record < size())
            std::memcpy(m_records.at(e.record), e.bytes.data(), m_header.recordLength);
        undo.pop_back();
    }
    m_records.resize(std::min(count, size()));
    dropIndexes();
}

// Writes the records from `from` up to but not including `to`. A negative extraAt means that no
// end marker is written.
void DbfTable::writeRecords(std::uint32_t from, std::uint32_t to, off_t extraAt) {
    const std::uint32_t length = m_header.recordLength;
    m_records.forEachRun(from, to, [&](std::uint32_t first, std::uint32_t n, char* bytes) {
        const off_t at = static_cast<off_t>(m_header.headerLength) + off_t{first} * length;
        m_file.writeAt(bytes, std::size_t{n} * length, at);
    });
    if (extraAt >= 0)
        m_file.writeAt(&kEndOfFile, 1, extraAt);
}

void DbfTable::stampHeader(std::uint32_t count) {
    int ymd[3];
    Today(ymd);
    StoreHeaderDate(m_headerBytes.data(), ymd);
    StoreRecordCount(m_headerBytes.data(), count);
    // Seven bytes in one write: the three of the date at offset 1 and the four of the record count
    // at offset 4. m_headerBytes is changed too, which is why a rollback has to put its prefix
    // back.
    m_file.writeAt(m_headerBytes.data() + kHeaderDateOffset, 7, kHeaderDateOffset);
}

// Sorted and free of duplicates, the list can be searched by halves and split into runs of
// neighbouring records.
void DbfTable::settleDirty() {
    auto& dirty = m_changes->dirty;
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
}

bool DbfTable::hasChanges() const {
    return m_changes && (!m_changes->dirty.empty() || size() > m_changes->originalCount);
}

// Does nothing when the changes are already in the file, so commit() may follow a separate
// writeChanges() without writing twice.
void DbfTable::flush() {
    if (!m_changes || m_changes->flushed || !hasChanges())
        return;
    writeChanges();
    m_file.syncData();
}

// Gives the journal all that is needed to take the file back: its length, header prefix, the tail
// that appends would cover and the old bytes of each dirty record. It must run before
// writeChanges(), since a journal helps only if it holds the originals before they are
// overwritten.
void DbfTable::keepOriginals(JournalWriter& journal) {
    settleDirty();
    const FileChanges& t = *m_changes;
    const std::string name = m_path.filename().string();
    const std::uint32_t length = m_header.recordLength;
    journal.keepLength(name, static_cast<std::uint64_t>(t.originalSize));
    journal.keepBytes(name, 0, t.originalHeader);
    if (size() > t.originalCount) {
        // Appended records overwrite what followed the last record (the end marker).
        const off_t dataEnd =
            static_cast<off_t>(m_header.headerLength) + off_t{t.originalCount} * length;
        journal.keepBytes(name, static_cast<std::uint64_t>(dataEnd), t.originalTail);
    }
    // The first copy the undo log holds of a record is the one the file has; a record whose
    // change a savepoint took back has none, and the image holds the file's bytes.
    std::vector<const std::string*> original(t.dirty.size(), nullptr);
    // The log is walked from the oldest entry, and the first copy found for a record is kept;
    // later ones hold values that never reached the file.
    for (const UndoEntry& e : t.undo) {
        const auto at = std::lower_bound(t.dirty.begin(), t.dirty.end(), e.record);
        if (at != t.dirty.end() && *at == e.record && !original[at - t.dirty.begin()])
            original[at - t.dirty.begin()] = &e.bytes;
    }
    // Runs of neighbouring records go as one entry, of a bounded size.
    const std::size_t perEntry = std::max<std::size_t>(1, (256 << 10) / length);
    std::string run;
    run.reserve(perEntry * length);
    for (std::size_t i = 0; i < t.dirty.size();) {
        std::size_t j = i;
        run.clear();
        // Dirty records 5, 6, 7 and 12 give two entries, 5 to 7 and 12. At 300 bytes a record, an
        // entry stops at 873 records and the next one goes on from there.
        while (j < t.dirty.size() && j - i < perEntry && t.dirty[j] == t.dirty[i] + (j - i)) {
            if (original[j])
                run += *original[j];
            else
                run.append(m_records.at(t.dirty[j]), length);
            ++j;
        }
        const off_t at = static_cast<off_t>(m_header.headerLength) + off_t{t.dirty[i]} * length;
        journal.keepBytes(name, static_cast<std::uint64_t>(at), run);
        i = j;
    }
}

// Records go first and the header last, so the new count is not stated before the records it
// counts are written. The data is not synced here; flush() does that for its own call.
void DbfTable::writeChanges() {
    settleDirty();
    FileChanges& t = *m_changes;
    // Set before the first write, because a write that fails halfway has already changed the file.
    t.flushed = true; // from here on a rollback must also restore the file
    for (std::size_t i = 0; i < t.dirty.size();) {
        std::size_t j = i + 1;
        while (j < t.dirty.size() && t.dirty[j] == t.dirty[j - 1] + 1)
            ++j;
        writeRecords(t.dirty[i], t.dirty[j - 1] + 1);
        i = j;
    }
    if (size() > t.originalCount) {
        // The end marker goes right behind the last appended record, over which the old one was
        // just written.
        const off_t end =
            static_cast<off_t>(m_header.headerLength) + off_t{size()} * m_header.recordLength;
        writeRecords(t.originalCount, size(), end);
    }
    stampHeader(size());
}

// Describes the commit for other connections' applyChange(). It must follow writeChanges(), which
// sorts the dirty list and gives the file the state recorded as `after`.
TableChange DbfTable::describeChanges() {
    const FileChanges& t = *m_changes;
    TableChange change;
    change.fileName = m_path.filename().string();
    change.before = StateOf(t.originalKey);
    change.after = StateOf(KeyOf(m_file.status()));
    change.recordCount = size();
    // Dirty records 3, 4 and 9 in a table that grew from 100 to 102 give the ranges (3, 2), (9, 1)
    // and (100, 2). The loop stops once the limit is passed, as the change is then marked whole
    // and readers load the entire file.
    for (std::size_t i = 0;
         i < t.dirty.size() && change.ranges.size() <= ChangeRecord::kMaxRanges;) {
        std::size_t j = i + 1;
        while (j < t.dirty.size() && t.dirty[j] == t.dirty[j - 1] + 1)
            ++j;
        change.ranges.emplace_back(t.dirty[i], static_cast<std::uint32_t>(j - i));
        i = j;
    }
    if (size() > t.originalCount)
        change.ranges.emplace_back(t.originalCount, size() - t.originalCount);
    change.whole = change.ranges.size() > ChangeRecord::kMaxRanges;
    return change;
}

// Takes the changes out of the file but leaves them in the image with the transaction still open,
// so they can be written again or rolled back.
void DbfTable::undoFileWrites() {
    if (!m_changes || !m_changes->flushed)
        return;
    restoreFile();
    m_changes->flushed = false;
    m_headerBytes.replace(0, kHeaderPrefixLength, m_changes->originalHeader);
}

void DbfTable::commit() {
    if (!m_changes)
        return;
    flush();
    const bool wrote = m_changes->flushed;
    m_changes.reset();
    // The new key marks the file's state as our own, so that refresh() does not take this commit
    // for another program's write.
    if (wrote)
        m_key = KeyOf(m_file.status());
}

void DbfTable::rollback() {
    if (!m_changes)
        return;
    const bool wrote = m_changes->flushed;
    // The file is restored before the image, because restoreImage() empties the undo log that
    // restoreFile() reads.
    if (wrote)
        restoreFile();
    restoreImage(0, m_changes->originalCount);
    m_headerBytes.replace(0, kHeaderPrefixLength, m_changes->originalHeader);
    m_changes.reset();
    if (wrote)
        m_key = KeyOf(m_file.status());
}

// Writes the logged originals from newest to oldest, so the oldest bytes of each record stay.
// Appended records need no copy: the old tail goes back over their start and truncate() cuts off
// the rest.
void DbfTable::restoreFile() {
    const FileChanges& t = *m_changes;
    const std::uint32_t length = m_header.recordLength;
    for (auto it = t.undo.rbegin(); it != t.undo.rend(); ++it)
        if (it->record < t.originalCount)
            m_file.writeAt(it->bytes.data(), length,
                           static_cast<off_t>(m_header.headerLength) + off_t{it->record} * length);
    m_file.writeAt(t.originalHeader.data(), t.originalHeader.size(), 0);
    const off_t dataEnd =
        static_cast<off_t>(m_header.headerLength) + off_t{t.originalCount} * length;
    m_file.writeAt(t.originalTail.data(), t.originalTail.size(), dataEnd);
    m_file.truncate(t.originalSize);
    m_file.syncData();
}

void DbfTable::pack() {
    if (m_changes)
        FailOn(m_path, "cannot pack inside a transaction");
    // Brings the image up to date first, since the new file is written from it and would otherwise
    // lose what others wrote meanwhile.
    refresh();
    if (m_options.readOnly)
        FailOn(m_path, "the table was opened read-only");
    if (!m_broken.empty()) // packing would keep what the header says and lose the rest
        FailOn(m_path, m_broken, StoreErrorKind::Damaged);
    // requireWritable() cannot be used in this method, as it refuses anything outside a
    // transaction.
    if (::access(m_path.c_str(), W_OK) != 0)
        FailOn(m_path, "the file cannot be written", StoreErrorKind::NoAccess);
    // Compacting the image first lets whole chunks go to the new file without copying; if
    // writing fails, the image is read back from the old file, which is still in place.
    const std::uint32_t live =
        m_records.compact([](const char* record) { return !IsDeleted(record); });
    dropIndexes();
    ++m_generation;
    std::string header = m_headerBytes;
    int ymd[3];
    Today(ymd);
    StoreHeaderDate(header.data(), ymd);
    StoreRecordCount(header.data(), live);
    try {
        FileReplacement out(m_path);
        out.append(header.data(), header.size());
        const std::size_t length = m_header.recordLength;
        m_records.forEachRun(0, live, [&](std::uint32_t, std::uint32_t n, char* bytes) {
            out.append(bytes, n * length);
        });
        out.append(&kEndOfFile, 1);
        out.replaceTarget();
    } catch (...) {
        load();
        throw;
    }
    // The old handle still refers to the replaced file, so the path is opened again and the key
    // taken from the new one.
    m_file = FileHandle(m_path, O_RDWR);
    m_key = KeyOf(m_file.status());
    m_headerBytes = header;
    m_header.recordCount = live;
}

void DbfTable::setLanguageDriver(std::uint8_t driver) {
    if (m_changes)
        FailOn(m_path, "the language driver cannot be changed inside a transaction");
    refresh();
    // Tested before the write permission, so a file that already has the byte succeeds even when
    // it cannot be written.
    if (m_header.languageDriver == driver)
        return;
    if (m_options.readOnly)
        FailOn(m_path, "the table was opened read-only");
    if (::access(m_path.c_str(), W_OK) != 0)
        FailOn(m_path, "the file cannot be written", StoreErrorKind::NoAccess);
    const char byte = static_cast<char>(driver);
    m_file.writeAt(&byte, 1, kLanguageDriverOffset);
    m_file.syncData();
    // Without the new key the next refresh() would read the whole table again because of this one
    // byte.
    m_key = KeyOf(m_file.status());
    // pack() and the rollback of a transaction write these bytes back.
    m_headerBytes[kLanguageDriverOffset] = byte;
    m_header.languageDriver = driver;
    if (m_options.codePage.empty())
        m_codePage = &CodePage::get(CodePageOfLanguageDriver(driver));
}

void DbfTable::Create(const std::filesystem::path& path, const std::vector<ColumnSpec>& columns) {
    int ymd[3];
    Today(ymd);
    std::string bytes;
    // The header is built before the file is opened, so bad columns leave no empty file behind.
    try {
        bytes = BuildDbfHeader(columns, 0, ymd);
    } catch (const StoreError& e) {
        FailOn(path, e);
    }
    bytes.push_back(kEndOfFile);
    // O_EXCL makes the call fail when the file exists, in one step with creating it, so an
    // existing table is not overwritten.
    FileHandle file(path, O_WRONLY | O_CREAT | O_EXCL);
    file.writeAt(bytes.data(), bytes.size(), 0);
    file.syncData();
    // Syncing the file does not cover its name in the folder, which has to reach the disk too.
    SyncFolder(path.parent_path().empty() ? "." : path.parent_path());
}

// Builds a new file with the longer header and longer records, then puts it in the old one's
// place. A DbfTable already open on the path keeps the old columns, and its next load() fails on
// the changed layout, so it has to be opened anew.
void DbfTable::AddColumns(const std::filesystem::path& path,
                          const std::vector<ColumnSpec>& columns) {
    DbfTable table(path);
    const DbfHeader& h = table.header();
    std::vector<ColumnSpec> all;
    for (const DbfField& f : h.fields)
        all.push_back({f.name, 'C', 1, 0}); // names only, for the duplicate check
    all.insert(all.end(), columns.begin(), columns.end());
    for (std::size_t i = 0; i < h.fields.size(); ++i)
        all[i].name = h.fields[i].name.substr(0, 10);
    try {
        // The new columns are checked alone first, which also refuses an empty list; the second
        // check finds names that clash with the existing ones.
        ValidateColumns(columns);
        ValidateColumns(all);
    } catch (const StoreError& e) {
        FailOn(path, e);
    }
    const std::size_t step = h.level7 ? 48 : 32;
    const std::size_t descriptorsEnd = (h.level7 ? 68 : 32) + step * h.fields.size();
    std::string added;
    std::size_t extraWidth = 0;
    for (const ColumnSpec& c : columns) {
        added += Descriptor(c, h.level7);
        extraWidth += static_cast<std::size_t>(c.width);
    }
    // New descriptors go between the last old one and the terminator, and whatever followed the
    // terminator moves along behind it. A header that had no terminator gets one.
    std::string header = table.m_headerBytes.substr(0, descriptorsEnd) + added;
    header += h.missingTerminator ? std::string(1, kFieldTerminator)
                                  : table.m_headerBytes.substr(descriptorsEnd);
    const std::size_t recordLength = h.recordLength + extraWidth;
    // Both lengths are stored in two bytes, and a larger value would lose its high part.
    if (header.size() > 65535 || recordLength > 65535)
        FailOn(path, "the table cannot take more columns");
    header[8] = static_cast<char>(header.size() & 0xFF);
    header[9] = static_cast<char>(header.size() >> 8);
    header[10] = static_cast<char>(recordLength & 0xFF);
    header[11] = static_cast<char>(recordLength >> 8);
    StoreRecordCount(header.data(), table.size());

    FileReplacement out(path);
    out.append(header.data(), header.size());
    // New fields start out as spaces, the way dBASE stores an empty field. The old part of each
    // record is copied unchanged, deletion flag included.
    const std::string blanks(extraWidth, ' ');
    for (std::uint32_t r = 0; r < table.size(); ++r) {
        out.append(table.record(r), h.recordLength);
        out.append(blanks.data(), blanks.size());
    }
    out.append(&kEndOfFile, 1);
    out.replaceTarget();
}

} // namespace brendok
