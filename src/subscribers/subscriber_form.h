// The checks of the subscriber dialog, in the order the user meets them, apart from the window
// so they can be tested on plain values.
#pragma once

#include "subscribers/subscriber_records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brendok {

// What the subscriber dialog's controls hold when the user saves. Dates are day numbers.
struct SubscriberForm {
    std::string nume, cnpcui, rol, loc, strada, nr, nrcon, obs;
    bool juridical = false;      // TipPFC on "JURIDICA", else "FIZICA"
    std::int64_t persons100 = 0; // NrPers in hundredths, as the numeric edit reads it
    int datacon = 0, datain = 0;
    bool leaves = false; // DataOutCheck ticked
    int dataout = 0;
    bool exempt = false; // DataScutCheck ticked
    int datascut = 0;
};

// The control a problem points at.
enum class SubscriberField { Name, Code, Locality, LeavingDate, ExemptionDate };

struct SubscriberProblem {
    SubscriberField field;
    std::string text;
};

struct SubscriberCheck {
    // The form after the cleaning steps that ran before the first problem (the dialog shows it
    // whatever the outcome); NrPers becomes whole once its step is reached.
    SubscriberForm cleaned;
    std::optional<SubscriberProblem> problem;
    // The values to store, meaningful only without a problem: idab 0, every text but the notes
    // in capitals, the notes cleaned and cut into OBS (200 characters) and OBS2 (the next 200),
    // DATAOUT and DATASCUT 0 unless their box is ticked.
    Subscriber record;
};

// Cleans the typed texts and checks the form step by step, stopping at the first problem.
SubscriberCheck CheckSubscriberForm(const SubscriberForm& form);

} // namespace brendok
