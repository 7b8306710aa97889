// The change record of a data folder: a small file where every committing writer notes which
// records of which table it changed, under a sequence number that grows by one per commit. A
// workstation that holds a table in memory reads only the records named there instead of the
// whole file. It is a hint, never the truth: an entry is trusted only when the table's file,
// before and after, is exactly the one the entry names (its length and modification time);
// anything else, a missing or damaged record, or a gap in the sequence, means a full re-read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace brendok {

inline constexpr const char* kChangeRecordFile = "Brendok.chg";

// What identifies one state of a table file for every workstation (inode numbers are local).
struct FileState {
    std::int64_t size = -1;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const FileState&) const = default;
};

struct TableChange {
    std::string fileName; // in the data folder, as the directory lists it
    FileState before;
    FileState after;
    bool whole = false; // too many ranges, or the file was rebuilt: read it all again
    std::uint32_t recordCount = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges; // first record, count
};

// The changes of one table over a run of commits, merged.
struct PendingChange {
    bool whole = false;
    FileState before;
    FileState after;
    std::uint32_t recordCount = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
};

// Adds the later changes `next` to `into`.
void MergePending(PendingChange& into, const PendingChange& next);

class ChangeRecord {
public:
    static constexpr std::size_t kMaxRanges = 4096;

    explicit ChangeRecord(std::filesystem::path file) : m_path(std::move(file)) {}

    // Reads what was committed since this reader last looked. Tables whose changes cannot be
    // told (a gap, a damaged record) come back as whole; with `all` set, every table must be
    // read again. Call under the folder's commit lock (shared or exclusive).
    struct News {
        bool all = false; // the record cannot bridge the gap: re-read every table
        std::map<std::string, PendingChange> tables; // by lower-case file name
    };
    News catchUp();

    // Appends the changes of one commit; the caller holds the commit lock exclusively and has
    // caught up first. Failures are ignored: readers fall back to full re-reads.
    void append(const std::vector<TableChange>& changes);

    // Forgets where this reader was: the next catchUp() asks for every table to be re-read.
    void forget() { m_known = false; }

private:
    struct Header {
        std::uint64_t generation = 0;
        std::uint64_t sequence = 0;
        std::uint64_t end = 0;
    };
    bool readHeader(int fd, Header& h) const;

    std::filesystem::path m_path;
    bool m_known = false; // whether the fields below say where this reader is
    Header m_seen;
};

std::string LowerFileName(std::string name);

} // namespace brendok
