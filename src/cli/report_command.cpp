// brendok-cli report: the reports of the "Rapoarte" menu, written exactly as the program shows
// them, for the administrator to file or print without opening the program.
#include "app/admin_operations.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/delivery.h"
#include "cli/options.h"
#include "documents/spreadsheet_export.h"
#include "enforcement/acts.h"
#include "reports/report_papers.h"
#include "store/workspace.h"

#include <ostream>
#include <set>
#include <stdexcept>

namespace brendok::cli {

namespace {

constexpr const char* kUsage =
    "usage: brendok-cli report NAME FOLDER [--from YYYY-MM-DD --to YYYY-MM-DD] [--year Y] "
    "[--type notices|summonses] --out FILE [--pdf]\n"
    "  NAME: subscribers | bordereau (--from, --to) | balance | acts (--type, --from, --to) |\n"
    "        collections-by-year (--year)\n";

// Returns a year from 1900 to 9999. A missing option leaves year at 0 and is refused by the same
// test as a bad one.
int YearOption(const Options& options) {
    const auto text = options.value("--year");
    std::size_t used = 0;
    // std::stoi stops at the first character that is not a digit, so the count of characters used
    // is compared with the length: "2024" uses 4 of 4 and passes, "20x4" uses 2 of 4 and is
    // refused.
    const int year = text ? std::stoi(*text, &used) : 0;
    if (!text || used != text->size() || year < 1900 || year > 9999)
        throw std::invalid_argument("--year needs a year (YYYY)");
    return year;
}

// Builds the named report and returns the path of its workbook, which ReportCommand then hands to
// Deliver. Options are read only in the branch that needs them, so "balance" ignores --from and
// "subscribers" ignores --year.
std::filesystem::path Produce(const std::string& name, Workspace& ws, const Options& options) {
    const AdminSettings admin = LoadSettings(ws, {});
    SpreadsheetExport engine(ws.paths().tempFolder);
    if (name == "subscribers")
        return PrintSubscriberList(ws, engine);
    if (name == "bordereau")
        return PrintCollectionsBordereau(ws, engine, admin.unitName, DayOption(options, "--from"),
                                         DayOption(options, "--to"));
    if (name == "balance")
        return PrintBalance(ws, engine, admin.unitName);
    if (name == "collections-by-year")
        return PrintCollectionsByYear(ws, engine, admin.unitName, YearOption(options));
    // Whatever name is left is treated as "acts". This relies on ReportCommand having checked the
    // name first: a name added to its set without a branch above would end up here and be asked
    // for --type.
    const std::string type = options.value("--type").value_or("");
    if (type != "notices" && type != "summonses")
        throw std::invalid_argument("--type needs notices or summonses");
    const bool notices = type == "notices";
    const auto summary =
        PrintActSummary(ws, engine, admin.unitName, notices ? kNoticeAct : kSummonsAct,
                        notices ? "Centralizator Instiintari" : "Centralizator Somatii/Titluri",
                        DayOption(options, "--from"), DayOption(options, "--to"));
    // An empty summary means there is no workbook to deliver, so it becomes an exception and
    // Deliver is not reached.
    if (!summary)
        throw std::runtime_error("Nu exista niciun act in perioada selectata!");
    return *summary;
}

} // namespace

int ReportCommand(const Args& args, std::ostream& out, std::ostream& err) {
    Options options(args, {"--out", "--from", "--to", "--year", "--type", "--today"}, {"--pdf"});
    const Args& p = options.positional();
    static const std::set<std::string> names = {"subscribers", "bordereau", "balance", "acts",
                                                "collections-by-year"};
    // The count is tested before p[0] is read, so a call without positional arguments gets the
    // usage text instead of an access past the end.
    if (!options.ok() || !options.value("--out") || p.size() != 2 || !names.count(p[0])) {
        err << kUsage;
        return 2;
    }
    // Resolves a relative --out against the current directory before the work on the data folder
    // starts, so a later change of directory could not move the target.
    const std::filesystem::path target = std::filesystem::absolute(*options.value("--out"));
    return RunOnDataFolder(p[1], options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock&) {
                               // The workbook is made and delivered inside the same callback,
                               // while the workspace that both steps use is still open.
                               const auto workbook = Produce(p[0], ws, options);
                               Deliver(ws, workbook, options.flag("--pdf"), target, out);
                           });
}

} // namespace brendok::cli
