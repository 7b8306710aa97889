/*
 * Fills the RTF template of an act's kind with the act's recorded data and writes the letter.
 * WriteActLetter finds the notice a summons follows, opens the document on the template that
 * ActTemplatePath picks, hands the values to AddActFields, then appends the body and closes the
 * document. AddActFields stands apart so that campaign letters, which append many bodies to one
 * document, use the same placeholders.
 */
#include "enforcement/act_letter.h"

#include "documents/rtf_replace.h"
#include "enforcement/acts.h"
#include "enforcement/campaign_letters.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/admin_settings.h"
#include "store/calendar.h"
#include "store/user_message.h"
#include "store/workspace.h"
#include "text/street_words.h"

#include <utility>

namespace brendok {
namespace {

// A day that HasDate rejects becomes an empty text, so an act not yet delivered passes an empty
// value for "[DATA]".
std::string DayText(int day) {
    return HasDate(day) ? DateText(day) : std::string();
}

} // namespace

void AddActFields(RtfDocument& rtf, const AdminSettings& admin, const Act& act,
                  const std::optional<Act>& notice) {
    const std::pair<const char*, std::string> fields[] = {
        {"[JUDET]", CountyName(admin)},
        {"[UNITATE]", admin.unitName},
        {"[UDATA]", DayText(act.day)},
        {"[UNR]", act.number},
        {"[LOCALIT]", admin.locality},
        {"[NUME]", act.name},
        {"[LOC]", act.locality},
        // The letters say "str. [Strada]"; a street that names its kind itself ("BD. UNIRII")
        // takes the place of both, or the letter would read "str. BD. UNIRII".
        {"str. [STRADA]", StreetWithWord(act.street, "str. ")},
        {"str.[STRADA]", StreetWithWord(act.street, "str.")},
        {"[STRADA]", act.street},
        {"[NR]", act.streetNumber},
        {"[CNP]", act.personalCode},
        {"[NRCON]", act.contract},
        {"[DATACON]", DayText(act.contractDay)},
        {"[DEBIT]", act.debt.fixed2()},
        {"[PEN]", act.penalty.fixed2()},
        {"[TOTAL]", act.total.fixed2()},
        {"[DATA]", DayText(act.deliveredDay)},
        {"[NRINST]", notice ? notice->number : std::string()},
        {"[DATAINST]", notice ? DayText(notice->day) : std::string()},
        {"[PRIMINST]", notice ? DayText(notice->deliveredDay) : std::string()},
    };
    for (const auto& [placeholder, value] : fields)
        rtf.AddField(placeholder, value);
}

std::filesystem::path ActTemplatePath(const Workspace& ws, const Act& act) {
    // Any kind other than kNoticeAct gets the summons template.
    const std::string file = act.kind == kNoticeAct ? kNoticeTemplateFile : kSummonsTemplateFile;
    const std::filesystem::path& folder = ws.paths().dataFolder;
    // When no file matches, the usual path is still returned, so the error that follows can name
    // the template to restore.
    return FindFileNoCase(folder, file).value_or(folder / file);
}

void WriteActLetter(Workspace& ws, const AdminSettings& admin, const Act& act,
                    const std::filesystem::path& dest) {
    // Only a summons looks up its notice; for any other kind the three notice fields get empty
    // values.
    const std::optional<Act> notice =
        act.kind == kSummonsAct ? NoticeBefore(ws, act) : std::nullopt;
    RtfDocument rtf;
    rtf.setRTFSursa(ActTemplatePath(ws, act));
    rtf.setRTFDest(dest);
    if (!rtf.BeginDocument(false))
        throw UserMessage("Modelul " + rtf.RTFSursa().string() +
                          " lipseste sau nu poate fi folosit!");
    AddActFields(rtf, admin, act, notice);
    rtf.AppendBody(1);
    rtf.EndDocument();
}

} // namespace brendok
