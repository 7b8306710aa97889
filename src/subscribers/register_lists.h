// What the subscriber register shows: every subscriber, read once and narrowed in memory by the
// filter, and for the selected one its subscriptions, open debits and collection documents.
#pragma once

#include "store/money.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Workspace;

// One row of Abonat as the register lists it. Blank numbers read as 0.
struct RegisterSubscriber {
    std::int64_t idab = 0;
    std::string nume, tippf, cnp, rol, loc, strada, nr, nrcon, obs, obs2;
    int datain = 0, dataout = 0, datascut = 0, nrpers = 0, datacon = 0;

    bool inactive() const { return dataout > 999; }
    // The notes: OBS, and when OBS2 is not blank, OBS padded to 200 characters and OBS2.
    std::string notes() const;
};

// "dd.MM.yyyy" for a day number above 999, "-" otherwise.
std::string RegisterDate(int dayNumber);

// Every subscriber, ordered by name.
std::vector<RegisterSubscriber> ReadRegisterSubscribers(Workspace& ws);

// The filter of the register; an empty text or kAny leaves its criterion out.
struct SubscriberFilter {
    static constexpr char kAny = 0;
    std::string namePrefix;  // the name begins with it (compared as typed: names are capitals)
    bool activeOnly = false; // entered, and not gone before today
    std::string locality;    // equal
    std::string street;      // equal
    std::string number;      // equal
    char personType = kAny;  // 'F' or 'J'
};

bool PassesFilter(const RegisterSubscriber& s, const SubscriberFilter& filter, int today);

// The register's columns that can order the list, by field name ("NUME", "DATAINS", "INACTIV",
// ...): a calculated date column orders by its date, "Oprit" by the leaving date. Stable, so
// equal values keep their order. False, leaving the list as it is, for an unknown field.
bool SortSubscribers(std::vector<RegisterSubscriber>& rows, std::string_view field);

struct RegisterSubscription {
    std::string idserv;
    std::string idcon;
    std::string denum;
    Money rata;
    Money penal;
    std::string penalpe, penaldelap, maxsold;
    int penaldela = 0, datastart = 0, datastop = 0, lunaadd = 0, ziuaimp = 0, perluni = 0;
};

// The subscriptions of `idab`, active ones (DATASTOP 0) first, then by name.
std::vector<RegisterSubscription> ReadSubscriptionsOf(Workspace& ws, std::int64_t idab);

struct RegisterDebit {
    std::string iddeb;
    std::string idserv;
    std::string idcon;
    int datadeb = 0;
    std::string denum;
    Money rata;
    Money sold;
};

// The debits of `idab` not paid in full (SOLD <> 0), by date, then IDDEB.
std::vector<RegisterDebit> ReadOpenDebitsOf(Workspace& ws, std::int64_t idab);

struct RegisterDocument {
    std::string idchit;
    std::string anulat, docjus, docseria, docnr;
    int docdata = 0;
    Money incasat, platit;
    std::string reprez;
};

// The collection documents of `idab`, newest first (DOCDATA, then IDCHIT, descending).
std::vector<RegisterDocument> ReadDocumentsOf(Workspace& ws, std::int64_t idab);

} // namespace brendok
