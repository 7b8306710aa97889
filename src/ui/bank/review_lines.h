// The lines of the review window: each entry of the statement with what importing would do,
// and what the clerk decided about it (a subscriber picked, or the credit left for later).
#pragma once

#include "bank/statement_import.h"
#include "ui/list_model.h"

#include <QString>
#include <vector>

namespace brendok {

struct ReviewLine {
    ImportedCredit credit;
    std::size_t index = 0; // into the plan
    bool picked = false;   // the clerk chose the subscriber (`chosen`)
    RecordId chosen;
    std::string chosenName;
    std::string proposedName; // the name of credit.match.subscriber, when there is one
    bool later = false;       // the clerk left it for later: not recorded

    // The subscriber the credit would be recorded for: the clerk's pick, else the match;
    // blank when nobody.
    RecordId subscriber() const;
    // Whether "&Inregistreaza" records it.
    bool toRecord() const;
    // Whether it is a credit nobody is given: no match, an ambiguous one, or left for later.
    bool unmatched() const;
};

// "CNP", "ROL/contract", "IBAN confirmat", "nume", "ambiguu", "".
QString RuleCaption(MatchRule rule);
// "de inregistrat", "inregistrat deja", "nepotrivit", "nu se inregistreaza", "dublura".
QString StateCaption(const ReviewLine& line);

// Data, Suma, Platitor, IBAN platitor, Detalii, Abonat, Regula, Stare.
std::vector<ListColumn<ReviewLine>> ReviewColumns();

// What the clerk decided, for RecordImport.
std::vector<ClerkChoice> ClerkChoices(const std::vector<ReviewLine>& lines);

// "N credite: K de inregistrat (X lei), U nepotrivite, D inregistrate deja".
QString SummaryText(const std::vector<ReviewLine>& lines);

// The number and the sum of the lines to record.
struct RecordTotal {
    int count = 0;
    Money sum;
};
RecordTotal TotalToRecord(const std::vector<ReviewLine>& lines);

} // namespace brendok
