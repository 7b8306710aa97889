// The columns of the register's four grids, in their order on screen, with their bands.
#pragma once

#include "subscribers/register_lists.h"
#include "ui/banded_header.h"
#include "ui/list_model.h"

#include <vector>

namespace brendok {

// The subscribers grid lists pointers into the register's one copy of the subscribers.
using SubscriberRef = const Subscriber*;

// "Oprit" marks a subscriber from its leaving day on, judged at `today`.
std::vector<ListColumn<SubscriberRef>> SubscriberColumns(int today);
std::vector<HeaderBand> SubscriberBands();
std::vector<ListColumn<RegisterSubscription>> SubscriptionColumns();
std::vector<HeaderBand> SubscriptionBands();
std::vector<ListColumn<RegisterDebit>> DebitColumns();
std::vector<ListColumn<RegisterDocument>> DocumentColumns();

} // namespace brendok
