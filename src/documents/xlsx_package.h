// A spreadsheet file (XLSX: a ZIP of XML parts) held whole in memory: opened with the checks a
// template from outside deserves, changed part by part, saved all at once. The template engine
// works on the parts through LoadXml/SaveXml and never sees the ZIP.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace brendok {

// What a package may hold. An office's template is a few sheets, a few styles and a logo: some
// dozens of parts and tens to hundreds of kilobytes unpacked (a template with a thousand
// filled rows is under 1 MiB). The bounds leave a hundredfold room over that, and keep what a
// crafted file makes the program hold (the parts, then their XML trees) to some hundreds of
// megabytes rather than all the memory there is.
inline constexpr std::size_t kMaxParts = 4096;
inline constexpr std::size_t kMaxPartBytes = std::size_t{32} << 20;
// The file itself and the sum of its parts unpacked.
inline constexpr std::size_t kMaxPackageBytes = std::size_t{64} << 20;

class XlsxPackage {
public:
    // Reads every entry, in the order the ZIP lists them. Throws StoreError naming the file when
    // it cannot be read, is not a ZIP or is damaged (kind Damaged), holds an entry whose name
    // could point outside the package (absolute, a drive, a backslash, "." or "..", an empty
    // segment) or a duplicate, lacks "[Content_Types].xml" or "xl/workbook.xml", or exceeds
    // the bounds above (the message, in Romanian, names the bound). Directory entries ("xl/")
    // carry no part and are skipped.
    static XlsxPackage Open(const std::filesystem::path& path);

    // Part names as the ZIP spells them, without a leading "/" ("xl/workbook.xml").
    bool has(const std::string& name) const;
    // Throws StoreError when the package has no such part.
    const std::string& part(const std::string& name) const;
    // Replaces a part's bytes, or adds the part after the others.
    void setPart(const std::string& name, std::string bytes);
    // Removing a part that is not there does nothing.
    void removePart(const std::string& name);
    std::vector<std::string> partNames() const;

    // Writes the package beside `path` under a temporary name and renames it over `path` only
    // when complete and flushed, so `path` holds the old package or the new one, never part of
    // one. "[Content_Types].xml" goes first, then the others in order, deflated. Throws
    // StoreError (kind from the system's error) and leaves no temporary file behind.
    void SaveAs(const std::filesystem::path& path) const;

    // Asks the spreadsheet program to recompute every formula on opening: calcPr's
    // fullCalcOnLoad="1" in xl/workbook.xml, and the calculation chain dropped (part,
    // relationship and content type), since rows the engine moves make it stale.
    void RequestFullRecalculation();

private:
    struct Part {
        std::string name;
        std::string bytes;
    };

    Part* find(const std::string& name);
    const Part* find(const std::string& name) const;

    std::vector<Part> m_parts;
    std::string m_source; // the file it came from, for messages
};

// Parses a part. Whitespace-only text is kept (a cell of one space stays a space). Throws
// StoreError (kind Damaged) naming the part and the place of the fault.
pugi::xml_document LoadXml(const std::string& bytes, const std::string& partNameForErrors);

// The document as UTF-8 without added whitespace, after the declaration spreadsheet programs
// write: <?xml version="1.0" encoding="UTF-8" standalone="yes"?> and CR LF. A declaration
// held in the document is replaced by this one.
std::string SaveXml(const pugi::xml_document& doc);

} // namespace brendok
