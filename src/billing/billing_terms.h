// The billing terms of a charge (a row of DefCont) and of each subscription given from it (a row
// of AbOm, which keeps its own copy of them): what is billed, how often and on which day, and
// the penalty its debits bear. Both tables name these columns alike, so one column list and one
// reader serve both; a record that needs more reads its own columns after these.
#pragma once

#include "store/charge_terms_row.h"
#include "store/money.h"
#include "store/record_id.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace brendok {

class Statement;

// The terms as the row types hold them.
using BillingTerms = ChargeTerms;

// The terms' columns, in the order ReadBillingTerms reads them.
inline constexpr std::array<const char*, 12> kBillingTermsColumns = {
    "IDCON",   "DENUM",     "RATA",       "ZIUAIMP", "PERLUNI",   "PENAL",
    "PENALPE", "PENALDELA", "PENALDELAP", "MAXSOLD", "DATASTART", "DATASTOP"};
// The first column after the terms, where a record's own columns start.
inline constexpr int kBillingTermsColumnCount = static_cast<int>(kBillingTermsColumns.size());

// The terms' columns as the start of a SELECT list ("IDCON, DENUM, ..."), each name after
// `table` ("o." in a query that names AbOm o).
std::string BillingTermsColumns(std::string_view table = {});

// Reads the terms of the statement's current row, selected with BillingTermsColumns first, into
// `terms` (the part of a record that holds them). Blank numbers read as 0, except IDCON and
// PENAL, which stay blank.
void ReadBillingTerms(const Statement& s, BillingTerms& terms);

} // namespace brendok
