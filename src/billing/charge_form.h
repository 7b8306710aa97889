// The checks of the charge dialog, in the order the user meets them, apart from the window so
// they can be tested on plain values.
#pragma once

#include "billing/charges.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brendok {

// What the charge dialog's controls hold when the user saves.
struct ChargeForm {
    std::string name;         // as typed
    std::int64_t rate100 = 0; // amount in hundredths (bani)
    bool personsBand = false;
    int minPersons = 0;
    int maxPersons = 0;
    bool fixedPrice = false;
    bool periodic = false;
    int periodMonths = 0;
    int billingDay = 0;
    std::int64_t penalty100 = 0; // percent in hundredths, as typed
    std::string penaltyPer = "luna";
    int penaltyDelay = 0;
    std::string penaltyDelayUnit = "ziua";
    bool penaltyCapped = false;
    int startDay = 0;
};

// The control a problem points at.
enum class ChargeField { Name, Rate, MaxPersons, Period, BillingDay, PenaltyDelay };

struct ChargeProblem {
    ChargeField field;
    std::string text;
};

struct ChargeCheck {
    std::string cleanedName;         // the dialog shows it whatever the outcome
    std::optional<int> wholePenalty; // the penalty with its decimals cut, once that step ran
    std::optional<ChargeProblem> problem;
    NewCharge charge; // meaningful only without a problem
};

// Cleans the name and checks the form field by field, stopping at the first problem. The
// overlap with other charges needs the tables and is checked afterwards (FindOverlappingCharge).
ChargeCheck CheckChargeForm(const ChargeForm& form);

} // namespace brendok
