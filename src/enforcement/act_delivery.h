// The day an act reached its subscriber, as the signed confirmation of receipt says: from it
// runs the delay after which the next step may be taken.
#pragma once

#include "store/record_id.h"

#include <string>
#include <vector>

namespace brendok {

class Workspace;

struct DeliveryOutcome {
    std::vector<RecordId> marked;
    std::vector<std::string> unknown; // identifiers given that name no act
};

// Records `day` as the delivery day of every act given, in one transaction, with a history
// line. Refuses (UserMessage) a day before an act's own date or after today, writing nothing;
// day 0 clears the delivery day.
DeliveryOutcome MarkActsDelivered(Workspace& ws, const std::vector<RecordId>& acts, int day);

// The same for every act of a campaign.
DeliveryOutcome MarkCampaignDelivered(Workspace& ws, int campaign, int day);

} // namespace brendok
