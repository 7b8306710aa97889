// The RTF letter filler: a template written by a word processor, with bracketed placeholders
// such as "[Nume]" in its text, becomes a filled document. It works line by line and knows
// nothing of RTF beyond braces and the first "\pard", so the office may reword its letters
// freely: the header (everything before the first paragraph) is copied once, the body is
// copied once per letter with the placeholders replaced, and the document is closed.
//
// Templates and documents are bytes in code page 1250 with CR LF lines; values are given as
// UTF-8 and written so that no value can open or close a group or start a control word.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

// Asks the desktop to show a file with the program the user has for its type.
using ShellOpen = std::function<bool(const std::filesystem::path&)>;

// Why a file cannot serve as a letter template, for a message that tells the clerk what to fix.
enum class RtfTemplateFault {
    None,
    Unreadable, // missing, not a file, or cannot be read
    NoBody,     // read, but holds no paragraph to fill: nothing after its header
};

class RtfDocument {
public:
    const std::filesystem::path& RTFSursa() const { return m_source; }
    const std::filesystem::path& RTFDest() const { return m_dest; }
    void setRTFSursa(std::filesystem::path path) { m_source = std::move(path); }
    void setRTFDest(std::filesystem::path path) { m_dest = std::move(path); }

    // What would stop `source` from serving as a template, as BeginDocument judges it.
    static RtfTemplateFault TemplateFault(const std::filesystem::path& source);

    // Starts RTFDest with the header of RTFSursa (after PrepareTemplate when `prepare`). False,
    // with nothing left at RTFDest, when the template is missing, unreadable or empty, has no
    // paragraph to split its header from its body, or RTFDest cannot be written. The template
    // is read here once: the bodies appended until EndDocument are filled from that reading.
    bool BeginDocument(bool prepare);
    // A placeholder and its value (UTF-8). The same placeholder added several times in a row
    // makes each template line holding it come out once per value, as rows of a table.
    void AddField(std::string_view placeholder, std::string_view value);
    // Appends `copies` filled bodies, each after the first of the document on a new page, then
    // forgets the fields. Throws StoreError when the template or the document cannot be used.
    void AppendBody(int copies);
    // Closes the document, forgets the fields and removes the prepared copy. Throws StoreError
    // when the document cannot be written.
    void EndDocument();
    void ClearFields();

    // Makes a copy of the template beside RTFDest ("tmp.rtf") in which a capital S with cedilla
    // that a word processor wrote in front of a placeholder is dropped, and reads from it.
    void PrepareTemplate();

    // Shows RTFDest with the desktop's program for its type; false when there is nothing to
    // show.
    bool OpenDocument(const ShellOpen& shellOpen) const;

    // One template line with the placeholders replaced; a bracketed word no value was given for
    // becomes a dotted blank to fill in by hand.
    std::string FillLine(std::string_view line);

    // "{" less "}" in a line, escaped or not: enough to find where the body ends.
    static int BraceBalance(std::string_view line);

private:
    struct Field {
        std::string placeholder; // ASCII, as added
        std::string asGiven;     // the value in code page 1250, escaped
        std::string inCapitals;  // the same in capitals
    };

    std::size_t RunLength(std::size_t n) const;
    bool SamePlaceholder(std::size_t a, std::size_t b) const;
    void WriteFilled(std::string_view line, std::string& out);
    void AppendOneBody(const std::vector<std::string>& lines, std::size_t first, std::string& out);
    const std::vector<std::string>& TemplateLines();

    std::filesystem::path m_source;
    std::filesystem::path m_dest;
    std::filesystem::path m_prepared;
    // The template as BeginDocument read it: a run of thousands of letters reads it once.
    std::vector<std::string> m_lines;
    std::filesystem::path m_linesSource;
    std::vector<Field> m_fields;
    std::ptrdiff_t m_repeat = -1;
    int m_bodies = 0; // bodies written since BeginDocument
};

} // namespace brendok
