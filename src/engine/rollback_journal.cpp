// Writing and replaying the rollback journal.
#include "engine/rollback_journal.h"

#include "engine/binary_io.h"
#include "engine/store_error.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <map>
#include <optional>

namespace brendok {

namespace {

constexpr std::string_view kOldMagic = "BRDKJRN1"; // no header: entries follow at once
constexpr std::string_view kMagic = "BRDKJRN2";
// The sum of the header's fields in order: magic, id length, an id of up to 64 bytes, commit
// count, name length, the longest name and the checksum, 65627 bytes in all. ReadJournalHeader
// reads no more than this, however large the journal is.
constexpr std::size_t kMostHeaderBytes = 8 + 2 + 64 + 8 + 2 + 65535 + 8;
constexpr std::size_t kBufferBytes = 1 << 20;
constexpr char kBytesEntry = 'B';
constexpr char kLengthEntry = 'L';

// A journal names files of its own folder only: anything else is not ours to touch.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// An entry as read back. `bytes` is a view into the journal data given to ReadEntries, so that
// string must outlive the entries. In a length entry `offset` holds the file's length and `bytes`
// is empty.
struct Entry {
    char kind;
    std::string fileName;
    std::uint64_t offset;
    std::string_view bytes;
};

std::string HeaderBytes(const FolderStamp& stamp, const std::string& folder) {
    std::string bytes(kMagic);
    PutU16(bytes, static_cast<std::uint16_t>(stamp.id.size()));
    bytes += stamp.id;
    PutU64(bytes, stamp.commits);
    // Cut to the longest name its 16-bit length field can describe.
    const std::string name = folder.substr(0, 65535);
    PutU16(bytes, static_cast<std::uint16_t>(name.size()));
    bytes += name;
    // Sums everything before it, the magic included; ParseHeader checks the same range.
    PutU64(bytes, Checksum(bytes));
    return bytes;
}

// The header at the start of `data` and where the entries begin.
std::optional<std::pair<JournalHeader, std::size_t>> ParseHeader(std::string_view data) {
    if (data.substr(0, kOldMagic.size()) == kOldMagic)
        return std::make_pair(JournalHeader{1, {}, {}}, kOldMagic.size());
    // Data shorter than the magic gives a shorter substr, which fails the comparison, so a cut
    // file needs no length check of its own.
    if (data.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    ByteReader in(data, kMagic.size());
    JournalHeader header{2, {}, {}};
    std::uint16_t idLength = 0;
    std::uint16_t nameLength = 0;
    std::uint64_t sum = 0;
    if (!in.u16(idLength) || !in.text(idLength, header.stamp.id) || !in.u64(header.stamp.commits) ||
        !in.u16(nameLength) || !in.text(nameLength, header.folder))
        return std::nullopt;
    // Taken before the checksum is read, so the sum is compared over the bytes in front of it and
    // not over itself.
    const std::size_t end = in.position();
    if (!in.u64(sum) || sum != Checksum(data.substr(0, end)))
        return std::nullopt;
    return std::make_pair(std::move(header), in.position());
}

std::string ReadWhole(const std::filesystem::path& file, std::size_t most) {
    FileHandle in(file, O_RDONLY);
    const auto size = static_cast<std::uint64_t>(in.status().st_size);
    std::string data(static_cast<std::size_t>(std::min<std::uint64_t>(size, most)), '\0');
    // Shrinks to the count readAt returned, so a short read leaves no zero bytes at the end that
    // could pass for journal data.
    data.resize(in.readAt(data.data(), data.size(), 0));
    return data;
}

// A journal holds at most the original bytes of the files it names: one larger than twice the
// folder's files (and some room for its own entries) is not a journal of this folder, and
// reading it whole could exhaust the memory.
bool PlausibleSize(const std::filesystem::path& journal, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(journal, ec);
    // A journal whose size cannot be read counts as implausible, and JudgeJournal then sets it
    // aside.
    if (ec)
        return false;
    std::uintmax_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fileError;
        if (entry.is_regular_file(fileError) && entry.path() != journal)
            files += entry.file_size(fileError);
    }
    // With 10 MiB of other files in the folder a journal may have up to 2 * 10 + 64 = 84 MiB. The
    // journal itself is left out of the sum, or its own size would raise the limit it is held to.
    return size <= 2 * files + (std::uintmax_t{64} << 20);
}

// The entries of a journal up to the first one that is incomplete or damaged.
std::vector<Entry> ReadEntries(const std::string& data) {
    std::vector<Entry> entries;
    const auto header = ParseHeader(data);
    if (!header)
        return entries;
    ByteReader in(data, header->second);
    for (;;) {
        // Remembers where the entry begins, since its checksum covers everything from the kind to
        // the last kept byte.
        const std::size_t start = in.position();
        Entry e{};
        std::uint16_t nameLength = 0;
        std::uint32_t length = 0;
        if (!in.u8(reinterpret_cast<std::uint8_t&>(e.kind)) || !in.u16(nameLength) ||
            !in.text(nameLength, e.fileName) || !in.u64(e.offset) || !in.u32(length) ||
            !in.view(length, e.bytes))
            break;
        const std::uint64_t sum =
            Checksum(std::string_view(data).substr(start, in.position() - start));
        std::uint64_t stored = 0;
        // A matching checksum is not enough: an entry with an unknown kind or a name that leads
        // out of the folder also ends the reading, and whatever follows it is ignored.
        if (!in.u64(stored) || stored != sum || !IsPlainFileName(e.fileName) ||
            (e.kind != kBytesEntry && e.kind != kLengthEntry))
            break;
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace

JournalWriter::JournalWriter(std::filesystem::path journal, const FolderStamp& stamp,
                             const std::string& folder)
    : m_path(std::move(journal)), m_file(m_path, O_RDWR | O_CREAT | O_TRUNC, 0666) {
    // The header is only buffered here. The file stays empty until the first drain, and a writer
    // that dies before then leaves a journal that JudgeJournal discards.
    m_buffer = HeaderBytes(stamp, folder);
}

void JournalWriter::keepBytes(const std::string& fileName, std::uint64_t offset,
                              std::string_view bytes) {
    entry(kBytesEntry, fileName, offset, bytes);
}

void JournalWriter::keepLength(const std::string& fileName, std::uint64_t length) {
    // The length travels in the offset field, with no bytes after it.
    entry(kLengthEntry, fileName, length, {});
}

void JournalWriter::entry(char kind, const std::string& fileName, std::uint64_t offset,
                          std::string_view bytes) {
    // The buffer may already hold the header or earlier entries; the checksum below must start at
    // this one, as ReadEntries sums each entry alone.
    const std::size_t start = m_buffer.size();
    PutU8(m_buffer, static_cast<std::uint8_t>(kind));
    PutU16(m_buffer, static_cast<std::uint16_t>(fileName.size()));
    m_buffer += fileName;
    PutU64(m_buffer, offset);
    PutU32(m_buffer, static_cast<std::uint32_t>(bytes.size()));
    m_buffer += bytes;
    PutU64(m_buffer, Checksum(std::string_view(m_buffer).substr(start)));
    // Checked after a whole entry is in, so the buffer can pass 1 MiB by the size of the last
    // entry, and large transactions do not gather in memory.
    if (m_buffer.size() >= kBufferBytes)
        drain();
}

void JournalWriter::drain() {
    m_file.writeAt(m_buffer.data(), m_buffer.size(), static_cast<off_t>(m_written));
    m_written += m_buffer.size();
    m_buffer.clear();
}

void JournalWriter::seal() {
    drain();
    m_file.syncData();
    // The file's name is kept in the folder, which needs its own flush: otherwise a power cut
    // could lose the journal after the tables had begun to change. The caller writes the tables
    // only once this has returned.
    SyncFolder(m_path.parent_path());
}

std::optional<JournalHeader> ReadJournalHeader(const std::filesystem::path& journal) {
    std::error_code ec;
    if (!std::filesystem::exists(journal, ec))
        return std::nullopt;
    const auto header = ParseHeader(ReadWhole(journal, kMostHeaderBytes));
    if (!header)
        return std::nullopt;
    return header->first;
}

// Decides in three steps: a journal without a sound header is discarded or set aside by its first
// bytes, one too large for the folder is set aside before anything reads it whole, and the rest
// are matched by stamp or folder name.
JournalVerdict JudgeJournal(const std::filesystem::path& journal,
                            const std::optional<FolderStamp>& stamp,
                            const std::filesystem::path& folder) {
    const std::optional<JournalHeader> header = ReadJournalHeader(journal);
    if (!header) {
        std::error_code ec;
        // Cut short before its header: its writer had not touched the tables yet.
        const bool empty = std::filesystem::file_size(journal, ec) == 0 || ec;
        const std::string start = empty ? std::string() : ReadWhole(journal, kMagic.size());
        // Compares only as much of the magic as the file holds: a file of just "BRDK" is a journal
        // cut short and is discarded, while one that starts with "Hello" is something else and is
        // set aside.
        const bool ours = kMagic.substr(0, start.size()) == start;
        return empty || ours ? JournalVerdict::Discard : JournalVerdict::SetAside;
    }
    if (!PlausibleSize(journal, folder))
        return JournalVerdict::SetAside;
    bool belongs = false;
    // With the folder's count at 41, journals stamped 41 or 42 are replayed, 40 and 43 are not.
    // After a replay settleJournal counts once more, so the journal just used no longer matches if
    // it turns up again.
    if (header->version == 1)
        belongs = !stamp;
    else if (stamp)
        // The count is written to the lock file without a flush before the journal is
        // written and flushed: after a power cut the journal may be one ahead of it.
        belongs = header->stamp.id == stamp->id && (header->stamp.commits == stamp->commits ||
                                                    header->stamp.commits == stamp->commits + 1);
    else
        belongs = header->folder == folder.string();
    return belongs ? JournalVerdict::Replay : JournalVerdict::SetAside;
}

std::filesystem::path SetJournalAside(const std::filesystem::path& journal) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::filesystem::path aside = journal;
        aside += ".deoparte-" + std::to_string(n);
        // Looks at the link itself, so a name held by a dangling link counts as taken too. With 1
        // and 2 taken, the journal gets 3.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec)))
            continue;
        RenameFile(journal, aside);
        SyncFolder(journal.parent_path());
        return aside;
    }
}

std::vector<std::string> RollBackJournal(const std::filesystem::path& folder,
                                         const std::filesystem::path& journal) {
    std::error_code ec;
    if (!std::filesystem::exists(journal, ec))
        return {};
    // Read without a limit: settleJournal calls this only after JudgeJournal has checked the size.
    // The entries below point into this string, so it stays alive through the loop.
    const std::string data = ReadWhole(journal, std::numeric_limits<std::size_t>::max());
    // Each file is opened once, at its first entry, and stays open until it has been truncated and
    // flushed.
    std::map<std::string, FileHandle> files;
    std::map<std::string, std::uint64_t> lengths;
    for (const Entry& e : ReadEntries(data)) {
        auto it = files.find(e.fileName);
        if (it == files.end()) {
            if (!std::filesystem::exists(folder / e.fileName, ec))
                continue; // removed since: nothing of it to put back
            it = files.emplace(e.fileName, FileHandle(folder / e.fileName, O_RDWR)).first;
        }
        if (e.kind == kBytesEntry)
            it->second.writeAt(e.bytes.data(), e.bytes.size(), static_cast<off_t>(e.offset));
        else
            lengths.emplace(e.fileName, e.offset); // the first length kept is the original
    }
    std::vector<std::string> restored;
    // Lengths are set after all bytes are back, whatever the order of the entries. A table of 1000
    // bytes that the dead writer grew to 1200 is cut to 1000 here.
    for (auto& [name, file] : files) {
        if (auto length = lengths.find(name); length != lengths.end())
            file.truncate(static_cast<off_t>(length->second));
        file.syncData();
        restored.push_back(name);
    }
    // Removed only when every restored file is flushed. A crash before this leaves the journal in
    // place, and replaying it again writes the same bytes and lengths.
    RemoveFile(journal);
    SyncFolder(folder);
    return restored;
}

} // namespace brendok
