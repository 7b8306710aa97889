// Corrections the operator makes by hand to what billing produced for one subscriber: a debit
// added from a one-off charge, a manual debit deleted, and new amounts for a subscription, one
// debit or a run of debits. Each operation is one transaction that writes its history record;
// an engine error (StoreError) rolls all of it back. Amounts are exact (cents); day numbers
// count days since 30 December 1899.
#pragma once

#include "billing/charges.h"
#include "store/money.h"
#include "store/record_id.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

// The amount a manual debit from `charge` starts from: the charge's RATA, or RATA x persons for a
// charge of a persons band (PEPERS "X").
Money ManualDebitAmount(const ChargeRow& charge, int persons);

// Adds a manual debit (IDSERV -1) of `amount` dated `day` to subscriber `idab`, named and with the
// penalty terms of one-off charge `charge`, and writes the history under `subscriberName`. A
// charge without penalty gives a debit that never bears one (PENALDATA 0). Returns the new
// IDDEB; the number taken is not reused when the transaction fails.
RecordId AddManualDebit(Workspace& ws, RecordId idab, const std::string& subscriberName,
                        const ChargeRow& charge, int day, Money amount);

enum class DebitDeletion {
    Allowed,
    FromSubscription, // billed from a subscription: stop or change the subscription instead
    Collected,        // something was collected on it (SOLD differs from RATA)
    Settlement2023,   // the 2023 settlement debit, which goes away by itself
    Missing,          // no debit with that IDDEB
};

// Whether debit `iddeb` may be deleted; the first reason against it, in the order the operator
// is told them.
DebitDeletion CheckDebitDeletion(Workspace& ws, RecordId iddeb);

// The lines of the message that refuses a deletion; none for Allowed and Missing.
std::vector<std::string> DebitDeletionRefusal(DebitDeletion reason);

// Deletes debit `iddeb` when CheckDebitDeletion allows it, writing the history under
// `subscriberName` first. Returns the check's outcome; nothing changes unless it is Allowed.
DebitDeletion DeleteManualDebit(Workspace& ws, RecordId iddeb, const std::string& subscriberName);

// Sets the amount of subscription `idserv` (the debits it already produced keep theirs) and
// writes the history. Nothing happens when there is no such subscription.
void ChangeSubscriptionAmount(Workspace& ws, RecordId idserv, const std::string& subscriberName,
                              Money amount);

// Sets the amount of debit `iddeb`, keeping what was collected on it collected: SOLD becomes
// amount - (RATA - SOLD), negative when less is now owed than was paid. Writes the history.
// Nothing happens when there is no such debit.
void ChangeDebitAmount(Workspace& ws, RecordId iddeb, const std::string& subscriberName,
                       Money amount);

// Changes debit `iddeb` as ChangeDebitAmount does, then each following open debit (SOLD <> 0) of
// the same subscriber in the order DATADEB, IDDEB, up to the first one of another charge (IDCON).
// Writes one history record for the run. Returns how many debits changed (0 when there is no
// such debit).
int ChangeDebitAmountsDown(Workspace& ws, RecordId iddeb, const std::string& subscriberName,
                           Money amount);

} // namespace brendok
