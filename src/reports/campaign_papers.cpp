// The papers of a collection campaign: the dispatch register handed to the post with the
// letters, the list of a preview, and where the cases stand.
#include "reports/campaign_papers.h"

#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"
#include "enforcement/acts.h"
#include "store/calendar.h"
#include "store/workspace.h"
#include "text/street_words.h"

#include <set>

namespace brendok {
namespace {

// Turns cents into a numeric cell in lei: 12345 becomes 123.45.
CellValue Amount(Money money) {
    return static_cast<double>(money.cents()) / 100.0;
}

// A day number, which the template's date cells show as a date; an empty cell for no date.
CellValue Day(int day) {
    return HasDate(day) ? CellValue(static_cast<double>(day)) : CellValue();
}

// "AGAPIA, str. Morii, nr. 3": the address the post reads, the parts there are.
std::string Address(const ActRow& act) {
    // The separator is written only when something stands before the part, so an act without a
    // locality starts with its street and not with a comma.
    std::string address = act.locality;
    const auto add = [&](const std::string& part) {
        if (part.empty())
            return;
        if (!address.empty())
            address += ", ";
        address += part;
    };
    add(StreetWithWord(act.street, "str. "));
    // The prefix is joined only to a number that exists. Otherwise add would receive "nr. ", which
    // is not empty, and print it alone.
    add(act.streetNumber.empty() ? std::string() : "nr. " + act.streetNumber);
    return address;
}

// Any type other than the summons gets the title of the payment notices.
std::string KindTitle(std::string_view actType) {
    return actType == kSummonsAct ? "Somatii/Titluri executorii" : "Instiintari de plata";
}

// "Instiintari de plata, campania 3 din 01.03.2027".
std::string RegisterTitle(const std::vector<ActRow>& acts) {
    // An empty list has no first act to read, so the title is left empty.
    if (acts.empty())
        return {};
    // The first act alone gives the kind, campaign and date of the title. The others are not
    // compared with it, so the caller should pass acts of one campaign.
    const ActRow& first = acts.front();
    std::string title = KindTitle(first.kind);
    // Campaign 0 stands for none and is left out, which gives for example "Instiintari de plata
    // din 01.03.2027".
    if (first.campaign != 0)
        title += ", campania " + std::to_string(first.campaign);
    if (HasDate(first.day))
        title += " din " + DateText(first.day);
    return title;
}

RecordSet RegisterRows(const std::vector<ActRow>& acts) {
    RecordSet records;
    // The values of each row below are given in the order of these names, so a column added here
    // needs its value at the same place there.
    records.columns = {"UNR", "UDATA", "NUME", "ADRESA", "TOTAL"};
    for (const ActRow& act : acts)
        records.rows.push_back(
            {act.number, Day(act.day), act.name, Address(act), Amount(act.total)});
    return records;
}

RecordSet PreviewRows(const CampaignPreview& preview, const std::vector<RecordId>& chosen) {
    // The chosen ids only filter: rows keep the preview's order, an id listed twice still gives
    // one row per candidate, and an id the preview lacks gives none.
    const std::set<RecordId> kept(chosen.begin(), chosen.end());
    RecordSet records;
    // DEBIT and TOTAL go through Amount, while PENAL is written as the number the candidate holds,
    // without a division by 100.
    records.columns = {"NUME", "LOC", "STRADA", "NR", "DEBIT", "PENAL", "TOTAL"};
    for (const CampaignCandidate& c : preview.candidates)
        if (kept.count(c.subscriber))
            records.rows.push_back({c.name, c.locality, c.street, c.streetNumber, Amount(c.debt),
                                    static_cast<double>(c.penalties), Amount(c.total)});
    return records;
}

// Keeps the order of the statuses it is given. The act supplies its identity, dates and total, the
// status what was paid since and is still owed, and StepText the words for the step reached. An
// act without a delivery date gets an empty DATAPRIM cell.
RecordSet StatusRows(const std::vector<CaseStatus>& statuses) {
    RecordSet records;
    records.columns = {"TIPACT", "UNR",   "UDATA",  "DATAPRIM", "NUME",
                       "LOC",    "TOTAL", "PLATIT", "REST",     "PAS"};
    for (const CaseStatus& status : statuses) {
        const ActRow& act = status.act;
        records.rows.push_back({act.kind, act.number, Day(act.day), Day(act.deliveredDay), act.name,
                                act.locality, Amount(act.total), Amount(status.paidSince),
                                Amount(status.stillOwed), StepText(status)});
    }
    return records;
}

} // namespace

std::filesystem::path PrintDispatchRegister(Workspace& ws, SpreadsheetExport& engine,
                                            const std::string& unitName,
                                            const std::vector<ActRow>& acts) {
    OpenCarriedTemplate(ws, engine, "RegExp", "RegExp");
    const PlaceholderValue header[] = {{"[UNITATE]", unitName}, {"[TIPACT]", RegisterTitle(acts)}};
    engine.ReplacePlaceholders(header);
    // An empty list still yields a workbook, with an empty title and an empty line in place of the
    // acts.
    engine.FillRowsOrEmptyLine(RegisterRows(acts));
    return engine.FinishDocument();
}

std::filesystem::path PrintCampaignPreview(Workspace& ws, SpreadsheetExport& engine,
                                           const std::string& unitName,
                                           const CampaignPreview& preview,
                                           const std::vector<RecordId>& chosen) {
    OpenCarriedTemplate(ws, engine, "ListCamp", "ListCamp");
    // The rows are built before the header because "[DETALII]" states how many there are. That is
    // the number of candidates kept, which can differ from the size of the chosen list.
    const RecordSet rows = PreviewRows(preview, chosen);
    // Maps the campaign's kind to an act type, so that KindTitle gives the list the same wording
    // as the dispatch register.
    const std::string kind = preview.kind == CampaignKind::Summonses ? kSummonsAct : kNoticeAct;
    const PlaceholderValue header[] = {{"[UNITATE]", unitName},
                                       {"[TIPACT]", "Lista debitorilor - " + KindTitle(kind)},
                                       {"[DETALII]", "la data de " + DateText(preview.asOf) + ", " +
                                                         std::to_string(rows.rows.size()) +
                                                         " abonati"}};
    engine.ReplacePlaceholders(header);
    engine.FillRowsOrEmptyLine(rows);
    return engine.FinishDocument();
}

std::filesystem::path PrintCaseStatuses(Workspace& ws, SpreadsheetExport& engine,
                                        const std::string& unitName,
                                        const std::vector<CaseStatus>& statuses, int asOf) {
    OpenCarriedTemplate(ws, engine, "SitAct", "SitAct");
    // The day is only printed in the heading. The statuses are neither filtered nor worked out
    // again by it, so the caller must pass the day they were computed for.
    const PlaceholderValue header[] = {{"[UNITATE]", unitName}, {"[DATA]", DateText(asOf)}};
    engine.ReplacePlaceholders(header);
    engine.FillRowsOrEmptyLine(StatusRows(statuses));
    return engine.FinishDocument();
}

} // namespace brendok
