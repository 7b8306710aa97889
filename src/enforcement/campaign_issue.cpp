// Issuing a campaign: the checks that would stop its letters come first, then every act is
// written in one transaction under the folder's lock, numbered on from the kind's counter.
#include "billing/penalties.h"
#include "enforcement/acts.h"
#include "enforcement/campaign_letters.h"
#include "enforcement/campaigns.h"
#include "engine/database.h"
#include "engine/ini_file.h"
#include "store/act_row.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/counters.h"
#include "store/history.h"
#include "store/settings.h"
#include "store/user_message.h"
#include "store/workspace.h"
#include "text/trim.h"

#include <unordered_map>
#include <unordered_set>

namespace brendok {
namespace {

// Issues the acts of a campaign from a preview and reads issued campaigns back. IssueCampaign
// narrows the preview to the chosen subscribers and refuses a missing template or address before
// opening its transaction. Inside it, the debts are computed afresh, subscribers with nothing to
// pay or already written to are skipped, and the numbers are taken in blocks for those who remain.
// Acts, history lines and counters must stay in that one transaction, so that a failure midway
// leaves no partly issued campaign. ActsOfCampaign and Campaigns later find the acts by the
// campaign number stored on each row.
inline constexpr const char* kCampaignCounter = "CAMPANIE";

// The result follows the preview's order, not that of the ids given, and holds a subscriber once
// even if listed twice. Ids absent from the preview are ignored. The pointers refer into
// preview.candidates, so the preview must outlive them.
std::vector<const CampaignCandidate*> Chosen(const CampaignPreview& preview,
                                             const std::vector<RecordId>& chosen) {
    const std::unordered_set<std::int64_t> wanted = [&] {
        std::unordered_set<std::int64_t> ids;
        for (RecordId id : chosen)
            ids.insert(id.value());
        return ids;
    }();
    std::vector<const CampaignCandidate*> kept;
    std::unordered_set<std::int64_t> seen;
    for (const CampaignCandidate& c : preview.candidates)
        if (wanted.count(c.subscriber.value()) && seen.insert(c.subscriber.value()).second)
            kept.push_back(&c);
    return kept;
}

// A locality is required, together with a street or a house number: a number without a street is
// enough, blanks alone are not.
bool HasAddress(const CampaignCandidate& c) {
    return !TrimBlanks(c.locality).empty() &&
           !(TrimBlanks(c.street).empty() && TrimBlanks(c.streetNumber).empty());
}

// Names are gathered over the whole selection, so one message lists every address to complete.
void RefuseMissingAddresses(const std::vector<const CampaignCandidate*>& chosen) {
    std::string names;
    for (const CampaignCandidate* c : chosen)
        if (!HasAddress(*c))
            names += (names.empty() ? "" : ", ") + c->name;
    if (!names.empty())
        throw UserMessage("Abonatii urmatori nu au adresa completa: " + names + ".");
}

// Subscribers who got an act of the kind after the preview was read (another workstation's
// campaign, or an act issued on its own): they are not written to twice.
std::unordered_set<std::int64_t> WrittenToSince(Workspace& ws, const CampaignPreview& preview) {
    // Identifiers grow as acts are added, so those above the last one the preview saw belong to
    // acts recorded after it.
    Statement s = ws.db().prepare("SELECT IDAB FROM Urmarire WHERE TIPACT = ? AND IDURM > ?");
    s.bindAll({ActTypeOf(preview.kind), preview.lastActSeen});
    std::unordered_set<std::int64_t> ids;
    while (s.step())
        if (!s.isNull(0))
            ids.insert(s.integer(0));
    return ids;
}

// The subscriber's details as the table holds them now, for the act's copy of them.
std::unordered_map<std::int64_t, ActRow> SubscriberDetails(Workspace& ws) {
    // The whole table is read once into a map, which spares a query for each act of a large
    // campaign.
    Statement s =
        ws.db().prepare("SELECT IDAB, NUME, LOC, STRADA, NR, ROL, CNP, NRCON, DATACON FROM Abonat");
    std::unordered_map<std::int64_t, ActRow> details;
    while (s.step()) {
        if (s.isNull(0))
            continue;
        ActRow& row = details[s.integer(0)];
        row.subscriber = RecordId(s.integer(0));
        row.name = s.text(1);
        row.locality = s.text(2);
        row.street = s.text(3);
        row.streetNumber = s.text(4);
        row.roll = s.text(5);
        row.personalCode = s.text(6);
        row.contract = s.text(7);
        row.contractDay = WholeAt(s, 8);
    }
    return details;
}

// The current details win over the preview's. When the subscriber's row is no longer found, the
// name and address come from the candidate, and the roll, personal code and contract keep their
// defaults.
ActRow ActFor(const CampaignCandidate& c, const std::unordered_map<std::int64_t, ActRow>& details,
              const Totals& owed) {
    const auto found = details.find(c.subscriber.value());
    ActRow act = found != details.end() ? found->second : ActRow{};
    act.subscriber = c.subscriber;
    if (found == details.end()) {
        act.name = c.name;
        act.locality = c.locality;
        act.street = c.street;
        act.streetNumber = c.streetNumber;
    }
    act.debt = owed.debt;
    act.penalty = Money::FromLei(owed.penalties);
    act.total = owed.total;
    return act;
}

// The total is summed from the acts actually written, so skipped subscribers do not count in it.
std::string CampaignHistory(const std::string& type, int campaign,
                            const std::vector<ActRow>& acts) {
    Money total;
    for (const ActRow& a : acts)
        total += a.total;
    return "Campanie " + type + " nr. " + std::to_string(campaign) + ": " +
           std::to_string(acts.size()) + " acte, total " + total.fixed2() + " lei.";
}

} // namespace

CampaignOutcome IssueCampaign(Workspace& ws, const CampaignPreview& preview,
                              const std::vector<RecordId>& chosenIds,
                              const PassProgress* progress) {
    // The selection, template and address checks all come before the transaction, so a refusal
    // here takes no number and writes no row.
    const std::vector<const CampaignCandidate*> chosen = Chosen(preview, chosenIds);
    if (chosen.empty())
        throw UserMessage(EmptyCampaignRefusal());
    CheckLetterTemplate(ws, preview.kind);
    RefuseMissingAddresses(chosen);

    const std::string type = ActTypeOf(preview.kind);
    CampaignOutcome outcome;
    Database& db = ws.db();
    Transaction tx(db);
    const auto writtenTo = WrittenToSince(ws, preview);
    // The amounts are reckoned again under the lock: a collection recorded on another
    // workstation since the preview is in them, and who has paid everything is left out.
    std::vector<const CampaignCandidate*> issued;
    std::vector<Totals> owed;
    for (const CampaignCandidate* c : chosen) {
        // A subscriber written to in the meantime gets empty totals and so falls into the same
        // skip as one who has paid; their debt is not computed.
        const Totals totals = writtenTo.count(c->subscriber.value())
                                  ? Totals{}
                                  : ComputeTotals(ws, c->subscriber, preview.asOf);
        if (totals.total.cents() <= 0) {
            outcome.skipped.push_back(c->name);
            continue;
        }
        issued.push_back(c);
        owed.push_back(totals);
    }
    // Returning before any counter is touched keeps the campaign number and act numbers unused;
    // the outcome then holds only the skipped names.
    if (issued.empty())
        return outcome;
    const auto details = SubscriberDetails(ws);
    // The counter value is scaled, so it is divided by kSettingsScale to give the plain campaign
    // number.
    outcome.campaign = static_cast<int>(TakeNextId(ws, kCampaignCounter) / kSettingsScale);
    // Both blocks are sized by the issued list, not the chosen one, so skipped subscribers leave
    // no gaps in the numbering. From here issued, owed, numbers and ids run in parallel: index i
    // means the same act in all four.
    const std::vector<std::string> numbers = TakeNextIdTexts(ws, type, issued.size());
    const std::vector<std::string> ids = TakeNextIdTexts(ws, "IDURM", issued.size());
    BeginPass(progress, "Emitere acte", static_cast<int>(issued.size()));
    for (std::size_t i = 0; i < issued.size(); ++i) {
        ActRow act = ActFor(*issued[i], details, owed[i]);
        act.id = RecordId(ParseSettingsNumber(ids[i]) / kSettingsScale);
        act.kind = type;
        act.number = numbers[i];
        // The act bears the date its debt was computed for, even if it is issued on a later day.
        act.day = preview.asOf;
        act.campaign = outcome.campaign;
        InsertAct(db, act);
        WriteHistory(ws, "Adaugare " + type + ": " + act.name + "=" + act.total.fixed2() + " lei.");
        // The act is moved away here, so the insert and the history line that use it must come
        // first.
        outcome.acts.push_back(std::move(act));
        StepPass(progress);
    }
    // The summary line comes after the acts' own lines and inside the same transaction, since it
    // needs the finished list.
    WriteHistory(ws, CampaignHistory(type, outcome.campaign, outcome.acts));
    tx.commit();
    return outcome;
}

std::vector<ActRow> ActsOfCampaign(Workspace& ws, int campaign) {
    // Identifiers were handed out in issue order, so sorting by IDURM gives back the order of the
    // campaign.
    Statement s = ws.db().prepare("SELECT " + ActColumnList() +
                                  " FROM Urmarire WHERE CAMPANIE = ? ORDER BY IDURM");
    s.bind(1, campaign);
    std::vector<ActRow> acts;
    while (s.step())
        acts.push_back(ReadActRow(s));
    return acts;
}

std::vector<CampaignSummary> Campaigns(Workspace& ws) {
    // IssueCampaign gives all acts of a campaign one kind and one day, so MIN merely picks the
    // shared value that grouping requires. A later ChangeAct on a single act can make them differ,
    // and then the smallest is shown. The newest campaign comes first.
    Statement s =
        ws.db().prepare("SELECT CAMPANIE, MIN(TIPACT), MIN(UDATA), COUNT(*) FROM Urmarire "
                        "WHERE CAMPANIE > 0 GROUP BY CAMPANIE ORDER BY CAMPANIE DESC");
    std::vector<CampaignSummary> campaigns;
    while (s.step())
        campaigns.push_back({WholeAt(s, 0), s.text(1), DayNumberFromIso(s.text(2)), WholeAt(s, 3)});
    return campaigns;
}

} // namespace brendok
