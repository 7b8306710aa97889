// brendok-cli campaign: the collection campaigns of the enforcement window, for an office that
// runs them from a script. A notice or summons campaign prints its preview and, unless it is a
// dry run, issues every act of it, writes the letters and the dispatch register in the run's
// own working folder and copies them where asked once whole; status prints where the cases
// stand.
#include "app/admin_operations.h"
#include "cli/campaign_options.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/delivery.h"
#include "cli/options.h"
#include "cli/sql_output.h"
#include "documents/libreoffice.h"
#include "documents/spreadsheet_export.h"
#include "enforcement/campaign_letters.h"
#include "enforcement/campaigns.h"
#include "enforcement/case_status.h"
#include "platform/work_files.h"
#include "reports/campaign_papers.h"
#include "store/calendar.h"
#include "store/schema_update.h"
#include "store/user_message.h"
#include "store/workspace.h"

#include <ostream>
#include <stdexcept>

namespace brendok::cli {

namespace {

constexpr const char* kUsage =
    "usage: brendok-cli campaign notices FOLDER --as-of YYYY-MM-DD --min-debt AMOUNT\n"
    "         [--older-than-days N] [--locality L] [--skip-noticed-days N] (--out FILE.rtf "
    "[--pdf] | --dry-run)\n"
    "       brendok-cli campaign summonses FOLDER --as-of YYYY-MM-DD [--delay-days N]\n"
    "         (--out FILE.rtf [--pdf] | --dry-run)\n"
    "       brendok-cli campaign status FOLDER [--as-of YYYY-MM-DD] [--campaign N] "
    "[--locality L]\n"
    "       brendok-cli campaign letters FOLDER --campaign N --out FILE.rtf [--pdf]\n";

// Gives status 2 for a command line that cannot be run, apart from the 1 that RunOnDataFolder
// returns when the work itself fails, so a script can tell the two.
int Usage(std::ostream& err) {
    err << kUsage;
    return 2;
}

// Each row is matched to the headings by position alone, so a column added or moved here must be
// added or moved in the heading list as well.
void PrintPreview(const CampaignPreview& preview, std::ostream& out) {
    std::vector<std::vector<std::string>> rows;
    for (const CampaignCandidate& c : preview.candidates)
        rows.push_back({c.subscriber.text(), c.name, c.locality, c.street, c.streetNumber,
                        c.debt.text(), std::to_string(c.penalties), c.total.text()});
    WriteTextRows(out, {"IDAB", "NUME", "LOC", "STRADA", "NR", "DEBIT", "PENAL", "TOTAL"}, rows);
}

// Joins the stored act with what was worked out for its case: the cells up to the total come from
// the act, the last three from the status. Cells and headings are matched by position only.
void PrintStatuses(const std::vector<CaseStatus>& statuses, std::ostream& out) {
    std::vector<std::vector<std::string>> rows;
    for (const CaseStatus& s : statuses) {
        const ActRow& a = s.act;
        rows.push_back({a.id.text(), a.kind, a.number, IsoDate(a.day), IsoDate(a.deliveredDay),
                        a.subscriber.text(), a.name, a.locality, a.total.text(), s.paidSince.text(),
                        s.stillOwed.text(), StepText(s)});
    }
    WriteTextRows(out,
                  {"IDURM", "TIPACT", "UNR", "UDATA", "DATAPRIM", "IDAB", "NUME", "LOC", "TOTAL",
                   "PLATIT", "REST", "PAS"},
                  rows);
}

// "letters.rtf" -> "letters-registru.xlsx" beside it (".pdf" when the papers go as PDF).
std::filesystem::path RegisterTarget(const std::filesystem::path& letters, bool pdf) {
    // stem() drops only the last extension, so "mai.2.rtf" gives "mai.2-registru.xlsx". The
    // register's own extension follows `pdf` and not the extension of the letters.
    return letters.parent_path() /
           (letters.stem().string() + "-registru" + (pdf ? ".pdf" : ".xlsx"));
}

// The letters are a text document, for Writer's PDF filter rather than the spreadsheet one
// Deliver names.
void DeliverLetters(const Workspace& ws, const std::filesystem::path& letters, bool pdf,
                    const std::filesystem::path& target, std::ostream& out) {
    // Deliver gets false here, so it copies the text document as it is and never starts its
    // spreadsheet conversion.
    if (!pdf)
        return Deliver(ws, letters, false, target, out);
    const OfficeConversion pdfFile = ExportLettersPdf(letters, ws.paths().officeProfile);
    // Thrown before Deliver is reached, so a failed conversion leaves whatever already stands at
    // the target as it was.
    if (!pdfFile.ok())
        throw std::runtime_error(pdfFile.failure);
    // The file is a PDF by now; passing true would send it through the spreadsheet conversion a
    // second time.
    Deliver(ws, pdfFile.output, false, target, out);
}

// The letters and the dispatch register of acts issued, delivered where asked.
void WritePapers(Workspace& ws, const std::vector<ActRow>& acts, const std::filesystem::path& out,
                 bool pdf, std::ostream& log) {
    const AdminSettings admin = LoadSettings(ws, {});
    // The letters are written under a temporary name first, so a failure while writing them does
    // not leave a half-written file at the place asked for. An empty path means that no name could
    // be had.
    const std::filesystem::path letters = TempFileName(ws.paths().tempFolder, "Campanie", ".rtf");
    if (letters.empty())
        throw UserMessage("Nu pot crea un fisier nou in " + ws.paths().tempFolder.string() + ".");
    WriteCampaignLetters(ws, admin, acts, letters);
    DeliverLetters(ws, letters, pdf, out, log);
    SpreadsheetExport engine(ws.paths().tempFolder);
    // Built from the same acts as the letters, so the two papers list the same campaign.
    const std::filesystem::path book = PrintDispatchRegister(ws, engine, admin.unitName, acts);
    Deliver(ws, book, pdf, RegisterTarget(out, pdf), log);
}

// Issues every act of the preview, then writes its letters and its dispatch register.
void Issue(Workspace& ws, const CampaignPreview& preview, const CampaignRun& run, std::ostream& out,
           std::ostream& err) {
    // IssueCampaign takes the chosen subscribers apart from the preview. The command line has no
    // way to pick among them, so each candidate is passed.
    std::vector<RecordId> everyone;
    for (const CampaignCandidate& c : preview.candidates)
        everyone.push_back(c.subscriber);
    const CampaignOutcome outcome = IssueCampaign(ws, preview, everyone);
    // Those left out are only reported on `err`; the rest of the campaign goes on and the exit
    // status stays 0 if nothing else fails.
    for (const std::string& name : outcome.skipped)
        err << "brendok-cli: left out " << name << ": written to or paid up since the preview\n";
    // A preview with candidates can still end with no acts when all of them were left out.
    // Throwing here keeps WritePapers from making letters and a register for nobody.
    if (outcome.acts.empty())
        throw UserMessage(EmptyCampaignRefusal());

    // The acts are issued before their papers are made, so a failure from here on does not take
    // them back. RunLetters makes the papers of an issued campaign without issuing it again.
    WritePapers(ws, outcome.acts, run.out, run.pdf, out);
    // Added up from the acts issued and not from the preview, so those left out do not count:
    // candidates of 10, 20 and 30 with the second left out give 2 acts and a total of 40.
    Money total;
    for (const ActRow& act : outcome.acts)
        total += act.total;
    out << "campaign " << outcome.campaign << ": " << outcome.acts.size() << " acts, total "
        << total.fixed2() << '\n';
}

// Expects a run from ReadCampaignRun, which sets either the notice or the summons criteria. With
// neither set, the choice below would read an empty optional.
int RunCampaign(const std::string& folder, const Options& options, const CampaignRun& run,
                std::ostream& out, std::ostream& err) {
    return RunOnDataFolder(
        folder, options, MissingFolder::Refuse, err, [&](Workspace& ws, const Clock&) {
            // Called before the preview is worked out, so it takes place on a dry run too.
            // RunStatus and RunLetters also start with it, before they read any act.
            AddActFollowUpColumns(ws);
            const CampaignPreview preview = run.notices ? PreviewNotices(ws, *run.notices)
                                                        : PreviewSummonses(ws, *run.summonses);
            // Printed before the test for an empty preview and before anything is issued, so the
            // list is out even if a later step fails.
            PrintPreview(preview, out);
            if (preview.candidates.empty())
                throw UserMessage(EmptyCampaignRefusal());
            // A dry run ends here with status 0, though an empty preview has already been refused
            // above, just as in a real run.
            if (!run.dryRun)
                Issue(ws, preview, run, out, err);
        });
}

int RunStatus(const std::string& folder, const Options& options, const StatusRun& run,
              std::ostream& out, std::ostream& err) {
    return RunOnDataFolder(folder, options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock& clock) {
                               AddActFollowUpColumns(ws);
                               // 0 can only mean that --as-of was not given, because ReadDayOption
                               // refuses a text that yields 0. The clock's day follows --today.
                               const int asOf = run.asOf != 0 ? run.asOf : clock.today();
                               PrintStatuses(CaseStatuses(ws, asOf, run.filter), out);
                           });
}

// The papers of a campaign issued before, again: for letters that were lost or never made.
int RunLetters(const std::string& folder, const Options& options, std::ostream& out,
               std::ostream& err) {
    // ReadCountOption leaves the value alone when the option is missing, so starting at 0 lets the
    // one test below refuse both a missing --campaign and "--campaign 0".
    int campaign = 0;
    const std::optional<std::string> target = options.value("--out");
    if (!ReadCountOption(options, "--campaign", campaign) || campaign <= 0 || !target)
        return Usage(err);
    const std::filesystem::path letters = std::filesystem::absolute(*target);
    return RunOnDataFolder(
        folder, options, MissingFolder::Refuse, err, [&](Workspace& ws, const Clock&) {
            AddActFollowUpColumns(ws);
            const std::vector<ActRow> acts = ActsOfCampaign(ws, campaign);
            // An unknown campaign number shows up as an empty list of acts, and is refused before
            // any file is written or replaced.
            if (acts.empty())
                throw UserMessage("Nu exista campania " + std::to_string(campaign) + "!");
            WritePapers(ws, acts, letters, options.flag("--pdf"), out);
        });
}

} // namespace

// Sorts the command line by its first word; the second is the folder. The option list here takes
// in the options of all the kinds together, and ReadCampaignRun and ReadStatusRun then refuse
// those that belong to another kind.
int CampaignCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args,
                          {"--as-of", "--min-debt", "--older-than-days", "--locality",
                           "--skip-noticed-days", "--delay-days", "--out", "--campaign", "--today"},
                          {"--pdf", "--dry-run"});
    const Args& p = options.positional();
    // The count must be tested before p[0] and p[1] are read below.
    if (!options.ok() || p.size() != 2)
        return Usage(err);
    if (p[0] == "letters")
        return RunLetters(p[1], options, out, err);
    if (p[0] == "status") {
        const std::optional<StatusRun> run = ReadStatusRun(options);
        return run ? RunStatus(p[1], options, *run, out, err) : Usage(err);
    }
    // Any other word ends up here too; ReadCampaignRun gives nothing for a kind it does not know,
    // which becomes the usage message.
    const std::optional<CampaignRun> run = ReadCampaignRun(p[0], options);
    return run ? RunCampaign(p[1], options, *run, out, err) : Usage(err);
}

} // namespace brendok::cli
