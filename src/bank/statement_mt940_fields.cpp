// An MT940 file cut into its fields, each with the lines that continue it.
#include "bank/statement_mt940_fields.h"

#include "bank/statement_reading.h"
#include "store/calendar.h"
#include "text/trim.h"

namespace brendok::bank_reading {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ":20:", ":28C:", ":60F:": a colon, two digits, at most one letter, a colon.
std::size_t TagLength(std::string_view line) {
    // The result counts both colons: 4 for ":20:", 5 for ":60F:", and 0 for a line that opens no
    // field.
    if (line.size() < 4 || line[0] != ':' || !IsDigit(line[1]) || !IsDigit(line[2]))
        return 0;
    if (line[3] == ':')
        return 4;
    if (line.size() >= 5 && line[3] >= 'A' && line[3] <= 'Z' && line[4] == ':')
        return 5;
    return 0;
}

// A lone "-" ends a message, but a line that merely begins with "-" may be details text and is
// kept.
bool IsEnvelope(std::string_view line) {
    return line.starts_with("{") || line.starts_with("-}") || line == "-";
}

} // namespace

std::vector<Mt940Field> SplitMt940Fields(const std::filesystem::path& file,
                                         const std::string& text) {
    std::vector<Mt940Field> fields;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line =
            TrimBlanksAndLineEnds(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // Skipped lines are counted too, so that the places named in refusals match the file.
        ++number;
        if (line.empty() || IsEnvelope(line))
            continue;
        // For ":60F:C240315" the length is 5, giving tag "60F" and first line "C240315". That
        // first line is stored even when empty, which is why readers may call lines.front()
        // unchecked.
        if (const std::size_t tag = TagLength(line)) {
            fields.push_back(
                {std::string(line.substr(1, tag - 2)), {std::string(line.substr(tag))}, number});
        } else if (fields.empty()) {
            Refuse(file, LinePlace(number),
                   "textul nu este un extras MT940 (lipseste campul :20:)");
        } else {
            // A line without a tag continues the field before it.
            fields.back().lines.emplace_back(line);
        }
    }
    return fields;
}

// Returns 0 for a wrong length or a character that is not a digit, and callers treat 0 as a
// refusal.
int Mt940Day(std::string_view yymmdd) {
    if (yymmdd.size() != 6)
        return 0;
    for (char c : yymmdd) {
        if (!IsDigit(c))
            return 0;
    }
    const auto two = [&](std::size_t at) { return (yymmdd[at] - '0') * 10 + yymmdd[at + 1] - '0'; };
    // Two-digit years: the SWIFT rule reads 80..99 as 19xx.
    const int yy = two(0);
    // "240315" gives 15 March 2024 and "991231" gives 31 December 1999.
    return DayNumber(yy >= 80 ? 1900 + yy : 2000 + yy, two(2), two(4));
}

} // namespace brendok::bank_reading
