// The CSV mappings of the banks, kept in the data settings file so that every workstation reads
// a bank's export the same way: one section "EXTRAS <bank>" each. A mapping is written in one
// edit of the file, under its lock, so a reader never sees half of one.
#include "bank/statement.h"
#include "engine/ini_file.h"
#include "store/user_message.h"
#include "store/workspace.h"
#include "text/ascii_case.h"
#include "text/code_page.h"
#include "text/trim.h"

#include <fstream>
#include <sstream>

namespace brendok {

namespace {

constexpr std::string_view kSectionPrefix = "EXTRAS ";

std::string SectionOf(const std::string& name) {
    return std::string(kSectionPrefix) + name;
}

// The file as it is now. Writers replace it whole through a rename, so one read sees one
// version of it, without the lock.
std::string SettingsText(const Workspace& ws) {
    // If the file cannot be opened no bytes are read, and the callers go on with that instead of
    // failing.
    std::ifstream in(ws.dataSettings().path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text;
    CodePage::windows1250().decode(bytes.str(), text);
    return text;
}

// A tab is written as the word TAB so that it can be seen in the file; other separators stand as
// themselves. SeparatorOf reads both forms back.
std::string SeparatorText(char c) {
    return c == '\t' ? "TAB" : std::string(1, c);
}

// An empty value gives ';', and of a longer text other than TAB the first character counts.
char SeparatorOf(const std::string& text) {
    return EqualsNoCase(text, "TAB") ? '\t' : text.empty() ? ';' : text.front();
}

// A key that is missing, blank, not a number or too large for int gives 0. stoi stops at the first
// character that does not fit, so "3x" reads as 3.
int Whole(const IniDocument& doc, const std::string& section, std::string_view key) {
    const std::string text(TrimBlanks(doc.get(section, key).value_or("")));
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// The name becomes part of a section header line. A bracket or a line break in it would end that
// header early or split it, and CsvMappingNames could not find the section again.
void CheckName(const std::string& name) {
    if (TrimBlanks(name).empty())
        throw UserMessage("Maparea coloanelor trebuie sa poarte numele bancii.");
    if (name.find_first_of("[]\r\n") != std::string::npos)
        throw UserMessage("Numele bancii \"" + name +
                          "\" nu poate contine paranteze drepte sau randuri noi.");
}

struct ColumnKey {
    const char* key;
    int CsvMapping::*column;
};

// Loading and saving both walk this table, so a new column needs one row here to be read and
// written under the same key.
constexpr ColumnKey kColumns[] = {
    {"COLDATA", &CsvMapping::date},       {"COLSUMA", &CsvMapping::amount},
    {"COLNUME", &CsvMapping::payerName},  {"COLIBAN", &CsvMapping::payerIban},
    {"COLDETALII", &CsvMapping::details}, {"COLREFERINTA", &CsvMapping::reference},
    {"COLMONEDA", &CsvMapping::currency}, {"COLCONT", &CsvMapping::account},
};

} // namespace

std::optional<CsvMapping> LoadCsvMapping(const Workspace& ws, const std::string& name) {
    const IniDocument doc = IniDocument::Parse(SettingsText(ws));
    const std::string section = SectionOf(name);
    // NUME doubles as the sign that the mapping exists: a section without it counts as not stored.
    const std::optional<std::string> stored = doc.get(section, "NUME");
    if (!stored)
        return std::nullopt;
    CsvMapping m;
    // Takes the spelling in the file, which may differ from the one asked for.
    m.name = *stored;
    m.separator = SeparatorOf(doc.get(section, "SEPARATOR").value_or(";"));
    // The comma is the default: a missing or unknown value means comma, and just "PUNCT", in any
    // case, means the point.
    m.decimalComma = !EqualsNoCase(doc.get(section, "ZECIMALE").value_or(""), "PUNCT");
    // Here and for the date format and currency, a missing key keeps the default that CsvMapping
    // starts with.
    m.encoding = doc.get(section, "CODIFICARE").value_or(m.encoding);
    m.dateFormat = doc.get(section, "FORMATDATA").value_or(m.dateFormat);
    m.headerLines = Whole(doc, section, "ANTET");
    for (const ColumnKey& c : kColumns)
        m.*c.column = Whole(doc, section, c.key);
    m.defaultCurrency = doc.get(section, "MONEDA").value_or(m.defaultCurrency);
    return m;
}

void SaveCsvMapping(const Workspace& ws, const CsvMapping& m) {
    // Checked before the edit begins, so a refused name leaves the file as it was.
    CheckName(m.name);
    const std::string section = SectionOf(m.name);
    // Every key is written, including columns that are 0, so no value of an earlier mapping of the
    // same name stays behind.
    ws.dataSettings().edit([&](IniDocument& doc) {
        doc.set(section, "NUME", m.name);
        doc.set(section, "SEPARATOR", SeparatorText(m.separator));
        doc.set(section, "ZECIMALE", m.decimalComma ? "VIRGULA" : "PUNCT");
        doc.set(section, "CODIFICARE", m.encoding);
        doc.set(section, "FORMATDATA", m.dateFormat);
        doc.set(section, "ANTET", std::to_string(m.headerLines));
        for (const ColumnKey& c : kColumns)
            doc.set(section, c.key, std::to_string(m.*c.column));
        doc.set(section, "MONEDA", m.defaultCurrency);
    });
}

std::vector<std::string> CsvMappingNames(const Workspace& ws) {
    const std::string text = SettingsText(ws);
    const IniDocument doc = IniDocument::Parse(text);
    std::vector<std::string> names;
    // The section headers are found by going through the raw lines; the parsed document then gives
    // the values. Both come from the same text, so they describe the same version of the file.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string_view t = TrimBlanksAndLineEnds(line);
        // The length test also keeps size() - 2 below from wrapping around on a line with a single
        // bracket.
        if (t.size() < 2 || t.front() != '[' || t.back() != ']')
            continue;
        const std::string section(TrimBlanks(t.substr(1, t.size() - 2)));
        // "[EXTRAS Banca]" gives the section "EXTRAS Banca", which passes; a bare "[EXTRAS]" is
        // shorter than the prefix with its blank and is skipped.
        if (section.size() <= kSectionPrefix.size() ||
            !EqualsNoCase(section.substr(0, kSectionPrefix.size()), kSectionPrefix))
            continue;
        const std::optional<std::string> name = doc.get(section, "NUME");
        if (!name)
            continue;
        // Names differing just in case are listed once, in the spelling met first.
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || EqualsNoCase(n, *name);
        if (!seen)
            names.push_back(*name);
    }
    return names;
}

} // namespace brendok
