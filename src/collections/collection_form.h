// The checks of the collection dialog, in the order the user meets them, apart from the window
// so that brendok-cli collect refuses what the dialog refuses, with the same words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brendok {

// What the collection dialog's controls hold when the user confirms.
struct CollectionForm {
    std::string series, payer, reprez; // as typed
    int day = 0;                       // the document's date
    // The date of the subscriber's newest document (LatestDocumentDay): none may come before it.
    int latestDay = 0;
    std::int64_t amount100 = 0; // the sum in hundredths (bani)
};

// The control a problem points at.
enum class CollectionField { Date, Amount };

struct CollectionProblem {
    CollectionField field;
    std::string text;
};

struct CollectionCheck {
    // The typed texts cleaned (CleanText): the dialog shows them whatever the outcome.
    std::string series, payer, reprez;
    std::optional<CollectionProblem> problem;
};

// What the dialog holds for a subscriber when the clerk types only the date and the sum: the
// subscriber pays ("NAME C.N.P. code") for "INCASARE DEBITE NAME C.N.P. code".
CollectionForm ProposedCollectionForm(const std::string& name, const std::string& personalCode,
                                      int day, int latestDay, std::int64_t amount100);

// Cleans the typed texts and checks the form, stopping at the first problem. A number typed by
// hand that a valid document holds needs the tables and is checked afterwards
// (DocumentHoldingNumber).
CollectionCheck CheckCollectionForm(const CollectionForm& form);

} // namespace brendok
