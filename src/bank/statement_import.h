// Recording a statement: each credit matched to one subscriber becomes a "VIRAMENT BANCAR"
// collection through the same operation as the collection dialog, dated the booking day; the
// whole statement in one transaction under the folder's lock. Every credit recorded is kept in
// the data folder's table of imported credits, so that the same credit (account, bank
// reference, day and amount) is never recorded twice, whatever file it comes in.
#pragma once

#include "bank/credit_matching.h"
#include "bank/statement.h"
#include "store/progress.h"
#include "store/record_id.h"

#include <vector>

namespace brendok {

class Workspace;

enum class CreditOutcome {
    Recorded,        // a collection was recorded (idchit)
    AlreadyImported, // recorded before, from this file or another (idchit: that collection)
    Unmatched,       // no subscriber, or several: left for the clerk
    NotACandidate,   // a debit, or not in RON: listed and left alone
    Duplicate,       // the same credit twice in this file: the first one counts
    Refused,         // the collection's own rules refuse it (a day before the subscriber's
                     // newest document): left for the clerk, with why
};

struct ImportedCredit {
    StatementEntry entry;
    CreditMatch match;
    CreditOutcome outcome = CreditOutcome::Unmatched;
    RecordId idchit;     // the collection, when there is one
    std::string problem; // for Refused: the collection rule's text
};

// Creates the two tables of the bank import when the data folder lacks them: ExtrasImp (each
// credit recorded) and ConturiAb (IBANs the office confirmed, one subscriber each).
void CreateBankTables(Workspace& ws);

// What importing would do, without writing: matches, and credits already imported.
std::vector<ImportedCredit> PlanImport(Workspace& ws, const StatementFile& file);

// Records the credits of `plan` whose match is one subscriber, except those already imported
// and duplicates; `chosen` may override the subscriber of a credit (the clerk's pick, by index
// into plan; a blank id leaves the credit for later). One transaction for all of them.
// Returns the plan with outcomes and documents filled in.
struct ClerkChoice {
    std::size_t index = 0;
    RecordId subscriber; // blank: leave the credit for later
};
std::vector<ImportedCredit> RecordImport(Workspace& ws, const std::vector<ImportedCredit>& plan,
                                         const std::vector<ClerkChoice>& chosen = {},
                                         const PassProgress* progress = nullptr);

// Remembers that `iban` pays for `subscriber` (the clerk confirmed it).
void ConfirmIban(Workspace& ws, const std::string& iban, RecordId subscriber);

} // namespace brendok
