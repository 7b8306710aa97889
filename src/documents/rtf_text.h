// The pieces of RTF text the letter filler works with: lines of a template, values made safe to
// stand in a document's text, and placeholders found without regard to letter case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

// The file's bytes. Throws StoreError naming the file when it cannot be read.
std::string ReadRtfBytes(const std::filesystem::path& file);

// The file's lines without their ends (CR LF, LF or a lone CR). Throws StoreError naming the
// file when it cannot be read.
std::vector<std::string> ReadRtfLines(const std::filesystem::path& file);

// Appends `bytes` to the file (creating it when `truncate`). Throws StoreError naming the file.
void WriteRtfBytes(const std::filesystem::path& file, std::string_view bytes, bool truncate);

// A UTF-8 value as document text in code page 1250. Braces become parentheses, as the letters
// always printed them; a backslash is written as the RTF escape for a backslash, so no value
// can begin a control word; the capital S and T with cedilla, which some readers take for
// other letters when written as bare bytes, are written as hex escapes; line breaks and other
// control characters become blanks, as they would be in a printed line.
std::string RtfValueText(std::string_view utf8);

// Where `needle` (ASCII) occurs in `text` at or after `from`, letters compared without regard
// to case; npos when it does not.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from);

} // namespace brendok
