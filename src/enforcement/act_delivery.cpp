// Recording the day acts were received.
#include "enforcement/act_delivery.h"

#include "enforcement/acts.h"
#include "enforcement/campaigns.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/clock.h"
#include "store/history.h"
#include "store/user_message.h"
#include "store/workspace.h"

#include <functional>

namespace brendok {
namespace {

// Records the day on which acts were received, with day 0 standing for no date. The two public
// functions differ only in how they find the acts: they pass Mark a reader, which it runs inside
// its transaction. Mark then checks the day against the acts, updates their rows, writes one
// history entry and commits. An exception on the way leaves before the commit.
void CheckDay(const Workspace& ws, const ActRow& act, int day) {
    if (day == 0)
        return;
    if (day > ws.clock().today())
        throw UserMessage("Data primirii (" + DateText(day) + ") este in viitor!");
    // Both limits are inclusive: an act may be received on the day it was issued, and today is not
    // yet the future.
    if (day < act.day)
        throw UserMessage("Actul " + act.number + " din " + DateText(act.day) +
                          " nu putea fi primit la " + DateText(day) + "!");
}

// Names at most the first 20 acts but counts them all: 25 acts give the count 25, twenty numbers
// and " ...".
std::string DeliveryHistory(const std::vector<ActRow>& acts, int day) {
    std::string numbers;
    for (std::size_t i = 0; i < acts.size() && i < 20; ++i)
        numbers += (i ? ", " : "") + acts[i].number;
    if (acts.size() > 20)
        numbers += " ...";
    const std::string when = day ? "primite la " + DateText(day) : "fara data primirii";
    return "Acte " + when + ": " + std::to_string(acts.size()) + " (" + numbers + ").";
}

// Reads the acts, checks the day against each and records it, all under the folder's lock.
DeliveryOutcome Mark(Workspace& ws, int day, const std::function<std::vector<ActRow>()>& read) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::vector<ActRow> acts = read();
    // The checks run over the whole list before the first update, so one unfit act stops the
    // recording for the others too.
    for (const ActRow& act : acts)
        CheckDay(ws, act, day);
    DeliveryOutcome outcome;
    // With no acts there is nothing to commit, and no history entry is written.
    if (acts.empty())
        return outcome;
    for (const ActRow& act : acts) {
        db.exec("UPDATE Urmarire SET DATAPRIM = ? WHERE IDURM = ?", {IsoDate(day), act.id});
        outcome.marked.push_back(act.id);
    }
    WriteHistory(ws, DeliveryHistory(acts, day));
    tx.commit();
    return outcome;
}

} // namespace

DeliveryOutcome MarkActsDelivered(Workspace& ws, const std::vector<RecordId>& ids, int day) {
    std::vector<std::string> unknown;
    // The reader fills the list of unknown ids by reference while Mark runs, so the list is
    // complete once Mark returns.
    DeliveryOutcome outcome = Mark(ws, day, [&] {
        std::vector<ActRow> acts;
        for (RecordId id : ids) {
            if (std::optional<ActRow> act = ReadAct(ws, id))
                acts.push_back(std::move(*act));
            else
                unknown.push_back(id.text());
        }
        return acts;
    });
    outcome.unknown = std::move(unknown);
    return outcome;
}

DeliveryOutcome MarkCampaignDelivered(Workspace& ws, int campaign, int day) {
    return Mark(ws, day, [&] { return ActsOfCampaign(ws, campaign); });
}

} // namespace brendok
