// Reading and appending the change record.
#include "engine/change_record.h"

#include "engine/binary_io.h"
#include "engine/file_handle.h"
#include "engine/store_error.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brendok {

namespace {

constexpr std::string_view kMagic = "BRDKCHG1";
// The 8 bytes of kMagic and four 64-bit numbers: generation, sequence, end and checksum.
constexpr std::size_t kHeaderBytes = 40;
constexpr std::uint64_t kRollOverBytes = 1 << 20;
// Writers start the record again past kRollOverBytes: a longer one was not written by them.
constexpr std::uint64_t kLargestRecordBytes = 64 * kRollOverBytes;
// The fewest bytes one table's part of an entry takes (an empty name, no ranges), and a range.
constexpr std::size_t kSmallestTableBytes = 2 + 2 * 24 + 1 + 4 + 4;
constexpr std::size_t kRangeBytes = 8;

void PutState(std::string& out, const FileState& s) {
    PutU64(out, static_cast<std::uint64_t>(s.size));
    PutU64(out, static_cast<std::uint64_t>(s.seconds));
    PutU64(out, static_cast<std::uint64_t>(s.nanoseconds));
}

bool GetState(ByteReader& in, FileState& s) {
    return in.i64(s.size) && in.i64(s.seconds) && in.i64(s.nanoseconds);
}

// An entry is the body's length, the body and the body's checksum, 12 bytes more than the body. A
// table with more than kMaxRanges ranges is written as whole with none, since DecodeEntry refuses
// a larger count.
std::string EncodeEntry(std::uint64_t sequence, const std::vector<TableChange>& changes) {
    std::string body;
    PutU64(body, sequence);
    PutU16(body, static_cast<std::uint16_t>(changes.size()));
    for (const TableChange& c : changes) {
        PutU16(body, static_cast<std::uint16_t>(c.fileName.size()));
        body += c.fileName;
        PutState(body, c.before);
        PutState(body, c.after);
        const bool whole = c.whole || c.ranges.size() > ChangeRecord::kMaxRanges;
        PutU8(body, whole ? 1 : 0);
        PutU32(body, c.recordCount);
        PutU32(body, whole ? 0 : static_cast<std::uint32_t>(c.ranges.size()));
        if (!whole)
            for (const auto& [first, count] : c.ranges) {
                PutU32(body, first);
                PutU32(body, count);
            }
    }
    std::string entry;
    PutU32(entry, static_cast<std::uint32_t>(body.size()));
    entry += body;
    PutU64(entry, Checksum(body));
    return entry;
}

struct Entry {
    std::uint64_t sequence = 0;
    std::vector<TableChange> changes;
};

std::size_t Left(const ByteReader& in, std::string_view data) {
    return data.size() - in.position();
}

// The checksum is compared before any field is decoded, so an entry cut short or overwritten ends
// the reading there. On false, `e` may be half filled and must not be used.
bool DecodeEntry(ByteReader& in, Entry& e) {
    std::uint32_t length = 0;
    std::string_view body;
    std::uint64_t sum = 0;
    if (!in.u32(length) || !in.view(length, body) || !in.u64(sum) || sum != Checksum(body))
        return false;
    ByteReader b(body);
    // kSmallestTableBytes is 59, so 100 bytes left can hold one table, and a count of 2 is refused
    // before the resize takes memory for it.
    std::uint16_t tables = 0;
    // Counts are believed only as far as the bytes that follow them can hold what they count.
    if (!b.u64(e.sequence) || !b.u16(tables) || Left(b, body) / kSmallestTableBytes < tables)
        return false;
    e.changes.resize(tables);
    for (TableChange& c : e.changes) {
        std::uint16_t nameLength = 0;
        std::uint8_t whole = 0;
        std::uint32_t ranges = 0;
        if (!b.u16(nameLength) || !b.text(nameLength, c.fileName) || !GetState(b, c.before) ||
            !GetState(b, c.after) || !b.u8(whole) || !b.u32(c.recordCount) || !b.u32(ranges) ||
            ranges > ChangeRecord::kMaxRanges || Left(b, body) / kRangeBytes < ranges)
            return false;
        c.whole = whole != 0;
        c.ranges.resize(ranges);
        for (auto& [first, count] : c.ranges)
            if (!b.u32(first) || !b.u32(count))
                return false;
    }
    return true;
}

PendingChange PendingOf(const TableChange& c) {
    return {c.whole, c.before, c.after, c.recordCount, c.whole ? decltype(c.ranges){} : c.ranges};
}

// Generations are compared for equality, not for order. Mixing in the process identifier helps
// keep apart two processes that read the same time.
std::uint64_t NewGeneration() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
           (static_cast<std::uint64_t>(::getpid()) << 40);
}

std::string EncodeHeader(std::uint64_t generation, std::uint64_t sequence, std::uint64_t end) {
    std::string h(kMagic);
    PutU64(h, generation);
    PutU64(h, sequence);
    PutU64(h, end);
    PutU64(h, Checksum(h));
    return h;
}

} // namespace

// `next` must be the later change. If it does not start from the state where `into` ended, the
// file changed in between without the record knowing, and ranges can no longer describe the
// difference. Once whole, a change stays whole; otherwise ranges are appended as they are,
// overlaps included.
void MergePending(PendingChange& into, const PendingChange& next) {
    if (!(into.after == next.before))
        into.whole = true;
    into.after = next.after;
    into.recordCount = next.recordCount;
    into.whole = into.whole || next.whole;
    if (!into.whole)
        into.ranges.insert(into.ranges.end(), next.ranges.begin(), next.ranges.end());
    if (into.ranges.size() > ChangeRecord::kMaxRanges)
        into.whole = true;
    if (into.whole)
        into.ranges.clear();
}

std::string LowerFileName(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool ChangeRecord::readHeader(int fd, Header& h) const {
    char bytes[kHeaderBytes];
    if (::pread(fd, bytes, kHeaderBytes, 0) != static_cast<ssize_t>(kHeaderBytes))
        return false;
    const std::string_view all(bytes, kHeaderBytes);
    if (all.substr(0, kMagic.size()) != kMagic)
        return false;
    ByteReader in(all, kMagic.size());
    std::uint64_t sum = 0;
    if (!in.u64(h.generation) || !in.u64(h.sequence) || !in.u64(h.end) || !in.u64(sum))
        return false;
    return sum == Checksum(all.substr(0, kHeaderBytes - 8)) && h.end >= kHeaderBytes;
}

// Tells what was committed since the last call. `tables` holds the changes when the entries
// connect without a gap, and `all` means that the record cannot tell, so everything has to be read
// again. m_known and m_seen remember where this reader stands.
ChangeRecord::News ChangeRecord::catchUp() {
    News news;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No record (yet): only a reader that knew one has lost track.
        news.all = m_known;
        m_known = false;
        return news;
    }
    Header h;
    struct stat st {};
    // A header that claims more than the file holds is damaged, whatever its checksum says.
    const bool valid = readHeader(fd, h) && ::fstat(fd, &st) == 0 &&
                       h.end <= static_cast<std::uint64_t>(st.st_size) &&
                       h.end <= kLargestRecordBytes;
    if (!valid) {
        ::close(fd);
        news.all = true;
        m_known = false;
        return news;
    }
    if (m_known && h.generation == m_seen.generation && h.sequence == m_seen.sequence) {
        ::close(fd);
        return news;
    }
    const bool sameGeneration = m_known && h.generation == m_seen.generation;
    // Within a generation the entries up to m_seen.end are already known, so reading starts there;
    // in a record started again the old offset means nothing.
    const std::uint64_t from = sameGeneration ? m_seen.end : kHeaderBytes;
    // A reader that knew no record bridges from a new record's first commit.
    const std::uint64_t wanted = m_known ? m_seen.sequence + 1 : 1;
    std::string data(h.end > from ? h.end - from : 0, '\0');
    const ssize_t got =
        data.empty() ? 0 : ::pread(fd, data.data(), data.size(), static_cast<off_t>(from));
    ::close(fd);
    data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);

    ByteReader in(data);
    // Sequence numbers run on when a full record is started again. A reader at 7 wants 8: in a new
    // record holding 7, 8 and 9 it skips 7 and takes the rest, while one that begins at 9 stops it
    // at once, with `next` still 8.
    std::uint64_t next = wanted;
    bool bridged = false;
    Entry e;
    while (in.position() < data.size() && DecodeEntry(in, e)) {
        if (e.sequence < next && !bridged)
            continue; // older than what this reader knows
        if (e.sequence != next)
            break;
        bridged = true;
        for (const TableChange& c : e.changes) {
            // Several commits may touch one table. They are folded in order into one change, under
            // the lower-case name so that a difference in capitals does not split it.
            const auto [at, first] =
                news.tables.try_emplace(LowerFileName(c.fileName), PendingOf(c));
            if (!first)
                MergePending(at->second, PendingOf(c));
        }
        ++next;
    }
    // A gap, a damaged entry and a short read all end here, because the loop then stopped before
    // the header's last sequence. The partial tables are dropped.
    if (next != h.sequence + 1) {
        news.all = true; // the record does not reach from where this reader was to its end
        news.tables.clear();
    }
    m_known = true;
    m_seen = h;
    return news;
}

void ChangeRecord::append(const std::vector<TableChange>& changes) {
    try {
        FileHandle file(m_path, O_RDWR | O_CREAT, 0666);
        Header h;
        if (!readHeader(file.fd(), h) ||
            static_cast<std::uint64_t>(file.status().st_size) < h.end) {
            h = Header{NewGeneration(), 0, kHeaderBytes};
        }
        const std::string entry = EncodeEntry(h.sequence + 1, changes);
        // Worked out before the generation may change below, since m_seen holds the old one.
        const bool caughtUp =
            m_known && m_seen.generation == h.generation && m_seen.sequence == h.sequence;
        // With end at 1,048,000, an entry of 1,000 bytes would pass 1,048,576, so the record
        // starts again. The sequence is kept, which lets a reader that had everything before this
        // entry carry on.
        if (h.end + entry.size() > kRollOverBytes) {
            // Start again: readers that are behind re-read their tables once.
            h.generation = NewGeneration();
            h.end = kHeaderBytes;
            file.truncate(static_cast<off_t>(kHeaderBytes));
        }
        // When the record goes on in place, the entry is written before the header that covers it:
        // until the header is replaced, its end leaves the new entry out and readers do not look
        // at it.
        file.writeAt(entry.data(), entry.size(), static_cast<off_t>(h.end));
        h.end += entry.size();
        ++h.sequence;
        const std::string header = EncodeHeader(h.generation, h.sequence, h.end);
        file.writeAt(header.data(), header.size(), 0);
        // A writer that knew everything before its own entry counts it as seen, so catchUp will
        // not report it back. One that was behind in a longer record keeps its old place and can
        // still learn of the others' commits.
        if (caughtUp || h.sequence == 1) {
            m_known = true;
            m_seen = h;
        }
    } catch (const StoreError&) {
        // The record is a hint: without it, readers compare their files and re-read them.
    }
}

} // namespace brendok
