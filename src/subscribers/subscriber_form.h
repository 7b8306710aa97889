// The checks of the subscriber dialog, in the order the user meets them, apart from the window
// so they can be tested on plain values.
#pragma once

#include "subscribers/subscriber_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The questions asked after the checks pass, before anything is stored: values that are
// allowed but far likelier a slip of the keyboard. Each is the text of a Da/Nu question, or
// none when there is nothing to ask.

// More persons than a household holds: typed in the wrong field, or a digit too many.
inline constexpr int kMostLikelyPersons = 20;
std::optional<std::string> PersonsQuestion(const Subscriber& record);

// The CNP/CUI of `record` is already held by one of `holders` other than `self` (the
// subscriber being changed; 0 for a new one) that is active on `today`: the same person typed
// in twice. Names the first such holder.
std::optional<std::string> SharedCodeQuestion(const Subscriber& record, RecordId self,
                                              const std::vector<Subscriber>& holders, int today);

} // namespace brendok
