// A row of Urmarire: an enforcement act (a notice or a summons) sent to a subscriber, with the
// subscriber's details and the debt as they stood when it was made.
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

struct ActRow {
    RecordId id;              // IDURM
    RecordId subscriber;      // IDAB
    std::string kind;         // TIPACT
    std::string number;       // UNR, as typed
    int day = 0;              // UDATA, a date field; a day number here, 0 for none
    std::string name;         // NUME
    std::string locality;     // LOC
    std::string street;       // STRADA
    std::string streetNumber; // NR
    std::string roll;         // ROL
    std::string personalCode; // CNP
    std::string contract;     // NRCON
    int contractDay = 0;      // DATACON
    Money debt;               // DEBIT
    Money penalty;            // PENAL, in lei
    Money total;              // TOTAL
    int deliveredDay = 0;     // DATAPRIM: the day the subscriber received it; 0 while unknown
    int campaign = 0;         // CAMPANIE: the campaign that issued it; 0 for an act of its own

    friend bool operator==(const ActRow&, const ActRow&) = default;
};

enum class ActColumn {
    Id,
    Subscriber,
    Kind,
    Number,
    Day,
    Name,
    Locality,
    Street,
    StreetNumber,
    Roll,
    PersonalCode,
    Contract,
    ContractDay,
    Debt,
    Penalty,
    Total,
    DeliveredDay,
    Campaign,
};

inline constexpr std::array<const char*, 18> kActColumns = {
    "IDURM", "IDAB", "TIPACT", "UNR",     "UDATA", "NUME",  "LOC",   "STRADA",   "NR",
    "ROL",   "CNP",  "NRCON",  "DATACON", "DEBIT", "PENAL", "TOTAL", "DATAPRIM", "CAMPANIE"};

std::string ActColumnList(std::string_view table = {});

// The row at the statement's current step, selected with ActColumnList from `first` on.
// Blank numbers read as 0, a blank date as day 0, and blank identifiers stay blank.
ActRow ReadActRow(const Statement& s, int first = 0);

// The INSERT of a whole row; its parameters follow ActColumn.
std::string ActInsertSql();
std::vector<SqlValue> ActValues(const ActRow& row);
void InsertAct(Database& db, const ActRow& row);

} // namespace brendok
