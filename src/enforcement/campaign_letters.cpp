#include "enforcement/campaign_letters.h"

#include "documents/rtf_replace.h"
#include "enforcement/act_letter.h"
#include "enforcement/acts.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/act_row.h"
#include "store/calendar.h"
#include "store/user_message.h"
#include "store/workspace.h"

#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace brendok {
namespace {

ActRow ActOfKind(CampaignKind kind) {
    ActRow act;
    act.kind = kind == CampaignKind::Notices ? kNoticeAct : kSummonsAct;
    return act;
}

// Refuses a template the letters cannot be filled from, naming the file so the clerk knows
// which one to restore.
void CheckTemplateFile(const std::filesystem::path& file) {
    switch (RtfDocument::TemplateFault(file)) {
    case RtfTemplateFault::None:
        return;
    case RtfTemplateFault::Unreadable:
        throw UserMessage("Modelul " + file.string() + " lipseste sau nu poate fi citit!");
    case RtfTemplateFault::NoBody:
        throw UserMessage("Modelul " + file.string() + " nu are continut de completat!");
    }
}

// The latest of a subscriber's notices dated on or before the summons, by date and then by
// identifier (the order they were issued in); an undated notice precedes nothing.
std::optional<ActRow> LatestOnOrBefore(const std::vector<ActRow>& notices, const ActRow& summons) {
    const ActRow* latest = nullptr;
    for (const ActRow& notice : notices) {
        if (!HasDate(notice.day) || notice.day > summons.day)
            continue;
        if (!latest || std::pair(notice.day, notice.id) > std::pair(latest->day, latest->id))
            latest = &notice;
    }
    return latest ? std::optional(*latest) : std::nullopt;
}

std::vector<ActRow> ReadActs(Statement& s) {
    std::vector<ActRow> acts;
    while (s.step())
        acts.push_back(ReadActRow(s));
    return acts;
}

// Every notice of the given subscribers, read in one pass: a campaign of summonses asks for
// thousands, and one query per letter would cost more than the letters.
std::map<RecordId, std::vector<ActRow>> NoticesOf(Workspace& ws, const std::vector<ActRow>& acts) {
    std::set<RecordId> subscribers;
    for (const ActRow& act : acts)
        if (!act.subscriber.isBlank())
            subscribers.insert(act.subscriber);
    Statement s = ws.db().prepare("SELECT " + ActColumnList() + " FROM Urmarire WHERE TIPACT = ?");
    s.bindText(1, kNoticeAct);
    std::map<RecordId, std::vector<ActRow>> notices;
    for (ActRow& notice : ReadActs(s))
        if (subscribers.count(notice.subscriber))
            notices[notice.subscriber].push_back(std::move(notice));
    return notices;
}

void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

void AppendLetters(Workspace& ws, const AdminSettings& admin, const std::vector<ActRow>& acts,
                   RtfDocument& rtf, const PassProgress* progress) {
    const bool summonses = acts.front().kind == kSummonsAct;
    const std::map<RecordId, std::vector<ActRow>> notices =
        summonses ? NoticesOf(ws, acts) : std::map<RecordId, std::vector<ActRow>>();
    BeginPass(progress, "Scriu actele...", static_cast<int>(acts.size()));
    for (const ActRow& act : acts) {
        std::optional<ActRow> notice;
        if (const auto found = notices.find(act.subscriber); found != notices.end())
            notice = LatestOnOrBefore(found->second, act);
        AddActFields(rtf, admin, act, notice);
        rtf.AppendBody(1);
        StepPass(progress);
    }
}

} // namespace

void CheckLetterTemplate(const Workspace& ws, CampaignKind kind) {
    CheckTemplateFile(ActTemplatePath(ws, ActOfKind(kind)));
}

std::optional<ActRow> NoticeBefore(Workspace& ws, const ActRow& summons) {
    if (summons.subscriber.isBlank())
        return std::nullopt;
    Statement s = ws.db().prepare("SELECT " + ActColumnList() +
                                  " FROM Urmarire WHERE IDAB = ? AND TIPACT = ?");
    s.bind(1, summons.subscriber);
    s.bindText(2, kNoticeAct);
    return LatestOnOrBefore(ReadActs(s), summons);
}

void WriteCampaignLetters(Workspace& ws, const AdminSettings& admin,
                          const std::vector<ActRow>& acts, const std::filesystem::path& dest,
                          const PassProgress* progress) {
    if (acts.empty())
        return;
    RtfDocument rtf;
    rtf.setRTFSursa(ActTemplatePath(ws, acts.front()));
    rtf.setRTFDest(dest);
    CheckTemplateFile(rtf.RTFSursa());
    if (!rtf.BeginDocument(false))
        throw StoreError("Cannot write " + dest.string());
    try {
        AppendLetters(ws, admin, acts, rtf, progress);
        rtf.EndDocument();
    } catch (...) {
        // Half a run of letters would go to the post as if it were all of them.
        RemoveQuietly(dest);
        throw;
    }
}

} // namespace brendok
