// The rollback journal of a data folder: before a transaction changes the table files, the
// bytes it will overwrite (and each file's length) are written to one journal file and flushed
// to disk. Removing the journal is the commit point. A journal that is still there when the
// folder is next used belongs to a writer that died (or could not undo its writes): putting its
// bytes back leaves every table as it was before that transaction.
//
// Each entry carries its own checksum. Tables are only written once the whole journal is on
// disk, so a journal cut short by a crash belongs to a transaction that had not touched the
// tables yet; its complete entries hold the tables' current bytes and replaying them is harmless.
#pragma once

#include "engine/file_handle.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

inline constexpr const char* kJournalFile = "Brendok.jrn";

class JournalWriter {
public:
    // Creates (or empties) the journal file.
    explicit JournalWriter(std::filesystem::path journal);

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

// Puts back the bytes kept in `journal` (a file of `folder`), flushes the tables, and removes
// the journal. Returns the names of the files it restored; nothing when there is no journal.
std::vector<std::string> RollBackJournal(const std::filesystem::path& folder,
                                         const std::filesystem::path& journal);

} // namespace brendok
