// brendok-cli act-delivered: the day acts were received, from the signed confirmations the post
// brings back, for acts named by IDURM or for a whole campaign at once.
#include "cli/campaign_options.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "enforcement/act_delivery.h"
#include "store/record_id.h"
#include "store/schema_update.h"
#include "store/workspace.h"

#include <optional>
#include <ostream>
#include <vector>

namespace brendok::cli {

namespace {

constexpr const char* kUsage =
    "usage: brendok-cli act-delivered FOLDER --date YYYY-MM-DD (IDURM ... | --campaign N)\n";

// The IDURM arguments after FOLDER; nothing when one is not an identifier.
std::optional<std::vector<RecordId>> ActIds(const Args& positional) {
    // An empty list and nothing mean different things to the caller: empty says that no act was
    // named, which suits --campaign, while nothing says that an argument was malformed and the
    // whole command is refused.
    std::vector<RecordId> ids;
    // Starts at 1 because position 0 is FOLDER.
    for (std::size_t i = 1; i < positional.size(); ++i) {
        const std::optional<RecordId> id = RecordId::Parse(positional[i]);
        if (!id)
            return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

} // namespace

int ActDeliveredCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {"--date", "--campaign", "--today"});
    const Args& p = options.positional();
    int day = 0;
    int campaign = -1;
    const std::optional<std::vector<RecordId>> ids = p.empty() ? std::nullopt : ActIds(p);
    const bool byCampaign = options.value("--campaign").has_value();
    // The order matters: `ids` is tested before it is dereferenced. The comparison byCampaign ==
    // !ids->empty() refuses both wrong forms: --campaign together with IDURMs (true == true) and
    // neither of them (false == false). A campaign number below 1 is refused too, but just when
    // the option was given, since the unused default is -1.
    if (!options.ok() || !ids || !options.value("--date") ||
        !ReadDayOption(options, "--date", day) ||
        !ReadCountOption(options, "--campaign", campaign) || byCampaign == !ids->empty() ||
        (byCampaign && campaign < 1)) {
        err << kUsage;
        return 2;
    }
    bool unknown = false;
    const int status = RunOnDataFolder(
        p[0], options, MissingFolder::Refuse, err, [&](Workspace& ws, const Clock&) {
            // Must run before the marking, which needs the delivery day's column; an older folder
            // may lack it.
            AddActFollowUpColumns(ws);
            const DeliveryOutcome outcome = byCampaign ? MarkCampaignDelivered(ws, campaign, day)
                                                       : MarkActsDelivered(ws, *ids, day);
            out << "marked " << outcome.marked.size() << " acts\n";
            for (const std::string& id : outcome.unknown)
                err << "brendok-cli: no act " << id << '\n';
            // Carried out of the lambda by reference, because unknown acts do not throw: the
            // marked ones are still reported.
            unknown = !outcome.unknown.empty();
        });
    // Unknown acts turn a successful run into 1, so a script notices them; a failure status from
    // the run itself is passed on unchanged.
    return status == 0 && unknown ? 1 : status;
}

} // namespace brendok::cli
