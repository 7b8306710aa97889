// Charges: the billable services the administrator defines once (rows of DefCont). A periodic
// charge is given to subscribers as subscriptions and billed every few months; a one-off charge
// is only ever picked by hand for one debit.
#pragma once

#include "billing/billing_terms.h"
#include "billing/debit_run.h"
#include "store/money.h"
#include "store/record_id.h"

#include <optional>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

// One row of DefCont: the terms its subscriptions copy, and how it is given to subscribers.
struct ChargeRow : BillingTerms {
    std::string fixedPrice;     // PRETFIX: "X" fixed price, else per person
    std::string personsBandSet; // PEPERS: "X" only the persons band, "-" everybody
    int minPersons = 0;         // MINPERS
    int maxPersons = 0;         // MAXPERS

    bool periodic() const { return periodMonths >= 1; }
    bool activePeriodic() const { return periodMonths > 0 && stopDay == 0; }
    bool stoppedPeriodic() const { return periodMonths > 0 && stopDay > 0; }
    // "dd.MM.yyyy", or "-" for a day number below 1.
    std::string startText() const;
    std::string stopText() const;
};

// Every charge, ordered by name in the Romanian alphabetical order.
std::vector<ChargeRow> ListCharges(Workspace& ws);
// The charge with this IDCON.
std::optional<ChargeRow> FindCharge(Workspace& ws, RecordId idcon);
// The periodic charges a subscriber with `persons` persons has at day `day`: not stopped by then,
// and either for everybody (band 0..0) or a band charge (PEPERS "X") whose band holds `persons`.
// In the table's order.
std::vector<ChargeRow> ListPeriodicChargesAt(Workspace& ws, int persons, int day);
// The one-off charges that may be debited to a subscriber with `persons` persons: those for
// everybody (band 0..0) and those whose band holds `persons`, ordered by name.
std::vector<ChargeRow> ListOneOffCharges(Workspace& ws, int persons);

// A new charge as the charge dialog describes it, its name already cleaned.
struct NewCharge {
    std::string name;
    Money rate;
    bool fixedPrice = false;
    bool personsBand = false; // else for all subscribers
    int minPersons = 0;
    int maxPersons = 0;
    bool periodic = false; // else added by hand
    int periodMonths = 0;
    int billingDay = 0;
    int penaltyPercent = 0; // whole percent
    std::string penaltyPer = "luna";
    int penaltyDelay = 0;
    std::string penaltyDelayUnit = "ziua";
    bool penaltyCapped = false;
    int startDay = 0;
};

// The persons band a new periodic charge would cover: its own band, or every number of persons
// for a charge for all subscribers (which doubles up with any active periodic charge).
struct PersonsBand {
    int min = 0;
    int max = 0;
};
PersonsBand BandOf(const NewCharge& charge);

// The name of an active periodic charge that already bills some of the subscribers `charge`
// would bill: one for all subscribers, or one whose band meets BandOf(charge). Nothing for a
// one-off charge, which never becomes a subscription.
std::optional<std::string> FindOverlappingCharge(Workspace& ws, const NewCharge& charge);

struct AddedCharge {
    RecordId idcon;
    int subscribers = 0; // subscribers it was given to
};

// Stores the charge under the next IDCON, writes the history and, for a periodic charge, gives
// it to its subscribers with their debits up to yesterday. One transaction: on an error nothing
// of it stays (the IDCON taken is not reused).
AddedCharge AddCharge(Workspace& ws, const NewCharge& charge,
                      const ProgressCallback& progress = {});

// Stops charge `idcon` at day `day` for every subscriber: the charge and all its subscriptions
// get DATASTOP `day`, and its unpaid debits dated on or after `day` are deleted. Writes the
// history. One transaction. Returns false, changing nothing, when `day` is before the charge's
// start or there is no such charge.
bool StopCharge(Workspace& ws, RecordId idcon, int day);

// Deletes charge `idcon` and its subscriptions; its debits stay as manual debits (IDSERV -1).
// Writes the history. One transaction. Returns false when there is no such charge.
bool DeleteCharge(Workspace& ws, RecordId idcon);

} // namespace brendok
