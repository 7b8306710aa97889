// The options of brendok-cli campaign, read and checked before the data folder is opened: a
// command line that cannot be run is a usage error, never half a campaign.
#pragma once

#include "cli/options.h"
#include "enforcement/campaigns.h"
#include "enforcement/case_status.h"

#include <filesystem>
#include <optional>
#include <string>

namespace brendok::cli {

// campaign notices | summonses
struct CampaignRun {
    std::optional<NoticeCriteria> notices;    // set for a notice campaign
    std::optional<SummonsCriteria> summonses; // set for a summons campaign
    std::filesystem::path out;                // absolute; empty for a dry run without --out
    bool pdf = false;
    bool dryRun = false;
};

// `kind` is "notices" or "summonses"; nothing when the kind or an option is wrong, a required
// option is missing, or an option of the other kind (or of status) is given.
std::optional<CampaignRun> ReadCampaignRun(const std::string& kind, const Options& options);

// campaign status
struct StatusRun {
    int asOf = 0; // 0: the day of the run
    CaseFilter filter;
};

std::optional<StatusRun> ReadStatusRun(const Options& options);

// A YYYY-MM-DD option: false when it is given and no date; `day` is left alone when it is
// missing.
bool ReadDayOption(const Options& options, const std::string& name, int& day);

// A whole number of at least 0: false when it is given and not one; `count` is left alone when
// it is missing.
bool ReadCountOption(const Options& options, const std::string& name, int& count);

} // namespace brendok::cli
