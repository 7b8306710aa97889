// The rollback journal of a data folder: before a transaction changes the table files, the
// bytes it will overwrite (and each file's length) are written to one journal file and flushed
// to disk. Removing the journal is the commit point. A journal that is still there when the
// folder is next used belongs to a writer that died (or could not undo its writes): putting its
// bytes back leaves every table as it was before that transaction.
//
// Each entry carries its own checksum. Tables are only written once the whole journal is on
// disk, so a journal cut short by a crash belongs to a transaction that had not touched the
// tables yet; its complete entries hold the tables' current bytes and replaying them is harmless.
//
// A journal belongs to its files: its header names the folder and the folder's stamp (the
// lock file's identity and commit count, lock_file_record.h) that its transaction took. Only a
// journal whose stamp is the folder's stamp now (or one count ahead, where a power cut lost the
// lock file's unflushed count) is replayed; one from another folder, or one
// kept from an earlier transaction and put back after later commits, is set aside.
#pragma once

#include "engine/file_handle.h"
#include "engine/lock_file_record.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

inline constexpr const char* kJournalFile = "Brendok.jrn";

class JournalWriter {
public:
    // Creates (or empties) the journal file of the transaction that took `stamp` in `folder`.
    JournalWriter(std::filesystem::path journal, const FolderStamp& stamp,
                  const std::string& folder);

    // `fileName` is a file of the journal's folder.
    void keepBytes(const std::string& fileName, std::uint64_t offset, std::string_view bytes);
    void keepLength(const std::string& fileName, std::uint64_t length);
    // Writes what is buffered and flushes the journal and its folder entry to disk.
    void seal();

private:
    void entry(char kind, const std::string& fileName, std::uint64_t offset,
               std::string_view bytes);
    void drain();

    std::filesystem::path m_path;
    FileHandle m_file;
    std::string m_buffer;
    std::uint64_t m_written = 0;
};

// What a journal's header says of it.
struct JournalHeader {
    int version = 0;    // 1: written by versions that wrote no header (no stamp, no folder)
    FolderStamp stamp;  // version 2
    std::string folder; // the folder as its writer named it
};

// The header of `journal`; nothing when the file holds no journal (empty, or cut short or
// damaged before its header was whole).
std::optional<JournalHeader> ReadJournalHeader(const std::filesystem::path& journal);

enum class JournalVerdict {
    Replay,   // the folder's own transaction, left unfinished: put its bytes back
    SetAside, // not written against these files: never replay it
    Discard,  // holds nothing to put back (empty, or cut short before its header)
};

// Whether `journal` is to be replayed on `folder`, whose lock file holds `stamp` now (nothing
// when it holds none yet). A journal of the older kind is replayed only where no stamp was
// ever written; one of a stampless folder only when it names this folder.
JournalVerdict JudgeJournal(const std::filesystem::path& journal,
                            const std::optional<FolderStamp>& stamp,
                            const std::filesystem::path& folder);

// Puts back the bytes kept in `journal` (a file of `folder`), flushes the tables, and removes
// the journal. Returns the names of the files it restored; nothing when there is no journal.
std::vector<std::string> RollBackJournal(const std::filesystem::path& folder,
                                         const std::filesystem::path& journal);

// Renames `journal` to the first free "<journal>.deoparte-<n>" beside it (never replayed, kept
// for whoever wants to look at it) and returns the new path.
std::filesystem::path SetJournalAside(const std::filesystem::path& journal);

} // namespace brendok
