// The subscribers a clerk can give a bank credit to: read once when the review window opens,
// narrowed by name in memory as the clerk types, the way the register narrows its list.
#pragma once

#include "store/record_id.h"

#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Workspace;

struct SubscriberChoice {
    RecordId idab;
    std::string name, roll, locality, street, number;
};

// Every subscriber, by name in the Romanian alphabetical order.
std::vector<SubscriberChoice> ReadSubscriberChoices(Workspace& ws);

// Those whose name, or a later word of it, begins with `typed` (letter case and the two forms
// of ș ț aside); those whose name begins with it first. An empty `typed` keeps all of them.
std::vector<SubscriberChoice> ChoicesByName(const std::vector<SubscriberChoice>& all,
                                            std::string_view typed);

// The name of `idab` among `all`; empty when it is not there.
std::string NameOf(const std::vector<SubscriberChoice>& all, RecordId idab);

} // namespace brendok
