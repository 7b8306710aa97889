// A spreadsheet file (XLSX: a ZIP of XML parts) held whole in memory: opened with the checks a
// template from outside deserves, changed part by part, saved all at once. The template engine
// works on the parts through LoadXml/SaveXml and never sees the ZIP.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace brendok {

// A package refuses entries larger than this, and packages whose parts add up to more than
// kMaxPackageBytes: a template of ours is a few hundred kilobytes, a ZIP bomb is not.
inline constexpr std::size_t kMaxPartBytes = 200u * 1024 * 1024;
inline constexpr std::size_t kMaxPackageBytes = 1024u * 1024 * 1024;

class XlsxPackage {
public:
    // Reads every entry, in the order the ZIP lists them. Throws StoreError naming the file when
    // it cannot be read, is not a ZIP or is damaged (kind Damaged), holds an entry whose name
    // could point outside the package (absolute, a drive, a backslash, "." or "..", an empty
    // segment) or a duplicate, lacks "[Content_Types].xml" or "xl/workbook.xml", or exceeds
    // the size limits above. Directory entries ("xl/") carry no part and are skipped.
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
