// The dBASE file layout read straight from the bytes: a 32-byte header (record count at bytes
// 4-7, header length at 8-9, record length at 10-11, little-endian), 32-byte field descriptors
// (length at byte 16) ended by 0x0D, then the records, each led by its deletion flag.
#include "support/dbf_check.h"

#include "support/temp_folder.h"

#include <algorithm>
#include <cctype>

namespace brendok::test {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndMark = 0x1A;
// Visual FoxPro keeps a 263-byte link to its database container after the descriptors.
constexpr std::size_t kFoxProLinkSize = 263;

// Builds the number from its highest byte down, so the lowest byte in the file ends up lowest in
// the value: the bytes E8 03 at width 2 give 0x03, then 0x03E8, which is 1000. The cast to
// unsigned char keeps a byte above 0x7F from being sign-extended over the rest. There is no bounds
// check here, so callers make sure beforehand that the bytes exist.
std::uint32_t Little(const std::string& bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Layout {
    std::uint32_t count = 0;
    std::size_t headerLength = 0;
    std::size_t recordLength = 0;
};

// Reads up to byte 11, so both callers first turn away anything shorter than the 32-byte header.
Layout LayoutOf(const std::string& bytes) {
    return {Little(bytes, 4, 4), Little(bytes, 8, 2), Little(bytes, 10, 2)};
}

bool IsDbf(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".dbf";
}

std::vector<std::filesystem::path> DbfFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && IsDbf(entry.path()))
            files.push_back(entry.path());
    // The directory iterator promises no order; sorting keeps the list of faults the same from run
    // to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Checks the descriptors against the header's lengths; adds the faults to `problems`.
void CheckDescriptors(const std::string& bytes, const Layout& layout,
                      std::vector<std::string>& problems) {
    std::size_t at = kHeaderSize;
    std::size_t widths = 1; // the deletion flag
    // The terminator is looked for only where a descriptor would start, so a 0x0D inside a
    // descriptor does not end the list.
    while (at < bytes.size() && bytes[at] != kTerminator) {
        if (at + kDescriptorSize > bytes.size()) {
            problems.push_back("a field descriptor runs past the end of the file");
            return;
        }
        // Taken as unsigned, so a field of 254 bytes adds 254 and not -2.
        widths += static_cast<unsigned char>(bytes[at + 16]);
        at += kDescriptorSize;
    }
    if (at >= bytes.size()) {
        problems.push_back("no 0x0D after the field descriptors");
        return;
    }
    // The header includes its terminator. With two fields the 0x0D sits at 32 + 2 * 32 = 96, so
    // the expected length is 97, or 97 + 263 = 360 with the FoxPro link.
    const std::size_t expected = at + 1;
    if (layout.headerLength != expected && layout.headerLength != expected + kFoxProLinkSize)
        problems.push_back("header length " + std::to_string(layout.headerLength) +
                           ", the descriptors end at " + std::to_string(expected));
    if (layout.recordLength != widths)
        problems.push_back("record length " + std::to_string(layout.recordLength) +
                           ", the fields add up to " + std::to_string(widths));
}

// Checks what lies after the header: the counted records, their flags and what follows.
void CheckRecords(const std::string& bytes, const Layout& layout,
                  std::vector<std::string>& problems) {
    // The count is widened before multiplying so that the product is worked out in std::size_t. A
    // header of 97 bytes and 3 records of 21 put the end of the data at 97 + 63 = 160.
    const std::size_t dataEnd =
        layout.headerLength + std::size_t{layout.count} * layout.recordLength;
    if (dataEnd > bytes.size()) {
        problems.push_back("the header counts " + std::to_string(layout.count) +
                           " records, the file ends " + std::to_string(dataEnd - bytes.size()) +
                           " bytes short of them");
        return;
    }
    for (std::uint32_t r = 0; r < layout.count; ++r) {
        const char flag = bytes[layout.headerLength + std::size_t{r} * layout.recordLength];
        if (flag != ' ' && flag != '*') {
            problems.push_back("record " + std::to_string(r) + " has deletion flag " +
                               std::to_string(static_cast<unsigned char>(flag)));
            // Only the first bad flag is reported; records read from a wrong offset would
            // otherwise repeat the fault down the whole table.
            break;
        }
    }
    // The size is compared first: when the file ends exactly at the last record there is no byte
    // at dataEnd to look at.
    if (dataEnd == bytes.size() || bytes[dataEnd] == kEndMark)
        return;
    // The division relies on DbfProblems having ruled out a record length of zero. With records of
    // 21 bytes, 45 bytes left over make 2 uncounted records, while 5 make none and the first stray
    // byte is reported instead.
    const std::size_t beyond = (bytes.size() - dataEnd) / layout.recordLength;
    if (beyond > 0)
        problems.push_back(std::to_string(beyond) + " whole records lie beyond the " +
                           std::to_string(layout.count) + " the header counts");
    else
        problems.push_back("byte " + std::to_string(static_cast<unsigned char>(bytes[dataEnd])) +
                           " instead of 0x1A after the last record");
}

} // namespace

// The smallest file let through has room for the header and one byte more, the terminator of an
// empty descriptor list.
std::vector<std::string> DbfProblems(const std::filesystem::path& file) {
    const std::string bytes = ReadFile(file);
    std::vector<std::string> problems;
    if (bytes.size() < kHeaderSize + 1) {
        problems.push_back("shorter than a header");
    } else {
        const Layout layout = LayoutOf(bytes);
        CheckDescriptors(bytes, layout, problems);
        // The record checks compute their offsets from the header's lengths, so they run only once
        // the descriptors have confirmed those lengths; otherwise one wrong length would bring a
        // string of follow-on faults.
        if (problems.empty() && layout.recordLength > 0)
            CheckRecords(bytes, layout, problems);
    }
    for (std::string& p : problems)
        p = file.filename().string() + ": " + p;
    return problems;
}

std::vector<std::string> FolderDbfProblems(const std::filesystem::path& folder) {
    std::vector<std::string> all;
    for (const auto& file : DbfFiles(folder)) {
        auto problems = DbfProblems(file);
        all.insert(all.end(), problems.begin(), problems.end());
    }
    return all;
}

// Goes by the header's lengths alone and does not look at the descriptors. An exception from
// ReadFile becomes the problem text here, whereas DbfProblems lets it through to its caller.
DbfRecords ReadDbfRecords(const std::filesystem::path& file) {
    DbfRecords records;
    std::string bytes;
    try {
        bytes = ReadFile(file);
    } catch (const std::exception& e) {
        records.problem = e.what();
        return records;
    }
    if (bytes.size() < kHeaderSize) {
        records.problem = "shorter than a header";
        return records;
    }
    const Layout layout = LayoutOf(bytes);
    // Set before the size check, so a table cut short still tells its count, with bytes left
    // empty.
    records.count = layout.count;
    const std::size_t want = std::size_t{layout.count} * layout.recordLength;
    if (layout.headerLength + want > bytes.size()) {
        records.problem = "the counted records run past the end of the file";
        return records;
    }
    records.bytes = bytes.substr(layout.headerLength, want);
    return records;
}

} // namespace brendok::test
