// The :86: details of an MT940 entry. The structured form, used by German and Romanian banks,
// opens with a three-digit transaction code and carries subfields "?NN": ?20..?29 and ?60..?63
// the remittance text, ?31 the payer's IBAN, ?32 and ?33 the payer's name. Anything else is free
// text, which is the remittance text as it stands, with no name.
#include "bank/statement_mt940_fields.h"
#include "bank/statement_reading.h"
#include "text/trim.h"

#include <map>

namespace brendok::bank_reading {

namespace {

// The width the bank cuts subfields and lines at.
constexpr std::size_t kSubfieldWidth = 27;
constexpr std::size_t kLineWidth = 65;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSubfieldMark(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at] == '?' && IsDigit(text[at + 1]) &&
           IsDigit(text[at + 2]);
}

bool IsStructured(std::string_view text) {
    return IsSubfieldMark(text, 0) || (text.size() > 3 && IsDigit(text[0]) && IsDigit(text[1]) &&
                                       IsDigit(text[2]) && IsSubfieldMark(text, 3));
}

// The subfields in order, each code with its pieces.
std::map<int, std::vector<std::string>> Subfields(std::string_view text) {
    std::map<int, std::vector<std::string>> out;
    std::size_t at = text.find('?');
    while (at != std::string_view::npos && IsSubfieldMark(text, at)) {
        const int code = (text[at + 1] - '0') * 10 + text[at + 2] - '0';
        std::size_t next = at + 3;
        while (next < text.size() && !IsSubfieldMark(text, next))
            ++next;
        out[code].emplace_back(text.substr(at + 3, next - at - 3));
        at = next < text.size() ? next : std::string_view::npos;
    }
    return out;
}

std::string Joined(const std::map<int, std::vector<std::string>>& fields, int from, int to) {
    std::vector<std::string> pieces;
    for (auto it = fields.lower_bound(from); it != fields.end() && it->first <= to; ++it)
        pieces.insert(pieces.end(), it->second.begin(), it->second.end());
    return std::string(TrimBlanks(JoinWrapped(pieces, kSubfieldWidth)));
}

} // namespace

void ReadMt940Details(const Mt940Field& field, StatementEntry& e) {
    std::string whole;
    for (const std::string& line : field.lines)
        whole += line; // in the structured form the subfield marks carry all the structure
    if (!IsStructured(whole)) {
        e.details = std::string(TrimBlanks(JoinWrapped(field.lines, kLineWidth)));
        return;
    }
    const auto fields = Subfields(whole);
    std::string remittance = Joined(fields, 20, 29);
    const std::string more = Joined(fields, 60, 63);
    if (!more.empty())
        remittance += (remittance.empty() ? "" : " ") + more;
    e.details = remittance;
    e.payerName = Joined(fields, 32, 33);
    e.payerIban = Joined(fields, 31, 31);
}

} // namespace brendok::bank_reading
