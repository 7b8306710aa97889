// ISO 20022 CAMT.053, the bank-to-customer statement. Read through pugixml with no DTD handling
// at all: a document that declares one (entities, external entities) is refused before any of
// it is used. Element names are matched without their namespace prefix, as banks write either.
#include "bank/statement_reading.h"
#include "store/calendar.h"
#include "text/trim.h"

#include <algorithm>
#include <vector>
#include <pugixml.hpp>

namespace brendok::bank_reading {

namespace {

// "ns2:Stmt" gives "Stmt"; a name without a colon comes back whole. The view points into the
// parsed document and is good only while that document lives.
std::string_view LocalName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// pugixml's own child() compares the whole name, prefix included, so the children are walked by
// hand. The first match wins. With no match, or on an empty node, the result is an empty node, so
// lookups can be chained without a test at each step.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && LocalName(c) == name)
            return c;
    }
    return {};
}

// Matches come in document order, which the numbering of statements and entries in their places
// rests on.
std::vector<pugi::xml_node> Children(const pugi::xml_node& node, std::string_view name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && LocalName(c) == name)
            out.push_back(c);
    }
    return out;
}

// The node at the end of a path of element names; an empty node when any step is missing.
pugi::xml_node At(pugi::xml_node node, std::initializer_list<std::string_view> path) {
    for (std::string_view step : path) {
        if (!node)
            break;
        node = Child(node, step);
    }
    return node;
}

// A missing element, an empty one and one holding only blanks all give "", so callers test for
// empty() and need not ask which it was.
std::string TextAt(const pugi::xml_node& node, std::initializer_list<std::string_view> path) {
    return std::string(TrimBlanksAndLineEnds(At(node, path).child_value()));
}

// What is wrong with a document pugixml refused, in the clerk's words.
std::string XmlFault(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_end_element_mismatch:
        return "o eticheta nu este inchisa sau este inchisa gresit";
    case pugi::status_no_document_element:
        return "documentul nu are niciun element";
    case pugi::status_bad_start_element:
    case pugi::status_bad_end_element:
    case pugi::status_unrecognized_tag:
        return "o eticheta este scrisa gresit";
    case pugi::status_bad_attribute:
        return "un atribut este scris gresit";
    case pugi::status_bad_doctype:
        return "declaratia DOCTYPE este scrisa gresit";
    // Statuses without a wording of their own end here, so a refused document still gets a
    // message.
    default:
        return "textul este rupt sau nu este XML";
    }
}

// Places are told as lines, which is how the clerk (or the bank's support) finds them.
class CamtDocument {
public:
    CamtDocument(const std::filesystem::path& file, const std::string& bytes)
        : m_file(file), m_bytes(bytes) {
        // Where each line after the first starts: every entry names its line, and counting from
        // the file's start for each would make a long statement slow to read.
        for (std::size_t i = 0; i < m_bytes.size(); ++i)
            if (m_bytes[i] == '\n')
                m_lineStarts.push_back(static_cast<std::ptrdiff_t>(i) + 1);
    }

    void parse();
    std::vector<BankStatement> statements() const;

private:
    int lineOf(std::ptrdiff_t offset) const;
    int lineOf(const pugi::xml_node& node) const { return lineOf(node.offset_debug()); }
    void refuseDoctype(int line) const;
    int day(const pugi::xml_node& dateNode, const std::string& place, std::string_view what) const;
    BankStatement statement(const pugi::xml_node& stmt, int number) const;
    std::optional<Money> balance(const pugi::xml_node& stmt, const std::string& place,
                                 std::initializer_list<std::string_view> codes) const;
    StatementEntry entry(const pugi::xml_node& ntry, const std::string& place) const;
    void readDetails(const pugi::xml_node& ntry, StatementEntry& e) const;

    // Both references belong to the caller and must outlive the reader: the lines are worked out
    // from m_bytes long after the constructor.
    const std::filesystem::path& m_file;
    const std::string& m_bytes;
    // Ascending by construction, as the binary search in lineOf needs.
    std::vector<std::ptrdiff_t> m_lineStarts;
    pugi::xml_document m_doc;
};

int CamtDocument::lineOf(std::ptrdiff_t offset) const {
    // The newlines before `offset` are the line starts at or before it.
    const std::ptrdiff_t at = std::clamp<std::ptrdiff_t>(offset, 0, m_bytes.size());
    return 1 + static_cast<int>(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at) -
                                m_lineStarts.begin());
}

void CamtDocument::refuseDoctype(int line) const {
    Refuse(m_file, LinePlace(line),
           "documentul declara un DOCTYPE (DTD sau entitati), care nu este primit intr-un extras");
}

void CamtDocument::parse() {
    // parse_doctype keeps the declaration as a node, so that it can be refused; pugixml never
    // expands the entities it declares.
    const pugi::xml_parse_result result =
        m_doc.load_buffer(m_bytes.data(), m_bytes.size(), pugi::parse_default | pugi::parse_doctype,
                          pugi::encoding_auto);
    // load_buffer parses a copy, so m_bytes still holds the file as read and can be searched here.
    const std::size_t doctype = m_bytes.find("<!DOCTYPE");
    if (!result) {
        // When parsing fails there may be no doctype node to find, so the raw bytes are searched.
        // A declaration at or before the point of failure is reported in place of the syntax
        // fault; one after it was not reached, and the syntax fault is told.
        if (doctype != std::string::npos && static_cast<std::ptrdiff_t>(doctype) <= result.offset)
            refuseDoctype(lineOf(static_cast<std::ptrdiff_t>(doctype)));
        Refuse(m_file, LinePlace(lineOf(result.offset)),
               "textul XML nu este bine format: " + XmlFault(result.status));
    }
    // XML allows the declaration only at the top level, before the root element, so the document's
    // direct children are enough to look through.
    for (pugi::xml_node n = m_doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_doctype)
            refuseDoctype(lineOf(n));
    }
}

// Takes either form of an ISO 20022 date, Dt or DtTm. Day 0 stands for failure, so a result that
// comes back is a real day number; a missing date and an unreadable one get different messages.
int CamtDocument::day(const pugi::xml_node& dateNode, const std::string& place,
                      std::string_view what) const {
    std::string text = TextAt(dateNode, {"Dt"});
    if (text.empty())
        text = TextAt(dateNode, {"DtTm"});
    // The first ten characters are the date in both forms: "2024-03-15T10:22:00" is cut to
    // "2024-03-15". The length test comes first, so a shorter text is refused and not read in
    // part.
    const int d = text.size() >= 10 ? DayNumberFromIso(text.substr(0, 10)) : 0;
    if (d == 0)
        Refuse(m_file, place,
               text.empty() ? "lipseste " + std::string(what)
                            : std::string(what) + " \"" + text + "\" nu este o data");
    return d;
}

// The order of `codes` is the order of preference, because the outer loop runs over codes and not
// over balances: with {"OPBD", "PRCD"} an OPBD is taken even when a PRCD stands before it in the
// file.
std::optional<Money> CamtDocument::balance(const pugi::xml_node& stmt, const std::string& place,
                                           std::initializer_list<std::string_view> codes) const {
    for (std::string_view code : codes) {
        for (const pugi::xml_node& bal : Children(stmt, "Bal")) {
            if (TextAt(bal, {"Tp", "CdOrPrtry", "Cd"}) != code)
                continue;
            const std::string amount = TextAt(bal, {"Amt"});
            const std::optional<Money> m = ParseStatementAmount(amount, '.');
            if (!m)
                Refuse(m_file, place,
                       "soldul " + std::string(code) + " \"" + amount + "\" nu este o suma");
            // The amount is written without a sign and the mark carries it: 250.00 with DBIT
            // becomes -250.00. CheckBalance adds the entries to this signed figure.
            return TextAt(bal, {"CdtDbtInd"}) == "DBIT" ? -*m : *m;
        }
    }
    // A balance that is absent is no fault: CheckBalance passes over a statement lacking either
    // one.
    return std::nullopt;
}

// One entry may gather several transactions. Their remittance texts are all kept, while the
// payer's name and IBAN are each taken from the first transaction that gives one.
void CamtDocument::readDetails(const pugi::xml_node& ntry, StatementEntry& e) const {
    std::vector<std::string> remittance;
    for (const pugi::xml_node& details : Children(ntry, "NtryDtls")) {
        for (const pugi::xml_node& tx : Children(details, "TxDtls")) {
            // On a debit the debtor is the office itself, so the payer stays empty. This reads
            // e.credit, which must be set before the call.
            if (e.credit && e.payerName.empty()) {
                e.payerName = TextAt(tx, {"RltdPties", "Dbtr", "Nm"});
                // Some releases of the message wrap the party in a Pty element, so the name is
                // looked for there as well.
                if (e.payerName.empty())
                    e.payerName = TextAt(tx, {"RltdPties", "Dbtr", "Pty", "Nm"});
            }
            if (e.credit && e.payerIban.empty())
                e.payerIban = TextAt(tx, {"RltdPties", "DbtrAcct", "Id", "IBAN"});
            for (const pugi::xml_node& text : Children(Child(tx, "RmtInf"), "Ustrd")) {
                const std::string_view t = TrimBlanksAndLineEnds(text.child_value());
                if (!t.empty())
                    remittance.emplace_back(t);
            }
        }
    }
    // The blank keeps the end of one piece from running into the start of the next: "rol 12" and
    // "3 rate" must not read as "rol 123 rate".
    for (const std::string& t : remittance)
        e.details += (e.details.empty() ? "" : " ") + t;
}

// Amount, currency, mark and booking date are required, and the first one found wrong is the one
// reported. A zero or negative amount passes here and is refused later by CheckEntry.
StatementEntry CamtDocument::entry(const pugi::xml_node& ntry, const std::string& place) const {
    StatementEntry e;
    e.place = place;
    const pugi::xml_node amt = Child(ntry, "Amt");
    const std::string amount = TextAt(ntry, {"Amt"});
    if (amount.empty())
        Refuse(m_file, place, "lipseste suma");
    const std::optional<Money> m = ParseStatementAmount(amount, '.');
    if (!m)
        Refuse(m_file, place, "suma \"" + amount + "\" nu este un numar");
    e.amount = *m;
    e.currency = amt.attribute("Ccy").as_string();
    if (e.currency.empty())
        Refuse(m_file, place, "lipseste moneda sumei");
    const std::string mark = TextAt(ntry, {"CdtDbtInd"});
    if (mark != "CRDT" && mark != "DBIT")
        Refuse(m_file, place,
               mark.empty() ? "lipseste semnul CRDT/DBIT"
                            : "semnul \"" + mark + "\" nu este CRDT sau DBIT");
    e.credit = mark == "CRDT";
    e.bookingDay = day(Child(ntry, "BookgDt"), place, "data inregistrarii");
    // The value date may be absent and then stays 0, but one that is present has to be readable.
    if (Child(ntry, "ValDt"))
        e.valueDay = day(Child(ntry, "ValDt"), place, "data valutei");
    e.reference = TextAt(ntry, {"AcctSvcrRef"});
    if (e.reference.empty())
        e.reference = TextAt(ntry, {"NtryRef"});
    readDetails(ntry, e);
    return e;
}

// The place is set first because balance() names it when it refuses, and the account before the
// entries because each of them gets a copy.
BankStatement CamtDocument::statement(const pugi::xml_node& stmt, int number) const {
    BankStatement s;
    s.place = StatementPlace(number, lineOf(stmt));
    s.id = TextAt(stmt, {"Id"});
    s.account = TextAt(stmt, {"Acct", "Id", "IBAN"});
    if (s.account.empty())
        s.account = TextAt(stmt, {"Acct", "Id", "Othr", "Id"});
    s.opening = balance(stmt, s.place, {"OPBD", "PRCD"});
    s.closing = balance(stmt, s.place, {"CLBD"});
    int count = 0;
    for (const pugi::xml_node& ntry : Children(stmt, "Ntry")) {
        // Entries are counted from 1 within each statement, so the count starts again with the
        // next one.
        StatementEntry e = entry(ntry, EntryPlace(++count, number, lineOf(ntry)));
        e.account = s.account;
        s.entries.push_back(std::move(e));
    }
    return s;
}

// Needs parse() to have run. A well-formed XML file of another kind is refused here; a body
// without any Stmt gives an empty list.
std::vector<BankStatement> CamtDocument::statements() const {
    const pugi::xml_node root = m_doc.document_element();
    const pugi::xml_node body = Child(root, "BkToCstmrStmt");
    if (LocalName(root) != "Document" || !body)
        Refuse(m_file, LinePlace(lineOf(root)),
               "documentul nu este un extras CAMT.053 (lipseste BkToCstmrStmt)");
    std::vector<BankStatement> out;
    for (const pugi::xml_node& stmt : Children(body, "Stmt"))
        out.push_back(statement(stmt, static_cast<int>(out.size()) + 1));
    return out;
}

} // namespace

std::vector<BankStatement> ReadCamt053(const std::filesystem::path& file,
                                       const std::string& bytes) {
    CamtDocument doc(file, bytes);
    doc.parse();
    return doc.statements();
}

} // namespace brendok::bank_reading
