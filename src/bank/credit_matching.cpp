// Matching credits to subscribers. Each rule looks through every subscriber once, through keys
// made when the subscribers are read: codes, rolls and contracts, confirmed IBANs, names.
#include "bank/credit_matching.h"

#include "bank/payer_text.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/workspace.h"
#include "subscribers/personal_codes.h"

#include <algorithm>
#include <map>
#include <set>

namespace brendok {
namespace {

using Ids = std::set<std::int64_t>;
using Index = std::map<std::string, Ids>;

// Each key leads to a set of IDABs, so that a key shared by two subscribers shows up as two claims
// instead of the later one replacing the earlier.
struct SubscriberKeys {
    Index codes;     // CNP or CUI, digits only
    Index rolls;     // ROL in capitals
    Index contracts; // NRCON in capitals, and "NRCON/yyyy" with the contract's year
    Index names;     // NameKey of NUME
    Index ibans;     // confirmed IBANs
};

// Empty keys are not stored, so a blank field of a subscriber cannot match a blank field of a
// credit.
void Add(Index& index, const std::string& key, std::int64_t id) {
    if (!key.empty())
        index[key].insert(id);
}

SubscriberKeys ReadKeys(Workspace& ws) {
    SubscriberKeys keys;
    Statement s = ws.db().prepare("SELECT IDAB, NUME, CNP, ROL, NRCON, DATACON FROM Abonat");
    while (s.step()) {
        if (s.isNull(0))
            continue;
        const std::int64_t id = s.integer(0);
        const std::string code = CodeDigits(s.text(2));
        // A stored code that is neither a valid CNP nor a valid fiscal code is left out, so stray
        // digits in a payment's details cannot hit it.
        if (IsValidCnp(code) || IsValidFiscalCode(code))
            Add(keys.codes, code, id);
        Add(keys.rolls, MarkerToken(s.text(3)), id);
        const std::string contract = MarkerToken(s.text(4));
        Add(keys.contracts, contract, id);
        // Contract 45 dated in 2019 is stored as "45" and as "45/2019". Details naming the year
        // thus reach that year's contract, while a bare "45" reaches all contracts with that
        // number.
        if (const int day = WholeAt(s, 5); !contract.empty() && HasDate(day))
            Add(keys.contracts, contract + "/" + std::to_string(DateOfDayNumber(day).year), id);
        Add(keys.names, NameKey(s.text(1)), id);
    }
    // Without the table the IBAN index stays empty and its rule finds nobody.
    if (ws.db().hasTable("ConturiAb")) {
        Statement c = ws.db().prepare("SELECT IBAN, IDAB FROM ConturiAb");
        while (c.step())
            if (!c.isNull(1))
                Add(keys.ibans, IbanKey(c.text(0)), c.integer(1));
    }
    return keys;
}

// The set holds a subscriber once, so two keys leading to the same one still make a single claim.
Ids Lookup(const Index& index, const std::vector<std::string>& wanted) {
    Ids found;
    for (const std::string& key : wanted)
        if (const auto hit = index.find(key); hit != index.end())
            found.insert(hit->second.begin(), hit->second.end());
    return found;
}

// The codes written in the details or the payer's name: digit runs a subscriber holds.
Ids ByCode(const SubscriberKeys& keys, const StatementEntry& e) {
    // The blank keeps digits at the end of the details from joining digits at the start of the
    // name into one run.
    return Lookup(keys.codes, CodesIn(e.details + " " + e.payerName));
}

// Rolls and contracts count as one rule: a roll of one subscriber and a contract of another in the
// same details make the credit ambiguous.
Ids ByMarker(const SubscriberKeys& keys, const StatementEntry& e) {
    Ids found = Lookup(keys.rolls, MarkedTokens(e.details, {"ROL"}));
    const Ids contracts =
        Lookup(keys.contracts, MarkedTokens(e.details, {"CONTRACT", "CONTR", "CTR"}));
    found.insert(contracts.begin(), contracts.end());
    return found;
}

// Expects at least one id; an empty set would come out as Ambiguous without candidates.
CreditMatch Decide(const Ids& ids, MatchRule rule) {
    CreditMatch match;
    if (ids.size() == 1) {
        match.subscriber = RecordId(*ids.begin());
        match.rule = rule;
        return match;
    }
    match.rule = MatchRule::Ambiguous;
    for (std::int64_t id : ids)
        match.candidates.push_back(RecordId(id));
    return match;
}

CreditMatch MatchOne(const SubscriberKeys& keys, const StatementEntry& e) {
    if (!IsCandidate(e))
        return {};
    // The order of this array is the order of precedence. All four lookups are made before the
    // first rule with a hit is picked.
    const std::pair<MatchRule, Ids> rules[] = {
        {MatchRule::PersonalCode, ByCode(keys, e)},
        {MatchRule::RollOrContract, ByMarker(keys, e)},
        {MatchRule::ConfirmedIban, Lookup(keys.ibans, {IbanKey(e.payerIban)})},
        {MatchRule::Name, Lookup(keys.names, {NameKey(e.payerName)})},
    };
    // A later rule does not settle a tie. If the code finds subscribers 12 and 40 and the name
    // finds 12 alone, the result is Ambiguous with both as candidates.
    for (const auto& [rule, ids] : rules)
        if (!ids.empty())
            return Decide(ids, rule);
    return {};
}

} // namespace

const char* RuleText(MatchRule rule) {
    switch (rule) {
    case MatchRule::None:
        return "";
    case MatchRule::PersonalCode:
        return "cnp";
    case MatchRule::RollOrContract:
        return "rol";
    case MatchRule::ConfirmedIban:
        return "iban";
    case MatchRule::Name:
        return "nume";
    case MatchRule::Ambiguous:
        return "ambiguu";
    }
    // Reached only by a value outside the enum.
    return "";
}

// The results keep the order of the entries: match i belongs to entry i, also where nobody was
// found.
std::vector<CreditMatch> MatchCredits(Workspace& ws, const std::vector<StatementEntry>& entries) {
    const SubscriberKeys keys = ReadKeys(ws);
    std::vector<CreditMatch> matches;
    matches.reserve(entries.size());
    for (const StatementEntry& e : entries)
        matches.push_back(MatchOne(keys, e));
    return matches;
}

} // namespace brendok
