// Writing and replaying the rollback journal.
#include "engine/rollback_journal.h"

#include "engine/binary_io.h"
#include "engine/store_error.h"

#include <fcntl.h>
#include <map>

namespace brendok {

namespace {

constexpr std::string_view kMagic = "BRDKJRN1";
constexpr std::size_t kBufferBytes = 1 << 20;
constexpr char kBytesEntry = 'B';
constexpr char kLengthEntry = 'L';

// A journal names files of its own folder only: anything else is not ours to touch.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

struct Entry {
    char kind;
    std::string fileName;
    std::uint64_t offset;
    std::string_view bytes;
};

// The entries of a journal up to the first one that is incomplete or damaged.
std::vector<Entry> ReadEntries(const std::string& data) {
    std::vector<Entry> entries;
    if (data.compare(0, kMagic.size(), kMagic) != 0)
        return entries;
    ByteReader in(data, kMagic.size());
    for (;;) {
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
        if (!in.u64(stored) || stored != sum || !IsPlainFileName(e.fileName) ||
            (e.kind != kBytesEntry && e.kind != kLengthEntry))
            break;
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace

JournalWriter::JournalWriter(std::filesystem::path journal)
    : m_path(std::move(journal)), m_file(m_path, O_RDWR | O_CREAT | O_TRUNC, 0666) {
    m_buffer.append(kMagic);
}

void JournalWriter::keepBytes(const std::string& fileName, std::uint64_t offset,
                              std::string_view bytes) {
    entry(kBytesEntry, fileName, offset, bytes);
}

void JournalWriter::keepLength(const std::string& fileName, std::uint64_t length) {
    entry(kLengthEntry, fileName, length, {});
}

void JournalWriter::entry(char kind, const std::string& fileName, std::uint64_t offset,
                          std::string_view bytes) {
    const std::size_t start = m_buffer.size();
    PutU8(m_buffer, static_cast<std::uint8_t>(kind));
    PutU16(m_buffer, static_cast<std::uint16_t>(fileName.size()));
    m_buffer += fileName;
    PutU64(m_buffer, offset);
    PutU32(m_buffer, static_cast<std::uint32_t>(bytes.size()));
    m_buffer += bytes;
    PutU64(m_buffer, Checksum(std::string_view(m_buffer).substr(start)));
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
    SyncFolder(m_path.parent_path());
}

std::vector<std::string> RollBackJournal(const std::filesystem::path& folder,
                                         const std::filesystem::path& journal) {
    std::error_code ec;
    if (!std::filesystem::exists(journal, ec))
        return {};
    std::string data;
    {
        FileHandle in(journal, O_RDONLY);
        data.resize(static_cast<std::size_t>(in.status().st_size));
        data.resize(in.readAt(data.data(), data.size(), 0));
    }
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
    for (auto& [name, file] : files) {
        if (auto length = lengths.find(name); length != lengths.end())
            file.truncate(static_cast<off_t>(length->second));
        file.syncData();
        restored.push_back(name);
    }
    RemoveFile(journal);
    SyncFolder(folder);
    return restored;
}

} // namespace brendok
