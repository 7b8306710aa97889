// A row of DetChit: what one collection document settled on one debit, split into arrears,
// penalty and current amount; an advance payment or a credit taken out has its line too.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Database;
class SqlValue;
class Statement;

struct DocumentLineRow {
    RecordId id;           // IDDCHIT
    RecordId document;     // IDCHIT
    RecordId debit;        // IDDEB
    RecordId subscription; // IDSERV
    RecordId subscriber;   // IDAB
    std::string name;      // DENUM: the debit's
    Money arrears;         // RESTANTA
    Money penalty;         // PENAL: the penalty paid, in lei (not a percent here)
    Money current;         // CURENT

    friend bool operator==(const DocumentLineRow&, const DocumentLineRow&) = default;
};

enum class DocumentLineColumn {
    Id,
    Document,
    Debit,
    Subscription,
    Subscriber,
    Name,
    Arrears,
    Penalty,
    Current,
};

inline constexpr std::array<const char*, 9> kDocumentLineColumns = {
    "IDDCHIT", "IDCHIT", "IDDEB", "IDSERV", "IDAB", "DENUM", "RESTANTA", "PENAL", "CURENT"};

std::string DocumentLineColumnList(std::string_view table = {});

// The row at the statement's current step, selected with DocumentLineColumnList from `first` on.
DocumentLineRow ReadDocumentLineRow(const Statement& s, int first = 0);

// The INSERT of a whole row; its parameters follow DocumentLineColumn.
std::string DocumentLineInsertSql();
std::vector<SqlValue> DocumentLineValues(const DocumentLineRow& row);

} // namespace brendok
