// The cash register: the day book of the cash desk. For one day it lists the receipts that
// collections issued (DOCJUS "CHITANTA") and the entries the cashier records by hand (IDAB -1),
// with the balance carried over from the earlier days. It keeps no table of its own: every
// row lives in Chitante. Amounts are exact (Money); days are day numbers.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

// IDAB of a row the cashier recorded in the register rather than a subscriber's document.
inline constexpr RecordId kCashEntryIdab{-1};

// The Chitante rows the register lists, as an SQL condition: receipts of collections and the
// cashier's entries, cancelled documents left out.
inline constexpr const char* kCashRegisterRows =
    "(DOCJUS = 'CHITANTA' OR IDAB = -1) AND (ANULAT IS NULL OR ANULAT <> 'X')";

// One row of the register as the window lists it. Blank numbers read as 0.
struct CashRow {
    RecordId idchit{0};
    RecordId idab{0};
    std::string docjus;
    std::string docseria;
    std::int64_t docnr = 0;
    int docdata = 0;
    std::string nume;
    Money incasat;
    Money platit;
    std::string reprez;

    // Recorded in the register (and so deletable there), not issued by collections.
    bool isEntry() const { return idab == kCashEntryIdab; }
};

struct CashDay {
    int day = 0;
    // Every receipt ("CHITANTA") and every payment out (PLATIT > 0, whoever recorded it) dated
    // before `day`, received minus paid, cancelled documents left out.
    Money previousBalance;
    // The register's rows of `day`: receipts of collections and the cashier's entries, not
    // cancelled, in IDCHIT order.
    std::vector<CashRow> rows;
    Money totalIn;  // sum of INCASAT over `rows`
    Money totalOut; // sum of PLATIT over `rows`
    Money finalBalance() const { return previousBalance + totalIn - totalOut; }
};

// The two balances deliberately use different rows: the previous balance counts payments out
// that other parts of the program record but the register does not list, and leaves out the
// cashier's receipts unless their type is "CHITANTA". Read-only; throws StoreError.
Money CashPreviousBalance(Workspace& ws, int day);
std::vector<CashRow> CashRowsOfDay(Workspace& ws, int day);
CashDay ReadCashDay(Workspace& ws, int day);

} // namespace brendok
