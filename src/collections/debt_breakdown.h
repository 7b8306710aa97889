// How a collected amount is spread over what a subscriber owes, before anything is written:
// existing credit first, then the amount, both on the open debits oldest first; a debit in
// arrears is paid together with its penalty; what is left becomes one advance payment. The
// breakdown is kept in memory: it lives only from the reading of the debits to their writing,
// inside one transaction, so a working table on disk would add nothing.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

// One row of the breakdown: the columns of a debit plus how the collection settles it.
struct BreakdownRow {
    RecordId iddeb; // 0 on the new advance-payment row
    RecordId idserv, idcon;
    RecordId idab{0};
    int datadeb = 0, lunadeb = 0;
    std::string denum;
    Money rata, sold; // sold: the balance the debit keeps afterwards
    Money penal;
    std::string penalpe;
    int penaldata = 0;
    std::string maxsold;
    Money resti;   // settles the debit as arrears
    Money penali;  // pays its penalty
    Money curenti; // settles it as current; on a credit row the credit taken out (negative), on
                   // the advance-payment row the new credit
    bool credit = false; // credit rows and the advance-payment row
};

inline constexpr const char* kAdvancePaymentName = "PLATA IN AVANS";

// Spreads `amount` (above 0) over the open debits (SOLD <> 0) of subscriber `idab`, in the order
// DATADEB, IDDEB. Arrears and penalties are judged at `today`. Over all rows RESTI + PENALI +
// CURENTI adds up to `amount`.
std::vector<BreakdownRow> BuildDebtBreakdown(Workspace& ws, RecordId idab, Money amount, int today);

} // namespace brendok
