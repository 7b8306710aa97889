// CSV exports, read through the bank's saved mapping: which column holds what, the separator,
// the decimal mark, the encoding and the date pattern. An export has no balances; a negative
// amount is money that went out. Entries of several accounts make one statement each.
#include "bank/statement_csv_date.h"
#include "bank/statement_reading.h"
#include "text/ascii_case.h"
#include "text/trim.h"

namespace brendok::bank_reading {

namespace {

struct CsvRecord {
    std::vector<std::string> cells;
    int line = 0; // where the record starts
};

// Cells in double quotes may hold the separator, doubled quotes and line breaks.
std::vector<CsvRecord> SplitRecords(std::string_view text, char separator) {
    // A record has at least one cell from the start, so cells.back() is valid throughout the loop.
    std::vector<CsvRecord> records;
    CsvRecord current{{std::string()}, 1};
    int line = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            ++line;
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                current.cells.back() += text[i++];
            else if (c == '"')
                quoted = false;
            else
                current.cells.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            current.cells.emplace_back();
        } else if (c == '\n') {
            records.push_back(std::move(current));
            current = CsvRecord{{std::string()}, line};
        } else if (c != '\r') {
            current.cells.back() += c;
        }
    }
    // The last line may lack a line end. When it has one, this adds a record with a single empty
    // cell, which IsBlank filters out.
    records.push_back(std::move(current));
    return records;
}

// A row of bare separators, such as ";;;", counts as blank too.
bool IsBlank(const CsvRecord& r) {
    for (const std::string& cell : r.cells) {
        if (!TrimBlanks(cell).empty())
            return false;
    }
    return true;
}

class CsvReader {
public:
    CsvReader(const std::filesystem::path& file, const CsvMapping& mapping)
        : m_file(file), m_mapping(mapping) {}

    // Empties m_statements into the result, so a reader serves one call. Only the date and amount
    // columns are required of the mapping.
    std::vector<BankStatement> read(std::string_view text) {
        if (m_mapping.date <= 0 || m_mapping.amount <= 0)
            Refuse(m_file, "",
                   "maparea bancii " + m_mapping.name + " nu spune coloana datei si coloana sumei");
        for (const CsvRecord& r : SplitRecords(text, m_mapping.separator)) {
            if (r.line > m_mapping.headerLines && !IsBlank(r))
                add(entry(r));
        }
        return std::move(m_statements);
    }

private:
    // Column 0 means the export lacks it and gives "". A mapped column beyond the end of the
    // record is refused, even an optional one: column 5 in a record of 4 cells stops the file.
    std::string cell(const CsvRecord& r, int column, const char* what) const {
        if (column <= 0)
            return {};
        if (static_cast<std::size_t>(column) > r.cells.size())
            Refuse(m_file, LinePlace(r.line),
                   "lipseste coloana " + std::to_string(column) + " (" + what + ")");
        return std::string(TrimBlanks(r.cells[column - 1]));
    }

    StatementEntry entry(const CsvRecord& r) const {
        StatementEntry e;
        // Set before the rest, since readAmount takes the place for its messages from the entry.
        e.place = LinePlace(r.line);
        const std::string date = cell(r, m_mapping.date, "data");
        e.bookingDay = CsvDay(date, m_mapping.dateFormat);
        if (e.bookingDay == 0)
            Refuse(m_file, e.place,
                   date.empty()
                       ? std::string("lipseste data")
                       : "data \"" + date + "\" nu este o data de forma " + m_mapping.dateFormat);
        readAmount(cell(r, m_mapping.amount, "suma"), e);
        e.payerName = cell(r, m_mapping.payerName, "numele platitorului");
        e.payerIban = cell(r, m_mapping.payerIban, "IBAN-ul platitorului");
        e.details = cell(r, m_mapping.details, "detaliile");
        e.reference = cell(r, m_mapping.reference, "referinta");
        e.account = cell(r, m_mapping.account, "contul");
        // IsCandidate compares with "RON" exactly, so a "ron" in the file has to be raised to
        // capitals.
        e.currency = UpperAscii(cell(r, m_mapping.currency, "moneda"));
        if (e.currency.empty())
            e.currency = m_mapping.defaultCurrency;
        return e;
    }

    void readAmount(const std::string& text, StatementEntry& e) const {
        if (text.empty())
            Refuse(m_file, e.place, "lipseste suma");
        const std::optional<Money> m =
            ParseStatementAmount(text, m_mapping.decimalComma ? ',' : '.', true);
        if (!m)
            Refuse(m_file, e.place, "suma \"" + text + "\" nu este un numar");
        // The sign moves into the mark: "-1.234,50" with a decimal comma becomes a debit of
        // 1234.50. Zero counts as a credit here and is left for CheckEntry to refuse.
        e.credit = m->cents() >= 0;
        e.amount = e.credit ? *m : -*m;
    }

    // Statements stand in the order their accounts first appear, and entries keep the file's
    // order. Without an account column every entry has the account "", so all fall into one
    // statement.
    void add(StatementEntry e) {
        for (BankStatement& s : m_statements) {
            if (s.account == e.account) {
                s.entries.push_back(std::move(e));
                return;
            }
        }
        BankStatement s;
        // Copied before the entry is moved from on the next line.
        s.account = e.account;
        s.entries.push_back(std::move(e));
        m_statements.push_back(std::move(s));
    }

    const std::filesystem::path& m_file;
    const CsvMapping& m_mapping;
    std::vector<BankStatement> m_statements;
};

} // namespace

std::vector<BankStatement> ReadCsv(const std::filesystem::path& file, const std::string& bytes,
                                   const CsvMapping& mapping) {
    // Decoding comes before splitting, so the separator and quotes are looked for in UTF-8. The
    // cells are copies, and nothing returned points into the decoded text.
    return CsvReader(file, mapping).read(TextToUtf8(file, bytes, mapping.encoding));
}

} // namespace brendok::bank_reading
