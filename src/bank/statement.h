// Bank statements as the banks send them: ISO 20022 CAMT.053, SWIFT MT940, or a CSV export read
// through a column mapping saved for that bank. Reading a file gives its statements and their
// entries, or fails naming the file and the place; nothing is recorded from a file that fails.
#pragma once

#include "store/money.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

enum class StatementFormat { Camt053, Mt940, Csv };

// One booked entry of a statement.
struct StatementEntry {
    std::string
        account; // the office's account the statement is of (IBAN, or as the bank writes it)
    std::string reference; // the bank's own reference of the entry
    int bookingDay = 0;    // day number
    int valueDay = 0;      // day number; 0 when the file gives none
    Money amount;          // as written, never negative
    bool credit = true;    // false for a debit
    std::string currency;  // "RON", "EUR" ...
    std::string payerName;
    std::string payerIban;
    std::string details; // the remittance text, as one line
    std::string place;   // where in the file, as the clerk reads it: "linia 12",
                         // "miscarea 3 din extrasul 1 (linia 40)"
};

struct BankStatement {
    std::string account;
    std::string id;               // the statement's own identification, when it has one
    std::optional<Money> opening; // signed: a debit balance is negative
    std::optional<Money> closing;
    std::vector<StatementEntry> entries;
    std::string place; // "extrasul 2 (linia 40)"; empty for a CSV export, which has no statements
};

struct StatementFile {
    std::filesystem::path path;
    StatementFormat format = StatementFormat::Camt053;
    std::vector<BankStatement> statements;
};

// How a bank's CSV export is read; saved per bank under its name.
struct CsvMapping {
    std::string name; // the bank, as the clerk calls it ("BCR", "BT")
    char separator = ';';
    bool decimalComma = true;       // "1.234,50" rather than "1,234.50"
    std::string encoding = "UTF-8"; // any iconv name: "CP1250", "ISO-8859-2" ...
    std::string dateFormat = "dd.MM.yyyy";
    int headerLines = 1; // lines before the first entry
    // Columns, counted from 1; 0 for one the export does not have.
    int date = 0, amount = 0, payerName = 0, payerIban = 0, details = 0, reference = 0,
        currency = 0, account = 0;
    std::string defaultCurrency = "RON";

    friend bool operator==(const CsvMapping&, const CsvMapping&) = default;
};

inline constexpr std::uintmax_t kLargestStatementFile = 50u * 1024 * 1024;

// The format a file's first bytes show: XML is CAMT.053, ":20:" opens MT940; anything else
// nothing.
std::optional<StatementFormat> RecognizedFormat(const std::filesystem::path& file);

// Reads the whole file. Throws UserMessage naming the file and the place for a file that is
// larger than kLargestStatementFile, malformed, declares a DTD or an entity, holds a zero or
// negative amount, or a statement whose opening balance plus its entries is not its closing
// balance. `mapping` is needed for CSV only.
StatementFile ReadStatementFile(const std::filesystem::path& file, StatementFormat format,
                                const CsvMapping* mapping = nullptr);

// Whether an entry is one a subscriber could have paid: a credit in RON.
bool IsCandidate(const StatementEntry& entry);

// The mappings kept in the data settings file, by name (letter case aside).
std::optional<CsvMapping> LoadCsvMapping(const Workspace& ws, const std::string& name);
void SaveCsvMapping(const Workspace& ws, const CsvMapping& mapping);
std::vector<std::string> CsvMappingNames(const Workspace& ws);

} // namespace brendok
