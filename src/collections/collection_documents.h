// Collection documents: their kinds and numbers, recording a collection on a subscriber's
// debits, and cancelling the most recent one. Recording and cancelling are each one
// transaction: after an error of the table engine every table is as it was before (numbers
// and identifiers already taken from the counters are not handed out again).
#pragma once

#include "collections/debt_breakdown.h"
#include "store/money.h"
#include "store/record_id.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

enum class DocumentKind { Receipt = 0, BankTransfer = 1, WriteOff = 2, CardPayment = 3 };

// "CHITANTA", "VIRAMENT BANCAR", "BORDEROU SCADERE", "PLATA CU CARD".
const char* KindText(DocumentKind kind);
// The kind whose text this is; false for any other text.
bool KindOfText(const std::string& text, DocumentKind& kind);

struct ShownNumber {
    std::string series, number;
    bool changes = true;        // false for a bank transfer: the fields keep what they show
    bool seriesChanges = false; // only receipts have a series of their own
};

// The series and number the collection dialog proposes: the counter's next number (not taken)
// or the workstation's own next number.
ShownNumber ShownDocumentNumber(Workspace& ws, DocumentKind kind, bool automatic);

// Fixes the number of a confirmed document. Automatic: takes the next number of the kind and
// returns it. Manual: the workstation remembers the series (receipts) and `number` + 1, the
// kind's shared counter moves past `number` (MoveNumberingPast), and `number` is returned in
// plain form. A bank transfer has no numbering: `number` is returned.
std::string SettleDocumentNumber(Workspace& ws, DocumentKind kind, bool automatic,
                                 const std::string& series, const std::string& number);

// The valid document of the kind already holding this series and number, told for the clerk;
// empty when the number is free or the kind has no numbering (a bank transfer).
std::string DocumentHoldingNumber(Workspace& ws, DocumentKind kind, const std::string& series,
                                  const std::string& number);

// DOCDATA of the subscriber's newest document, cancelled ones included; 0 when there is none.
// A new document may not be dated before it.
int LatestDocumentDay(Workspace& ws, RecordId idab);

struct CollectionInput {
    DocumentKind kind = DocumentKind::Receipt;
    std::string series, number; // the number as settled
    int day = 0;                // the document's date
    std::string payer, reprez;
    Money amount;           // above 0
    std::string amountText; // the amount as typed, for the history
};

struct RecordedCollection {
    RecordId idchit;
    std::vector<BreakdownRow> lines; // as written to DetChit, with the advance's new IDDEB
};

// Spreads the amount over subscriber idab's debits at the workspace's today and writes the
// document, its lines, the new balances, the old ones for a later cancellation and the
// history. Throws StoreError when there is no such subscriber, or when a valid document of the
// kind holds the series and number already (NumberInUseRefusal).
RecordedCollection RecordCollection(Workspace& ws, RecordId idab, const CollectionInput& in);

enum class Cancellation { Cancelled, NotMostRecent, Missing, NoSubscriber };

// Cancels document `idchit` when it is its subscriber's most recent valid document (newest by
// DOCDATA, then IDCHIT; cancelled receipts do not count); a document of no subscriber (IDAB 0
// or below) is no collection and is left alone (NoSubscriber). The debits get back their archived
// balances and an advance the collection created goes away; a receipt stays, marked "X", any
// other kind is deleted with its lines. `step`, when given, is called after each of the three
// stages, for a progress display.
Cancellation CancelCollection(Workspace& ws, RecordId idchit,
                              const std::function<void()>& step = {});

// The message that refuses to cancel a document that is not the most recent.
std::string CancellationRefusal();
// The message that refuses to cancel, as a collection, a document of no subscriber (the cash
// desk's own entries): those are undone in the cash register.
std::string NoSubscriberRefusal();

} // namespace brendok
