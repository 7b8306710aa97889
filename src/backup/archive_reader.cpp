#include "backup/archive_reader.h"

#include "backup/archive_format.h"
#include "engine/file_handle.h"
#include "engine/store_error.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <zlib.h>

namespace brendok {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = std::size_t{256} << 10;

// The archive read forward through a buffer; inflate takes its input from the buffer directly
// and leaves what follows a stream's end there for the next member.
class ArchiveInput {
public:
    explicit ArchiveInput(const fs::path& archive)
        : m_file(archive, O_RDONLY), m_size(static_cast<std::uint64_t>(m_file.status().st_size)),
          m_buffer(kChunk) {}

    std::uint64_t size() const { return m_size; }
    std::uint64_t consumed() const { return m_offset - available(); }
    std::uint64_t remaining() const { return m_size - consumed(); }

    bool read(void* out, std::size_t n) {
        auto* to = static_cast<unsigned char*>(out);
        while (n > 0) {
            if (available() == 0 && !fill())
                return false;
            const std::size_t take = std::min(n, available());
            std::copy_n(m_buffer.data() + m_pos, take, to);
            m_pos += take;
            to += take;
            n -= take;
        }
        return true;
    }
    std::optional<std::int32_t> readInt() {
        unsigned char bytes[4];
        if (!read(bytes, sizeof bytes))
            return std::nullopt;
        return FromLittleEndian32(bytes);
    }

    // For inflate: what is buffered, refilled when empty.
    std::size_t available() const { return m_end - m_pos; }
    unsigned char* data() { return m_buffer.data() + m_pos; }
    void skip(std::size_t n) { m_pos += n; }
    bool fill() {
        if (available() > 0)
            return true;
        m_pos = 0;
        m_end = m_file.readAt(m_buffer.data(), m_buffer.size(), static_cast<off_t>(m_offset));
        m_offset += m_end;
        return m_end > 0;
    }

private:
    FileHandle m_file;
    std::uint64_t m_size;
    std::vector<unsigned char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::uint64_t m_offset = 0; // of the file, up to the end of the buffer
};

enum class Inflated {
    Whole,    // exactly the stated size
    Damaged,  // the stream ended, but short, or its check failed: the next member can be read
    Lost,     // the stream's end was not found: nothing after it can be read
    TooLarge, // more data than stated
};

class Inflater {
public:
    Inflater() {
        if (inflateInit(&m_z) != Z_OK)
            throw ArchiveError("zlib: inflateInit failed");
    }
    ~Inflater() { inflateEnd(&m_z); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates one stream from `in`, handing at most `size` bytes to `sink` (when set) and
    // telling `progress` how far into the archive it is as it goes.
    Inflated run(ArchiveInput& in, std::uint64_t size, FileHandle* sink,
                 const ByteProgress& progress) {
        inflateReset(&m_z);
        std::uint64_t written = 0;
        for (;;) {
            if (!in.fill())
                return Inflated::Lost; // the archive ends inside the stream
            m_z.next_in = in.data();
            m_z.avail_in = static_cast<uInt>(in.available());
            m_z.next_out = m_out.data();
            m_z.avail_out = static_cast<uInt>(m_out.size());
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            in.skip(in.available() - m_z.avail_in);
            if (progress && in.available() == 0)
                progress(in.consumed(), in.size());
            const std::size_t produced = m_out.size() - m_z.avail_out;
            if (written + produced > size)
                return Inflated::TooLarge;
            if (sink != nullptr && produced > 0)
                sink->writeAt(m_out.data(), produced, static_cast<off_t>(written));
            written += produced;
            if (rc == Z_STREAM_END)
                return written == size ? Inflated::Whole : Inflated::Damaged;
            if (rc == Z_DATA_ERROR && m_z.msg != nullptr &&
                std::string_view(m_z.msg) == "incorrect data check")
                return Inflated::Damaged; // the trailer was read: the stream ended there
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                return Inflated::Lost;
        }
    }

private:
    z_stream m_z{};
    std::vector<unsigned char> m_out = std::vector<unsigned char>(kChunk);
};

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// A file for one member: a link or anything else already at that name is replaced, never
// followed.
FileHandle CreateMemberFile(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec)))
        fs::remove(path, ec);
    return FileHandle(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
}

class ArchiveReading {
public:
    ArchiveReading(const fs::path& archive, const fs::path* folder, const ByteProgress& progress)
        : m_in(archive), m_folder(folder), m_progress(progress) {}

    ArchiveReport run() {
        try {
            return members();
        } catch (const StoreError& e) {
            return fail(e.what());
        }
    }

private:
    ArchiveReport members() {
        const auto count = m_in.readInt();
        if (!count || *count < 0)
            return fail("Salvarea este goala sau deteriorata (numarul de fisiere lipseste).");
        for (std::int32_t i = 0; i < *count; ++i) {
            if (!member())
                return m_report;
            if (m_progress)
                m_progress(m_in.consumed(), m_in.size());
        }
        m_report.complete = m_report.problem.empty();
        return m_report;
    }

    ArchiveReport fail(const std::string& problem) {
        note(problem);
        m_report.complete = false;
        return m_report;
    }
    void note(const std::string& problem) {
        if (m_report.problem.empty())
            m_report.problem = problem;
    }

    // Reads one member; false when reading cannot go on.
    bool member() {
        const auto length = m_in.readInt();
        if (!length || *length < 0 || static_cast<std::uint64_t>(*length) > m_in.remaining()) {
            fail("Salvarea se termina inainte de fisierul " +
                 std::to_string(m_report.members.size() + 1) + ".");
            return false;
        }
        std::string stored(static_cast<std::size_t>(*length), '\0');
        m_in.read(stored.data(), stored.size());
        const auto size = m_in.readInt();
        if (!size || *size < 0) {
            fail("Salvarea se termina inainte de datele fisierului " +
                 Quoted(PrintableName(stored)) + ".");
            return false;
        }
        const MemberName name = CheckMemberName(stored, m_names);
        ArchiveMemberReport& report = m_report.members.emplace_back();
        report.name = name.name;
        report.nameProblem = name.problem;
        report.size = *size;
        if (name.problem.empty())
            m_names.take(name.name);
        return data(report);
    }

    // Inflates a member, and writes it when extracting and its name may be used. A name the
    // rule refuses makes the archive incomplete for checking and extracting alike.
    bool data(ArchiveMemberReport& report) {
        const bool usable = report.nameProblem.empty();
        if (!usable)
            note(report.nameProblem);
        const bool writing = m_folder != nullptr && usable;
        if (writing && !roomFor(report))
            return false;
        const fs::path path = writing ? *m_folder / report.name : fs::path{};
        std::optional<FileHandle> file;
        if (writing)
            file.emplace(CreateMemberFile(path));
        Inflated result = Inflated::Lost;
        try {
            result = m_inflater.run(m_in, static_cast<std::uint64_t>(report.size),
                                    file ? &*file : nullptr, m_progress);
        } catch (const StoreError&) {
            file.reset();
            std::error_code ec;
            fs::remove(path, ec);
            throw;
        }
        report.whole = result == Inflated::Whole && usable;
        if (file) {
            file.reset();
            std::error_code ec;
            if (result != Inflated::Whole)
                fs::remove(path, ec);
        }
        return after(report, result);
    }

    bool roomFor(const ArchiveMemberReport& report) {
        std::error_code ec;
        const fs::space_info space = fs::space(*m_folder, ec);
        if (ec || space.available >= static_cast<std::uintmax_t>(report.size))
            return true;
        fail("Nu este loc pe disc pentru " + Quoted(report.name) + " (" +
             std::to_string(report.size) + " octeti).");
        return false;
    }

    bool after(const ArchiveMemberReport& report, Inflated result) {
        switch (result) {
        case Inflated::Whole:
            return true;
        case Inflated::Damaged:
            note("Fisierul " + Quoted(report.name) + " din salvare este deteriorat.");
            return true;
        case Inflated::TooLarge:
            fail("Fisierul " + Quoted(report.name) + " din salvare este mai mare decat arata " +
                 "salvarea; citirea s-a oprit.");
            return false;
        case Inflated::Lost:
            break;
        }
        fail("Fisierul " + Quoted(report.name) + " din salvare este deteriorat; citirea s-a " +
             "oprit.");
        return false;
    }

    ArchiveInput m_in;
    const fs::path* m_folder;
    const ByteProgress& m_progress;
    Inflater m_inflater;
    ArchiveReport m_report;
    TakenNames m_names; // of the members written (or, checking, that would be)
};

// Files that cannot be opened, created or written end the reading with what the system said.
ArchiveReport Read(const fs::path& archive, const fs::path* folder, const ByteProgress& progress) {
    std::optional<ArchiveReading> reading;
    try {
        reading.emplace(archive, folder, progress);
    } catch (const StoreError& e) {
        return {false, {}, std::string("Salvarea nu poate fi citita: ") + e.what()};
    }
    return reading->run();
}

} // namespace

ArchiveReport ExtractArchive(const fs::path& archive, const fs::path& folder,
                             const ByteProgress& progress) {
    return Read(archive, &folder, progress);
}

ArchiveReport VerifyArchive(const fs::path& archive, const ByteProgress& progress) {
    return Read(archive, nullptr, progress);
}

} // namespace brendok
