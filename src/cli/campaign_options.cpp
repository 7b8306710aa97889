/*
 * Turns the raw options of a campaign command into checked criteria, or into nothing when they
 * cannot be run. Each reader first refuses options foreign to its kind, then parses the values one
 * by one, and its caller answers an empty result with the usage text. A missing optional value
 * leaves the default of its structure in place, so whether something required is absent has to be
 * tested apart from whether it is well formed.
 */
#include "cli/campaign_options.h"

#include "store/calendar.h"
#include "store/money.h"

#include <charconv>
#include <initializer_list>
#include <set>

namespace brendok::cli {

namespace {

// OnlyOptions looks at no other names than these, so a new campaign option must be added here too,
// or it would pass unnoticed with a kind it does not belong to.
const std::set<std::string> kEveryOption = {
    "--as-of",      "--min-debt", "--older-than-days", "--locality", "--skip-noticed-days",
    "--delay-days", "--out",      "--campaign",        "--pdf",      "--dry-run"};

// Whether only options of `allowed` (and --today, which every command takes) were given.
bool OnlyOptions(const Options& options, std::initializer_list<const char*> allowed) {
    // Held as std::string so that names compare by their text. With "summonses" and --min-debt
    // given, the name is in kEveryOption but not in this set, and the answer is false.
    const std::set<std::string> own(allowed.begin(), allowed.end());
    for (const std::string& name : kEveryOption)
        if (!own.count(name) && (options.value(name) || options.flag(name)))
            return false;
    return true;
}

std::optional<NoticeCriteria> ReadNoticeCriteria(const Options& options) {
    NoticeCriteria criteria;
    const auto minDebt = Money::Parse(options.value("--min-debt").value_or(""));
    // Zero is an allowed minimum and a negative amount is not. A missing --as-of gets through here
    // and is caught in ReadCampaignRun.
    if (!minDebt || *minDebt < Money() || !ReadDayOption(options, "--as-of", criteria.asOf) ||
        !ReadCountOption(options, "--older-than-days", criteria.olderThanDays) ||
        !ReadCountOption(options, "--skip-noticed-days", criteria.skipNoticedDays))
        return std::nullopt;
    criteria.minDebt = *minDebt;
    criteria.locality = options.value("--locality").value_or("");
    return criteria;
}

std::optional<SummonsCriteria> ReadSummonsCriteria(const Options& options) {
    SummonsCriteria criteria;
    if (!ReadDayOption(options, "--as-of", criteria.asOf) ||
        !ReadCountOption(options, "--delay-days", criteria.delayDays))
        return std::nullopt;
    return criteria;
}

} // namespace

bool ReadDayOption(const Options& options, const std::string& name, int& day) {
    const auto text = options.value(name);
    if (!text)
        return true;
    // DayNumberFromIso gives 0 for a text that is no date, so 0 never stands for a real day and
    // callers can use it for "not given".
    day = DayNumberFromIso(*text);
    return day != 0;
}

bool ReadCountOption(const Options& options, const std::string& name, int& count) {
    const auto text = options.value(name);
    if (!text)
        return true;
    // Parsed into a local, so `count` keeps its value when the text is refused.
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    // from_chars stops at the first character it cannot use: "12x" reads 12 but stops short of the
    // end and is refused. A number too large for int comes back as an error, and "-3" fails the
    // last test.
    if (error != std::errc() || stop != end || value < 0)
        return false;
    count = value;
    return true;
}

std::optional<CampaignRun> ReadCampaignRun(const std::string& kind, const Options& options) {
    CampaignRun run;
    if (kind == "notices" &&
        OnlyOptions(options, {"--as-of", "--min-debt", "--older-than-days", "--locality",
                              "--skip-noticed-days", "--out", "--pdf", "--dry-run"}))
        run.notices = ReadNoticeCriteria(options);
    else if (kind == "summonses" &&
             OnlyOptions(options, {"--as-of", "--delay-days", "--out", "--pdf", "--dry-run"}))
        run.summonses = ReadSummonsCriteria(options);
    // This is what makes --as-of required, as ReadDayOption accepts its absence. It is also false
    // when neither kind was read.
    const bool criteria =
        run.notices ? run.notices->asOf != 0 : run.summonses && run.summonses->asOf != 0;
    run.dryRun = options.flag("--dry-run");
    run.pdf = options.flag("--pdf");
    if (const auto out = options.value("--out"))
        run.out = std::filesystem::absolute(*out);
    // Only a dry run may go without --out; a real run needs somewhere to put its letters.
    if (!criteria || (run.out.empty() && !run.dryRun))
        return std::nullopt;
    return run;
}

// --out, --pdf and --dry-run are refused here along with the criteria of the two campaign kinds.
// Without --as-of the day stays 0, which RunStatus replaces with the clock's day.
std::optional<StatusRun> ReadStatusRun(const Options& options) {
    StatusRun run;
    if (!OnlyOptions(options, {"--as-of", "--campaign", "--locality"}) ||
        !ReadDayOption(options, "--as-of", run.asOf) ||
        !ReadCountOption(options, "--campaign", run.filter.campaign))
        return std::nullopt;
    run.filter.locality = options.value("--locality").value_or("");
    return run;
}

} // namespace brendok::cli
