// A row of Debite: one amount billed to a subscriber, from a subscription, by hand, as an advance
// payment or as the 2023 settlement, with what is still owed on it and the penalty it bears.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Database;
class SqlValue;
class Statement;

struct DebitRow {
    RecordId id;                         // IDDEB
    RecordId subscription;               // IDSERV; -1 for a debit added by hand
    RecordId subscriber;                 // IDAB
    RecordId charge;                     // IDCON; -1 for an advance payment
    int day = 0;                         // DATADEB: the day number it is dated
    int month = 0;                       // LUNADEB: yyyymm of that day
    std::string name;                    // DENUM
    Money amount;                        // RATA
    Money balance;                       // SOLD: what is still owed
    std::optional<Money> penaltyPercent; // PENAL; a blank one stays blank
    std::string penaltyPer;              // PENALPE: "luna" per started month, "zi" per day
    int penaltyFrom = 0;                 // PENALDATA: the day after which it bears penalties
    std::string penaltyCapped;           // MAXSOLD: "X" the penalty never exceeds the balance

    friend bool operator==(const DebitRow&, const DebitRow&) = default;
};

// The columns, in the order of the list below and of the table.
enum class DebitColumn {
    Id,
    Subscription,
    Subscriber,
    Charge,
    Day,
    Month,
    Name,
    Amount,
    Balance,
    PenaltyPercent,
    PenaltyPer,
    PenaltyFrom,
    PenaltyCapped,
};

inline constexpr std::array<const char*, 13> kDebitColumns = {
    "IDDEB", "IDSERV", "IDAB",  "IDCON",   "DATADEB",   "LUNADEB", "DENUM",
    "RATA",  "SOLD",   "PENAL", "PENALPE", "PENALDATA", "MAXSOLD"};

// The SELECT list of a whole row ("IDDEB, IDSERV, ..."), each name after `table` ("d.").
std::string DebitColumnList(std::string_view table = {});

// The row at the statement's current step, selected with DebitColumnList from result column
// `first` on. Blank numbers read as 0, except the identifiers and PENAL, which stay blank.
DebitRow ReadDebitRow(const Statement& s, int first = 0);

// The INSERT of a whole row; its parameters follow DebitColumn (see ParameterOf).
std::string DebitInsertSql();
// The row's values in the order of the INSERT's parameters: amounts as exact decimal text,
// blank identifiers and a blank PENAL as NULL.
std::vector<SqlValue> DebitValues(const DebitRow& row);
void InsertDebit(Database& db, const DebitRow& row);

} // namespace brendok
