// What the subscriber register shows: every subscriber, read once and narrowed in memory by the
// filter, and for the selected one its subscriptions, open debits and collection documents.
#pragma once

#include "billing/billing_terms.h"
#include "store/debit_row.h"
#include "store/document_row.h"
#include "store/money.h"
#include "subscribers/subscriber_records.h"
#include "text/romanian_letters.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Workspace;

// "dd.MM.yyyy" for a day number that HasDate, "-" otherwise.
std::string RegisterDate(int dayNumber);

// The filter of the register; an empty text or kAny leaves its criterion out. Its texts are set
// like strings and kept in the stored form of ș ț (ş ţ), folded once, so a filter typed on a
// Romanian keyboard finds the stored rows without a fold per row.
struct SubscriberFilter {
    static constexpr char kAny = 0;
    StoredLetterText namePrefix; // the name, or a later word of it, begins with it (compared as
                                 // typed: names are capitals)
    bool activeOnly = false;     // entered, and not gone before today
    StoredLetterText locality;   // equal
    StoredLetterText street;     // equal
    StoredLetterText number;     // equal
    char personType = kAny;      // 'F' or 'J'
};

bool PassesFilter(const Subscriber& s, const SubscriberFilter& filter, int today);

// Whether the name begins with `prefix` ("STEFAN" in "STEFAN LIVIU"), only a later word of it
// does ("SAVIN STEFAN"), or neither. The register lists the first kind before the second.
enum class NameMatch { None, Start, LaterWord };
NameMatch MatchName(std::string_view name, std::string_view prefix);

// The register's columns that can order the list, by field name ("NUME", "DATAINS", "INACTIV",
// ...): a text column in the Romanian alphabetical order, a calculated date column by its date,
// "Oprit" by the leaving date. Stable, so equal values keep their order. False, leaving the
// list as it is, for an unknown field.
bool SortSubscribers(std::vector<Subscriber>& rows, std::string_view field);

struct RegisterSubscription : BillingTerms {
    RecordId id;             // IDSERV
    int lastBilledMonth = 0; // LUNAADD: yyyymm; 0 before the first debit
};

// The subscriptions of `idab`, active ones (DATASTOP 0) first, then by name.
std::vector<RegisterSubscription> ReadSubscriptionsOf(Workspace& ws, RecordId idab);

// The register shows debits and documents as their rows.
using RegisterDebit = DebitRow;

// The debits of `idab` not paid in full (SOLD <> 0), by date, then IDDEB.
std::vector<RegisterDebit> ReadOpenDebitsOf(Workspace& ws, RecordId idab);

using RegisterDocument = DocumentRow;

// The collection documents of `idab`, newest first (DOCDATA, then IDCHIT, descending).
std::vector<RegisterDocument> ReadDocumentsOf(Workspace& ws, RecordId idab);

} // namespace brendok
