// The request and answer files of the remote backup: the same layout both ways.
//
//   command lines, each ended by CR LF
//   "#ATTACH <name> : <size>" per attached file, in order
//   "/END"
//   the attached files' bytes, one after the other, nothing between them
//
// The text is UTF-8. Both ends read what the other wrote without trusting it: a head that never
// ends, sizes that do not fit the file, or names with folder parts are caught here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brendok::remote {

inline constexpr const char* kAttachTag = "#ATTACH";
inline constexpr const char* kEndLine = "/END";
// The longest head line read; a longer one is cut (a command's value is at most 1000 characters).
inline constexpr std::size_t kMaxHeadLine = 4096;
// A head that has not reached "/END" within this many bytes or lines is not a head: only so much
// of a file is ever read into memory, whoever sent it.
inline constexpr std::int64_t kMaxHeadBytes = 8192;
inline constexpr std::size_t kMaxHeadLines = 64;

struct Attachment {
    std::string name;
    std::int64_t size = 0;
};

// Writes the command lines, an "#ATTACH" line for each of `attachments` that exists (its bare
// name and size), "/END", then the attachments' bytes. False when the file cannot be written
// whole (it is then removed).
bool WriteRequestFile(const std::filesystem::path& file, const std::vector<std::string>& commands,
                      const std::vector<std::filesystem::path>& attachments);

struct CommandLine {
    std::string command; // the text before the first blank, trimmed and in capitals
    std::string value;   // the rest, trimmed, at most 1000 characters
};

// Splits a head line at its first blank.
CommandLine SplitCommandLine(const std::string& line);

// The name (text before the first ":") and size (the number after it) of an "#ATTACH" value;
// nothing when the size is not a whole number of bytes.
std::optional<Attachment> ParseAttachValue(const std::string& value);

// The bare file name of an attachment: any folder or drive part dropped. Empty when nothing
// usable remains ("", ".", "..", or control characters).
std::string BareAttachmentName(const std::string& name);

struct FileHead {
    std::vector<std::string> lines; // the lines before "/END", as written
    bool ended = false;             // "/END" was found
    std::int64_t bodyStart = 0;     // the offset just after the "/END" line
    std::int64_t fileSize = 0;
};

// Reads the head of a request or answer file. Nothing when the file cannot be read.
std::optional<FileHead> ReadFileHead(const std::filesystem::path& file);

// Copies `attachments`, which are the last bytes of `file` in this order, into files of their
// bare names in `folder`, overwriting. False (and nothing written) when their sizes add up to
// more than the file's body after the head, or a name is not usable; the files already copied
// stay when a write fails midway.
bool ExtractAttachments(const std::filesystem::path& file, const FileHead& head,
                        const std::vector<Attachment>& attachments,
                        const std::filesystem::path& folder);

} // namespace brendok::remote
