// A row of Chitante: a collection document (receipt, bank transfer, card payment, write-off
// list) or an entry the cashier made in the cash register, with the payer as it stood that day.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Database;
class SqlValue;
class Statement;

struct DocumentRow {
    RecordId id;                // IDCHIT
    RecordId subscriber;        // IDAB; -1 for the cashier's own entries
    std::string cancelled;      // ANULAT: "X" once cancelled
    std::string kind;           // DOCJUS: "CHITANTA", "VIRAMENT BANCAR" ...
    std::string series;         // DOCSERIA
    std::string number;         // DOCNR, its digits as text ("" when blank)
    int day = 0;                // DOCDATA, day number
    std::string name;           // NUME
    std::string personalCode;   // CNP (CUI of a company)
    std::string roll;           // ROL
    std::string street;         // STRADA
    std::string streetNumber;   // NR
    std::string payer;          // NUMEPLAT
    std::string representative; // REPREZ
    Money collected;            // INCASAT
    Money paid;                 // PLATIT: paid out of the desk

    // DOCNR as a number; 0 when blank.
    std::int64_t numberValue() const;

    friend bool operator==(const DocumentRow&, const DocumentRow&) = default;
};

enum class DocumentColumn {
    Id,
    Subscriber,
    Cancelled,
    Kind,
    Series,
    Number,
    Day,
    Name,
    PersonalCode,
    Roll,
    Street,
    StreetNumber,
    Payer,
    Representative,
    Collected,
    Paid,
};

inline constexpr std::array<const char*, 16> kDocumentColumns = {
    "IDCHIT", "IDAB", "ANULAT", "DOCJUS", "DOCSERIA", "DOCNR",  "DOCDATA", "NUME",
    "CNP",    "ROL",  "STRADA", "NR",     "NUMEPLAT", "REPREZ", "INCASAT", "PLATIT"};

// The SELECT list of a whole row, each name after `table` ("c.").
std::string DocumentColumnList(std::string_view table = {});

// The row at the statement's current step, selected with DocumentColumnList from result column
// `first` on. Blank numbers read as 0 and blank identifiers stay blank.
DocumentRow ReadDocumentRow(const Statement& s, int first = 0);

// The INSERT of a whole row; its parameters follow DocumentColumn.
std::string DocumentInsertSql();
std::vector<SqlValue> DocumentValues(const DocumentRow& row);
void InsertDocument(Database& db, const DocumentRow& row);

} // namespace brendok
