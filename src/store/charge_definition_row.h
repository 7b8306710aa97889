// A row of DefCont: a charge the office bills, periodic or one-off, for every subscriber or only
// for those whose number of persons lies within a band.
#pragma once

#include "store/charge_terms_row.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Database;

struct ChargeDefinitionRow {
    ChargeTerms terms;          // IDCON ... DATASTOP; terms.charge is the row's identifier
    std::string fixedPrice;     // PRETFIX: "X" the amount as it is, else times the persons
    std::string personsBandSet; // PEPERS: "X" only the persons band, "-" everybody
    int minPersons = 0;         // MINPERS
    int maxPersons = 0;         // MAXPERS

    friend bool operator==(const ChargeDefinitionRow&, const ChargeDefinitionRow&) = default;
};

enum class ChargeDefinitionColumn {
    Charge,
    Name,
    Amount,
    FixedPrice,
    PersonsBandSet,
    BillingDay,
    PeriodMonths,
    MinPersons,
    MaxPersons,
    PenaltyPercent,
    PenaltyPer,
    PenaltyDelay,
    PenaltyDelayUnit,
    PenaltyCapped,
    StartDay,
    StopDay,
};

inline constexpr std::array<const char*, 16> kChargeDefinitionColumns = {
    "IDCON",   "DENUM", "RATA",    "PRETFIX",   "PEPERS",     "ZIUAIMP", "PERLUNI",   "MINPERS",
    "MAXPERS", "PENAL", "PENALPE", "PENALDELA", "PENALDELAP", "MAXSOLD", "DATASTART", "DATASTOP"};

std::string ChargeDefinitionColumnList(std::string_view table = {});

// The row at the statement's current step, selected with ChargeDefinitionColumnList from `first`
// on. Blank numbers read as 0, except IDCON and PENAL, which stay blank.
ChargeDefinitionRow ReadChargeDefinitionRow(const Statement& s, int first = 0);

// The INSERT of a whole row; its parameters follow ChargeDefinitionColumn.
std::string ChargeDefinitionInsertSql();
std::vector<SqlValue> ChargeDefinitionValues(const ChargeDefinitionRow& row);
void InsertChargeDefinition(Database& db, const ChargeDefinitionRow& row);

} // namespace brendok
