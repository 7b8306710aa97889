/*
 * Loads the subscribers of Abonat into a vector of plain values, from which name searches and IDAB
 * lookups are then answered without the database. ChoicesByName returns copies in the order of the
 * vector it is given, so the SQL ordering carries through to both groups of its result.
 */
#include "bank/subscriber_lookup.h"

#include "engine/database.h"
#include "store/column_values.h"
#include "store/workspace.h"
#include "subscribers/register_lists.h"
#include "text/romanian_letters.h"
#include "text/upper_text.h"

namespace brendok {

std::vector<SubscriberChoice> ReadSubscriberChoices(Workspace& ws) {
    // IDAB breaks ties, so subscribers of the same name keep a fixed order. The row is read by
    // column position, so this list and the reads below must change together.
    Statement s = ws.db().prepare(
        "SELECT IDAB, NUME, ROL, LOC, STRADA, NR FROM Abonat ORDER BY NUME COLLATE RO, IDAB");
    std::vector<SubscriberChoice> all;
    while (s.step())
        all.push_back({IdAt(s, 0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)});
    return all;
}

std::vector<SubscriberChoice> ChoicesByName(const std::vector<SubscriberChoice>& all,
                                            std::string_view typed) {
    // Names are stored in capitals with the cedilla letters; what is typed is folded the same
    // way once, then each name is only compared.
    const std::string prefix = StoredLetters(UpperText(typed));
    if (prefix.empty())
        return all;
    std::vector<SubscriberChoice> starting, later;
    for (const SubscriberChoice& c : all) {
        const std::string name = StoredLetters(UpperText(c.name));
        switch (MatchName(name, prefix)) {
        case NameMatch::Start:
            starting.push_back(c);
            break;
        case NameMatch::LaterWord:
            later.push_back(c);
            break;
        case NameMatch::None:
            break;
        }
    }
    // Each group is already in list order, so appending is enough and no second sort is needed.
    starting.insert(starting.end(), later.begin(), later.end());
    return starting;
}

std::string NameOf(const std::vector<SubscriberChoice>& all, RecordId idab) {
    for (const SubscriberChoice& c : all)
        if (c.idab == idab)
            return c.name;
    return {};
}

} // namespace brendok
