// Where each case stands: what was paid since each act, and the step due next.
#include "enforcement/case_status.h"

#include "enforcement/acts.h"
#include "enforcement/follow_up_reads.h"
#include "engine/ini_file.h"
#include "store/calendar.h"
#include "store/workspace.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

namespace brendok {
namespace {

// Relies on the order of AllActsBySubscriber: a subscriber's acts stand together, oldest first, so
// the search goes forward from `i` and ends at the next subscriber.
bool FollowedBySummons(const std::vector<ActRow>& acts, std::size_t i) {
    for (std::size_t j = i + 1; j < acts.size() && acts[j].subscriber == acts[i].subscriber; ++j)
        if (acts[j].kind == kSummonsAct && IssuedAfter(acts[j], acts[i]))
            return true;
    return false;
}

// Reads status.act and status.stillOwed, so both must be set first. The tests go by precedence: a
// settled act is Paid even if a summons followed it, and a notice with a summons is SummonsIssued
// even if its delivery is unknown.
void SetStep(CaseStatus& status, bool followedBySummons, int delayDays) {
    const ActRow& act = status.act;
    if (status.stillOwed.cents() == 0) {
        status.step = CaseStep::Paid;
    } else if (act.kind == kNoticeAct && followedBySummons) {
        status.step = CaseStep::SummonsIssued;
    } else if (act.deliveredDay == 0) {
        status.step = CaseStep::AwaitingDelivery;
    } else {
        status.step = act.kind == kNoticeAct ? CaseStep::SummonsDue : CaseStep::EnforcementDue;
        // Delivery on day 100 with a delay of 15 gives 115, whether or not that day has come.
        status.stepFrom = act.deliveredDay + delayDays;
    }
}

// `locality` is the filter's place, already passed through PlaceKey by CaseStatuses once for the
// whole list.
bool Matches(const CaseFilter& filter, const std::string& locality, const CaseStatus& status) {
    if (filter.campaign >= 0 && status.act.campaign != filter.campaign)
        return false;
    if (!locality.empty() && PlaceKey(status.act.locality) != locality)
        return false;
    return filter.steps.empty() ||
           std::find(filter.steps.begin(), filter.steps.end(), status.step) != filter.steps.end();
}

} // namespace

std::string StepText(const CaseStatus& status) {
    switch (status.step) {
    case CaseStep::AwaitingDelivery:
        return "asteapta confirmarea";
    case CaseStep::SummonsDue:
        return "somatie posibila din " + DateText(status.stepFrom);
    case CaseStep::SummonsIssued:
        return "somatie emisa";
    case CaseStep::EnforcementDue:
        return "executare posibila din " + DateText(status.stepFrom);
    case CaseStep::Paid:
        return "achitat";
    }
    return {};
}

std::vector<CaseStatus> CaseStatuses(Workspace& ws, int asOf, const CaseFilter& filter,
                                     int delayDays) {
    const std::vector<ActRow> acts = AllActsBySubscriber(ws);
    const PaymentsBySubscriber payments(ws);
    const std::string locality = PlaceKey(filter.locality);
    std::vector<CaseStatus> statuses;
    for (std::size_t i = 0; i < acts.size(); ++i) {
        CaseStatus status;
        // The payments between the act and asOf come from a difference: for an act of day 100 and
        // asOf 120, those after 100 less those after 120 leave days 101 to 120. With asOf before
        // the act, std::max makes both terms equal and the result 0.
        status.act = acts[i];
        // Payments made after the day asked about are not known yet on that day.
        status.paidSince =
            payments.paidAfter(acts[i].subscriber.value(), acts[i].day) -
            payments.paidAfter(acts[i].subscriber.value(), std::max(asOf, acts[i].day));
        // An overpayment is cut to 0, the value SetStep takes as Paid.
        status.stillOwed = std::max(Money(), acts[i].total - status.paidSince);
        SetStep(status, FollowedBySummons(acts, i), delayDays);
        if (Matches(filter, locality, status))
            statuses.push_back(std::move(status));
    }
    // Numbers in their order as numbers ("9" before "10"), what is not a number after them.
    const auto numberKey = [](const ActRow& act) {
        const std::int64_t n = ParseSettingsNumber(act.number);
        return std::pair(n > 0 ? n : INT64_MAX, act.number);
    };
    // The identifier comes last so that acts with the same day and number keep a fixed order.
    std::sort(statuses.begin(), statuses.end(), [&](const CaseStatus& a, const CaseStatus& b) {
        return std::tuple(a.act.day, numberKey(a.act), a.act.id) <
               std::tuple(b.act.day, numberKey(b.act), b.act.id);
    });
    return statuses;
}

} // namespace brendok
