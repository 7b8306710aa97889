// A row of Abonat: a subscriber of the service, a person or a company, with the days it came,
// left and is exempt until, and the persons its per-person charges count.
#pragma once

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

struct SubscriberRow {
    RecordId id;                    // IDAB
    std::string personType;         // TIPPF: "F" a person, "J" a company
    std::string name;               // NUME
    std::string roll;               // ROL
    std::string personalCode;       // CNP (CUI of a company)
    std::string locality;           // LOC
    std::string street;             // STRADA
    std::string streetNumber;       // NR
    int entryDay = 0;               // DATAIN, day number
    int leavingDay = 0;             // DATAOUT; 0 while served
    int exemptUntil = 0;            // DATASCUT; 0 when not exempt
    int persons = 0;                // NRPERS
    std::string contract;           // NRCON
    std::optional<int> contractDay; // DATACON; the register's import leaves it blank
    std::string notes;              // OBS
    std::string moreNotes;          // OBS2: what does not fit in OBS

    friend bool operator==(const SubscriberRow&, const SubscriberRow&) = default;
};

enum class SubscriberColumn {
    Id,
    PersonType,
    Name,
    Roll,
    PersonalCode,
    Locality,
    Street,
    StreetNumber,
    EntryDay,
    LeavingDay,
    ExemptUntil,
    Persons,
    Contract,
    ContractDay,
    Notes,
    MoreNotes,
};

inline constexpr std::array<const char*, 16> kSubscriberColumns = {
    "IDAB",   "TIPPF",   "NUME",     "ROL",    "CNP",   "LOC",     "STRADA", "NR",
    "DATAIN", "DATAOUT", "DATASCUT", "NRPERS", "NRCON", "DATACON", "OBS",    "OBS2"};

std::string SubscriberColumnList(std::string_view table = {});

// The row at the statement's current step, selected with SubscriberColumnList from `first` on.
// Blank numbers read as 0, except IDAB and DATACON, which stay blank.
SubscriberRow ReadSubscriberRow(const Statement& s, int first = 0);

// The INSERT of a whole row; its parameters follow SubscriberColumn.
std::string SubscriberInsertSql();
std::vector<SqlValue> SubscriberValues(const SubscriberRow& row);
void InsertSubscriber(Database& db, const SubscriberRow& row);

// The UPDATE of every column but IDAB and DATAIN (the entry day never changes) of the rows
// with the row's IDAB.
void UpdateSubscriber(Database& db, const SubscriberRow& row);

} // namespace brendok
