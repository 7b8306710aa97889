/*
 * Builds request files and takes answer files apart. WriteRequestFile puts head and attachments
 * into one file. The reading side is a chain the caller drives: ReadFileHead yields the head lines
 * and the body's offset, SplitCommandLine parts a line, ParseAttachValue turns the value of an
 * attach line into name and size, and ExtractAttachments copies the bodies out. The sizes are
 * checked against the file's own size before an attachment is written.
 */
#include "remote/request_file.h"

#include "text/ascii_case.h"
#include "text/trim.h"
#include "text/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

namespace brendok::remote {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kMaxValueCharacters = 1000;
constexpr std::size_t kCopyBlock = 1 << 16;

// Copies exactly `count` bytes or fails; a source that ends early is an error, and a count of 0
// succeeds. 150000 bytes go as 65536, 65536 and 18928.
bool CopyBytes(std::istream& in, std::ostream& out, std::int64_t count) {
    std::vector<char> block(kCopyBlock);
    while (count > 0) {
        const auto want = static_cast<std::streamsize>(std::min<std::int64_t>(count, kCopyBlock));
        in.read(block.data(), want);
        if (in.gcount() != want)
            return false;
        out.write(block.data(), want);
        if (!out)
            return false;
        count -= want;
    }
    return true;
}

} // namespace

bool WriteRequestFile(const fs::path& file, const std::vector<std::string>& commands,
                      const std::vector<fs::path>& attachments) {
    std::vector<fs::path> present;
    std::string head;
    for (const std::string& command : commands)
        head += command + "\r\n";
    for (const fs::path& attachment : attachments) {
        std::error_code error;
        const auto size = fs::file_size(attachment, error);
        // An attachment whose size cannot be read is left out of head and body alike, so no line
        // is announced without its bytes.
        if (error)
            continue;
        present.push_back(attachment);
        head += std::string(kAttachTag) + " " + attachment.filename().string() + " : " +
                std::to_string(size) + "\r\n";
    }
    head += std::string(kEndLine) + "\r\n";

    bool whole = false;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        whole = static_cast<bool>(out);
        for (const fs::path& attachment : present) {
            if (!whole)
                break;
            std::ifstream in(attachment, std::ios::binary);
            std::error_code error;
            const auto size = fs::file_size(attachment, error);
            whole = in && !error && CopyBytes(in, out, static_cast<std::int64_t>(size));
        }
        // Errors held back by buffering show up at the flush, and the block closes the stream
        // before a failed file is removed.
        out.flush();
        whole = whole && static_cast<bool>(out);
    }
    if (!whole) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
    return whole;
}

// Example: " /get_file  a b.zip" gives command "/GET_FILE" and value "a b.zip"; later blanks
// belong to the value. Without a blank, substr(0, npos) takes the whole line and the value stays
// empty.
CommandLine SplitCommandLine(const std::string& line) {
    const std::string trimmed(TrimBlanksAndLineEnds(line));
    const auto blank = trimmed.find(' ');
    CommandLine split;
    split.command = UpperAscii(TrimBlanksAndLineEnds(std::string_view(trimmed).substr(0, blank)));
    if (blank != std::string::npos) {
        const std::string value(TrimBlanksAndLineEnds(std::string_view(trimmed).substr(blank + 1)));
        split.value = std::string(FirstCharacters(value, kMaxValueCharacters));
    }
    return split;
}

std::optional<Attachment> ParseAttachValue(const std::string& value) {
    const auto colon = value.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string sizeText(TrimBlanksAndLineEnds(std::string_view(value).substr(colon + 1)));
    Attachment attachment{
        std::string(TrimBlanksAndLineEnds(std::string_view(value).substr(0, colon))), 0};
    const char* end = sizeText.data() + sizeText.size();
    const auto [stop, error] = std::from_chars(sizeText.data(), end, attachment.size);
    // "12 kB" fails because parsing stops before the end, "-5" by its sign, and a number beyond 64
    // bits by the error code.
    if (sizeText.empty() || error != std::errc() || stop != end || attachment.size < 0)
        return std::nullopt;
    return attachment;
}

std::string BareAttachmentName(const std::string& name) {
    // Both slashes and the colon cut on every system, as the name may come from another one:
    // "C:\temp\a.txt" gives "a.txt", and "dir/" gives nothing.
    const auto cut = name.find_last_of("/\\:");
    std::string bare(TrimBlanksAndLineEnds(cut == std::string::npos ? name : name.substr(cut + 1)));
    const bool control = std::any_of(bare.begin(), bare.end(), [](char c) {
        // Without the cast, UTF-8 bytes from 0x80 up could be negative chars and pass for control
        // characters.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (bare.empty() || bare == "." || bare == ".." || control)
        return {};
    return bare;
}

std::optional<FileHead> ReadFileHead(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (!in || error)
        return std::nullopt;
    FileHead head;
    head.fileSize = static_cast<std::int64_t>(size);
    // Only the head's room is read, whatever the sender made of the file: one endless line
    // costs no more memory than a proper head.
    std::string text(static_cast<std::size_t>(std::min(head.fileSize, kMaxHeadBytes)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const bool wholeFile = static_cast<std::int64_t>(text.size()) == head.fileSize;
    std::size_t offset = 0;
    // "/END" must be the 64th line at the latest: after 64 stored lines the loop stops with ended
    // still false.
    while (offset < text.size() && head.lines.size() < kMaxHeadLines) {
        const std::size_t newline = text.find('\n', offset);
        if (newline == std::string::npos && !wholeFile)
            break; // the line goes on past the head's room
        const std::size_t end = newline == std::string::npos ? text.size() : newline;
        std::string line = text.substr(offset, end - offset);
        offset = newline == std::string::npos ? end : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (UpperAscii(TrimBlanksAndLineEnds(line)) == kEndLine) {
            head.ended = true;
            // For "A\r\n/END\r\nxyz" the offset is 9, the position of "x".
            head.bodyStart = static_cast<std::int64_t>(offset);
            break;
        }
        if (line.size() > kMaxHeadLine)
            line.resize(kMaxHeadLine);
        head.lines.push_back(std::move(line));
    }
    // A head without "/END" is returned too, with bodyStart 0, so the caller must look at ended
    // first.
    return head;
}

bool ExtractAttachments(const fs::path& file, const FileHead& head,
                        const std::vector<Attachment>& attachments, const fs::path& folder) {
    std::int64_t total = 0;
    for (const Attachment& attachment : attachments) {
        if (attachment.size < 0 || BareAttachmentName(attachment.name).empty())
            return false;
        // Compared by subtraction, so a huge size cannot overflow the sum. With a 12-byte file and
        // bodyStart 9, sizes 2 and 1 fit; 2 and 2 fail, as only 1 byte is left.
        if (attachment.size > head.fileSize - head.bodyStart - total)
            return false;
        total += attachment.size;
    }
    std::ifstream in(file, std::ios::binary);
    // The bodies are counted back from the end of the file, so bytes between the head and the
    // first one are skipped.
    in.seekg(head.fileSize - total);
    if (!in)
        return false;
    for (const Attachment& attachment : attachments) {
        const fs::path target = folder / BareAttachmentName(attachment.name);
        std::error_code ignored;
        fs::remove(target, ignored); // a link of that name is replaced, not followed
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out || !CopyBytes(in, out, attachment.size))
            return false;
    }
    return true;
}

} // namespace brendok::remote
