// What the cashier records in the register by hand: payments out of the desk (cash handed to
// the bank, payroll) and receipts that belong to no subscriber. Each is one Chitante row with
// IDAB -1 and no subscriber data.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

enum class CashEntryKind { Payment, Receipt };

// An entry as the cashier typed it. The texts are cleaned when stored (CleanText: trimmed,
// double quotes turned into blanks, runs of blanks made one).
struct CashEntry {
    CashEntryKind kind = CashEntryKind::Payment;
    std::string docjus;   // document type, up to 16 characters
    std::string docseria; // up to 20 characters
    std::int64_t docnr = 0;
    int docdata = 0;    // day number
    Money amount;       // received for a receipt, paid out for a payment
    std::string reprez; // what the amount stands for, up to 120 characters
};

// The document types offered for a new entry: the distinct non-blank DOCJUS of the rows that
// paid out (a payment) or received (a receipt) something, in the Romanian alphabetical order,
// without the kinds that never pass through the cash desk ("VIRAMENT BANCAR", the write-off
// list "BORDEROU SCADERE" or "BORD.SCADERE", "PLATA CU CARD").
std::vector<std::string> CashDocumentTypes(Workspace& ws, CashEntryKind kind);

// Stores the entry under the next IDCHIT (the counter collections use too) in one transaction
// and returns that IDCHIT. The texts are cleaned and bound, never spliced into the SQL. No
// history record is written for the register. A number a valid document of the same type and
// series holds already is refused (NumberInUseRefusal); a receipt's number moves the shared
// receipt counter past it. Throws StoreError; nothing is stored then (the IDCHIT taken is not
// reused).
RecordId AddCashEntry(Workspace& ws, const CashEntry& entry);

// Deletes the entry `idchit` in one transaction. Only the cashier's own entries (IDAB -1) go:
// a receipt of collections is cancelled there, never deleted here. Returns whether a row went.
bool DeleteCashEntry(Workspace& ws, RecordId idchit);

} // namespace brendok
