// Subscribers as stored in Abonat, and what adding, changing and removing one does to its
// subscriptions, debits and documents. Each of the three changes is one transaction: after an
// error of the table engine every table is as it was before (identifiers already taken from
// the counters are not handed out again).
#pragma once

#include "store/record_id.h"
#include "store/subscriber_row.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

// One Abonat row as stored; blank numbers read as 0. Dates are day numbers (0: none).
struct Subscriber {
    RecordId idab{0};
    std::string nume, tippf, cnp, rol, loc, strada, nr, nrcon, obs, obs2;
    int datain = 0, dataout = 0, datascut = 0, nrpers = 0, datacon = 0;
};

// The first Abonat row with this IDAB.
std::optional<Subscriber> ReadSubscriber(Workspace& ws, RecordId idab);
// Every subscriber, ordered by name in the Romanian alphabetical order.
std::vector<Subscriber> ReadSubscribersByName(Workspace& ws);
// The subscribers whose CNP/CUI is `code`, in the order they were stored.
std::vector<Subscriber> ReadSubscribersWithCode(Workspace& ws, const std::string& code);

// The Abonat row that holds `s`, field for field.
SubscriberRow SubscriberRowOf(const Subscriber& s);

// The notes as the register shows them: OBS, and when OBS2 is not blank, OBS padded with blanks
// to 200 characters followed by OBS2.
std::string NotesText(const Subscriber& s);

struct AddedSubscriber {
    RecordId idab{0};
    RecordId lastIdserv; // the last subscription created; blank when none
};

// Stores `values` (its idab, dataout and datascut are not used) under the next IDAB, still
// served and not exempt, writes the history, gives it every periodic charge that applies at its
// entry day and bills each of its subscriptions up to yesterday.
AddedSubscriber AddSubscriber(Workspace& ws, const Subscriber& values);

// Saves the changed subscriber values.idab (its datain is not used: the entry day never
// changes). A leaving day (dataout not 0) stops its active subscriptions at that day and
// deletes their unpaid debits from that day on; clearing the leaving day restarts the
// subscriptions stopped at the old one. A new number of persons stops, re-prices or adds
// subscriptions. Throws StoreError when there is no such subscriber.
void EditSubscriber(Workspace& ws, const Subscriber& values);

// Whether the subscriber has collection documents (rows of Chitante).
bool SubscriberHasDocuments(Workspace& ws, RecordId idab);

// Writes the history and deletes the subscriber and every row that carries its IDAB: its
// subscriptions, debits, archived balances, documents and their lines, and enforcement acts.
// Does nothing when there is no such subscriber.
void DeleteSubscriber(Workspace& ws, RecordId idab);

} // namespace brendok
