// Which subscriber paid a credit of a statement, most certain rule first. A credit that two
// subscribers could claim by its first rule that finds any is never given to either.
#pragma once

#include "bank/statement.h"
#include "store/record_id.h"

#include <string>
#include <vector>

namespace brendok {

class Workspace;

enum class MatchRule {
    None,           // nobody
    PersonalCode,   // a valid CNP/CUI of a subscriber in the details or the payer's name
    RollOrContract, // "rol 123", "contract 45/2019" written in the details
    ConfirmedIban,  // a payer IBAN the office confirmed before for one subscriber
    Name, // the payer's name is exactly one subscriber's (case, ş/ș, diacritics, word order aside)
    Ambiguous, // several subscribers by the first rule that found any: never recorded
};

// "cnp", "rol", "iban", "nume", "ambiguu", "" — as the command line prints the rule.
const char* RuleText(MatchRule rule);

struct CreditMatch {
    RecordId subscriber; // blank unless exactly one subscriber
    MatchRule rule = MatchRule::None;
    std::vector<RecordId> candidates; // for Ambiguous: those who could claim it
};

// Matches every entry (those that are not candidates get None). Reads the subscribers and the
// confirmed IBANs once.
std::vector<CreditMatch> MatchCredits(Workspace& ws, const std::vector<StatementEntry>& entries);

} // namespace brendok
