// The stamp and the holder record of the data folder's lock file.
#include "engine/lock_file_record.h"

#include "engine/binary_io.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <pwd.h>
#include <random>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace brendok {

namespace {

// Layout past the lock bytes (0..2):
//   8..15   "BRDKLCK1"
//   16..47  the folder's identity, 32 hexadecimal digits
//   48..55  commits, little-endian
//   56..63  checksum of 8..55
//   64..319 the holder: "pid\tmachine\tuser\tprogram\tsince\n", padded with NULs
constexpr std::string_view kMagic = "BRDKLCK1";
constexpr off_t kStampAt = 8;
// Magic 8, identity 32, commits 8 and checksum 8 bytes make 56, so the stamp ends at 64, exactly
// where the holder record begins. A longer stamp would run into that record.
constexpr std::size_t kStampBytes = 56;
constexpr off_t kHolderAt = 64;
constexpr std::size_t kHolderBytes = 256;

// Lower-case digits only, the form NewFolderId makes; an identity with "A" to "F" is refused.
bool IsHexId(std::string_view id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Keeps empty fields, so n tabs give n + 1 parts: "7\t\tana" gives "7", "" and "ana".
// ReadLockHolder relies on this when it counts fields.
std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the count is far too large, and substr cuts it to the rest of the
        // line.
        parts.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return parts;
        start = tab + 1;
    }
}

// Tabs and line breaks would break the record's fields.
std::string FieldText(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\0')
            c = ' ';
    // Three names of at most 60 bytes, two numbers of at most 20, four tabs and the line break
    // come to 225 bytes, so the record's closing '\n' fits in kHolderBytes.
    return text.substr(0, 60);
}

std::string UserName() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // The entry's strings lie in `buffer`, so the name is copied into the returned string before
    // the buffer goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return "uid " + std::to_string(::geteuid());
}

std::string MachineName() {
    // The last byte is never handed to gethostname and stays NUL, which ends even a name that was
    // cut short.
    std::array<char, HOST_NAME_MAX + 1> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0)
        return "?";
    return name.data();
}

} // namespace

std::string FolderStamp::text() const {
    return id + "/" + std::to_string(commits);
}

std::string NewFolderId() {
    std::random_device random;
    static const char* const kDigits = "0123456789abcdef";
    std::string id;
    // Eight words of four digits give the 32 that IsHexId asks for. Each word gives its low 16
    // bits, lowest digit first: 0x12AB adds "ba21".
    for (int i = 0; i < 8; ++i) {
        const unsigned word = random();
        for (int k = 0; k < 4; ++k)
            id.push_back(kDigits[(word >> (4 * k)) & 0xF]);
    }
    return id;
}

std::optional<FolderStamp> ReadFolderStamp(const FileHandle& lockFile) {
    std::string bytes(kStampBytes, '\0');
    if (lockFile.readAt(bytes.data(), bytes.size(), kStampAt) != bytes.size())
        return std::nullopt;
    ByteReader in(bytes);
    std::string magic;
    FolderStamp stamp;
    std::uint64_t sum = 0;
    // The fields are taken in their order on disk, and the sum is compared over the first 48
    // bytes, all that precede it. A stamp written only in part thus reads as none.
    if (!in.text(kMagic.size(), magic) || magic != kMagic || !in.text(32, stamp.id) ||
        !in.u64(stamp.commits) || !in.u64(sum) ||
        sum != Checksum(std::string_view(bytes).substr(0, kStampBytes - 8)) || !IsHexId(stamp.id))
        return std::nullopt;
    return stamp;
}

void WriteFolderStamp(const FileHandle& lockFile, const FolderStamp& stamp, bool flush) {
    std::string bytes(kMagic);
    // Appended as it is: the identity must have 32 digits, or the commits and the checksum land at
    // other offsets and ReadFolderStamp refuses the stamp.
    bytes += stamp.id;
    PutU64(bytes, stamp.commits);
    // The checksum is worked out before PutU64 appends it, so it covers the 48 bytes gathered so
    // far and not itself.
    PutU64(bytes, Checksum(bytes));
    lockFile.writeAt(bytes.data(), bytes.size(), kStampAt);
    if (flush)
        lockFile.syncData();
}

std::string LockHolder::describe() const {
    // The "?" stays when the time cannot be converted.
    char when[32] = "?";
    const std::time_t t = static_cast<std::time_t>(since);
    std::tm local{};
    if (::localtime_r(&t, &local))
        std::strftime(when, sizeof when, "%d.%m.%Y %H:%M:%S", &local);
    return machine + " - " + user + " (" + program + ", procesul " + std::to_string(pid) +
           "), din " + when;
}

LockHolder ThisProcessAsHolder() {
    // Every transaction records its writer: the names (a user database lookup) are read once.
    static const LockHolder self = [] {
        LockHolder names;
        names.machine = MachineName();
        names.user = UserName();
        names.program = program_invocation_short_name;
        return names;
    }();
    LockHolder holder = self;
    // Set on every call, outside the cached names: a forked child has another pid than its parent,
    // and the time is that of this call.
    holder.pid = ::getpid();
    holder.since = static_cast<std::int64_t>(std::time(nullptr));
    return holder;
}

std::optional<LockHolder> ReadLockHolder(const FileHandle& lockFile) {
    std::string bytes(kHolderBytes, '\0');
    // Cut to what was really read. A lock file that ends before the record leaves an empty string,
    // which has no '\n' and so gives no holder.
    bytes.resize(lockFile.readAt(bytes.data(), bytes.size(), kHolderAt));
    const std::size_t end = bytes.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    const std::vector<std::string> fields = SplitTabs(std::string_view(bytes).substr(0, end));
    if (fields.size() != 5)
        return std::nullopt;
    LockHolder holder;
    // stoll throws for text that does not start with a number and for one out of range; either way
    // the record counts as missing.
    try {
        holder.pid = std::stoll(fields[0]);
        holder.since = std::stoll(fields[4]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    holder.machine = fields[1];
    holder.user = fields[2];
    holder.program = fields[3];
    return holder;
}

void WriteLockHolder(const FileHandle& lockFile, const LockHolder& holder) {
    std::string line = std::to_string(holder.pid) + '\t' + FieldText(holder.machine) + '\t' +
                       FieldText(holder.user) + '\t' + FieldText(holder.program) + '\t' +
                       std::to_string(holder.since) + '\n';
    // Always the full 256 bytes, so that a short record also wipes the tail of a longer one
    // written before it.
    line.resize(kHolderBytes, '\0');
    // Only informs: a record that cannot be written must not keep anyone from working.
    [[maybe_unused]] const ssize_t written =
        ::pwrite(lockFile.fd(), line.data(), line.size(), kHolderAt);
}

} // namespace brendok
