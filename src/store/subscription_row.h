// A row of AbOm: a subscription, one charge given to one subscriber, with its own copy of the
// charge's terms (its amount may differ: per person, or changed by hand) and the last month it
// was billed for.
#pragma once

#include "store/charge_terms_row.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Database;

struct SubscriptionRow {
    RecordId id;             // IDSERV
    RecordId subscriber;     // IDAB
    ChargeTerms terms;       // IDCON ... DATASTOP, as in DefCont
    int lastBilledMonth = 0; // LUNAADD: yyyymm; 0 before the first debit

    friend bool operator==(const SubscriptionRow&, const SubscriptionRow&) = default;
};

enum class SubscriptionColumn {
    Id,
    Subscriber,
    Charge,
    Name,
    Amount,
    BillingDay,
    PeriodMonths,
    PenaltyPercent,
    PenaltyPer,
    PenaltyDelay,
    PenaltyDelayUnit,
    PenaltyCapped,
    StartDay,
    StopDay,
    LastBilledMonth,
};

inline constexpr std::array<const char*, 15> kSubscriptionColumns = {
    "IDSERV",  "IDAB",      "IDCON",      "DENUM",   "RATA",      "ZIUAIMP",  "PERLUNI", "PENAL",
    "PENALPE", "PENALDELA", "PENALDELAP", "MAXSOLD", "DATASTART", "DATASTOP", "LUNAADD"};

std::string SubscriptionColumnList(std::string_view table = {});

// The row at the statement's current step, selected with SubscriptionColumnList from `first` on.
// Blank numbers read as 0, except the identifiers and PENAL, which stay blank.
SubscriptionRow ReadSubscriptionRow(const Statement& s, int first = 0);

// The INSERT of a whole row; its parameters follow SubscriptionColumn.
std::string SubscriptionInsertSql();
std::vector<SqlValue> SubscriptionValues(const SubscriptionRow& row);
void InsertSubscription(Database& db, const SubscriptionRow& row);

} // namespace brendok
