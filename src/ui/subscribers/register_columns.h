// The columns of the register's four grids, in their order on screen, with their bands.
#pragma once

#include "subscribers/register_lists.h"
#include "ui/banded_header.h"
#include "ui/list_model.h"

#include <vector>

namespace brendok {

// The subscribers grid lists pointers into the register's one copy of the subscribers.
using SubscriberRef = const Subscriber*;

std::vector<ListColumn<SubscriberRef>> SubscriberColumns();
std::vector<HeaderBand> SubscriberBands();
std::vector<ListColumn<RegisterSubscription>> SubscriptionColumns();
std::vector<HeaderBand> SubscriptionBands();
std::vector<ListColumn<RegisterDebit>> DebitColumns();
std::vector<ListColumn<RegisterDocument>> DocumentColumns();

} // namespace brendok
