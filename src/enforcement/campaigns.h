// Collection campaigns: a payment notice to every subscriber who owes more than some amount,
// and, once a notice has been received and the legal delay has passed without payment, the
// summons that is also the enforcement title. A campaign is chosen from a preview the clerk
// can thin out, then issued whole: every act in one transaction under the folder's lock.
#pragma once

#include "store/act_row.h"
#include "store/money.h"
#include "store/progress.h"
#include "store/record_id.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

enum class CampaignKind { Notices, Summonses };

// The kind of act a campaign issues (kNoticeAct or kSummonsAct).
const char* ActTypeOf(CampaignKind kind);

inline constexpr int kLegalDelayDays = 15;

struct NoticeCriteria {
    int asOf = 0;            // the day the debts are reckoned at and the acts are dated
    Money minDebt;           // the least total owed (penalties included) that gets a notice
    int olderThanDays = 0;   // only debits due more than this many days before asOf count; 0: all
    std::string locality;    // only this locality (letter case and ş/ș aside); empty: every one
    int skipNoticedDays = 0; // leave out who got a notice in the last N days; 0: nobody
};

struct SummonsCriteria {
    int asOf = 0;
    int delayDays = kLegalDelayDays; // from the notice's delivery to the first day of a summons
};

// One subscriber a campaign would write to, with the debt as the register reckons it at the
// campaign's day.
struct CampaignCandidate {
    RecordId subscriber;
    std::string name, locality, street, streetNumber;
    Money debt;                 // still owed on the debits
    std::int64_t penalties = 0; // whole lei
    Money total;                // what the act will claim: penalties + debt - advance

    // For a summons: the notice it follows.
    RecordId notice;
    std::string noticeNumber;
    int noticeDay = 0;
    int noticeDelivered = 0;
    Money noticeTotal;
    Money paidSince; // valid documents of the subscriber dated after the notice

    friend bool operator==(const CampaignCandidate&, const CampaignCandidate&) = default;
};

struct CampaignPreview {
    CampaignKind kind = CampaignKind::Notices;
    int asOf = 0;
    // In postal order: locality, street, number, then name.
    std::vector<CampaignCandidate> candidates;
    // The largest IDURM when the preview was read: acts after it were issued meanwhile.
    std::int64_t lastActSeen = 0;

    Money total() const;
};

// The debtors a notice campaign would write to.
CampaignPreview PreviewNotices(Workspace& ws, const NoticeCriteria& criteria,
                               const PassProgress* progress = nullptr);

// The subscribers whose notice (the latest not yet followed by a summons) was delivered at
// least delayDays before asOf, and who still owe at least what is left of the notice after
// what they paid since.
CampaignPreview PreviewSummonses(Workspace& ws, const SummonsCriteria& criteria,
                                 const PassProgress* progress = nullptr);

struct CampaignOutcome {
    int campaign = 0;                 // the CAMPANIE of its acts
    std::vector<ActRow> acts;         // in the order of the preview
    std::vector<std::string> skipped; // names left out: written to since, or paid up meanwhile
};

// Issues one act per chosen candidate (those of `chosen`, in the preview's order), numbered on
// from the kind's counter, dated asOf, with the amounts reckoned at asOf when it is issued: all
// of them in one transaction, or none. Before anything is written it checks what would stop the
// letters (UserMessage naming the template or the subscribers without an address) and refuses an
// empty choice. A subscriber who got an act of the kind since the preview was read is left out
// and named in `skipped`, as is one who owes nothing any more.
CampaignOutcome IssueCampaign(Workspace& ws, const CampaignPreview& preview,
                              const std::vector<RecordId>& chosen,
                              const PassProgress* progress = nullptr);

// The message for a preview that found nobody, or a choice that kept nobody.
std::string EmptyCampaignRefusal();

// The acts of a campaign, in the order they were issued.
std::vector<ActRow> ActsOfCampaign(Workspace& ws, int campaign);

// The campaigns issued so far, newest first: number, kind, day and how many acts.
struct CampaignSummary {
    int campaign = 0;
    std::string type;
    int day = 0;
    int acts = 0;
};
std::vector<CampaignSummary> Campaigns(Workspace& ws);

} // namespace brendok
