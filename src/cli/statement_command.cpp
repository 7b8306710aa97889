// brendok-cli statement: a bank statement imported as the review window imports it when the
// clerk confirms every proposal: each credit matched to one subscriber recorded as a "VIRAMENT
// BANCAR" collection, the whole file in one transaction, none twice.
#include "bank/statement.h"
#include "bank/statement_import.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "cli/sql_output.h"
#include "store/calendar.h"
#include "store/user_message.h"
#include "store/workspace.h"

#include <optional>
#include <ostream>

namespace brendok::cli {

namespace {

constexpr const char* kUsage = "usage: brendok-cli statement FOLDER FILE [--format "
                               "camt053|mt940|csv] [--mapping NAME] [--dry-run] "
                               "[--today YYYY-MM-DD]\n";

// An empty result has two causes: a --format word that is none of the three, or no --format and a
// file that RecognizedFormat could not place. StatementCommand tells them apart by checking
// whether the option was given.
std::optional<StatementFormat> FormatOption(const Options& options,
                                            const std::filesystem::path& file) {
    const std::optional<std::string> given = options.value("--format");
    if (!given)
        return RecognizedFormat(file);
    if (*given == "camt053")
        return StatementFormat::Camt053;
    if (*given == "mt940")
        return StatementFormat::Mt940;
    if (*given == "csv")
        return StatementFormat::Csv;
    return std::nullopt;
}

// Prints planned and recorded credits alike, one line for each. The fields pushed here must keep
// the order of the header names below, since WriteTextRows pairs them by position only.
void PrintCredits(const std::vector<ImportedCredit>& credits, std::ostream& out) {
    std::vector<std::vector<std::string>> rows;
    for (const ImportedCredit& c : credits) {
        const StatementEntry& e = c.entry;
        // A blank subscriber means that the credit was not matched, and its IDAB field is left
        // empty.
        const bool matched = !c.match.subscriber.isBlank();
        // An entry that is not a credit gets a minus sign: an amount with the text "12.50" is
        // printed as "-12.50". A blank or zero idchit prints as an empty field, as no document
        // belongs to the line.
        rows.push_back({e.reference, IsoDate(e.bookingDay),
                        (e.credit ? "" : "-") + e.amount.text(), e.payerName,
                        matched ? c.match.subscriber.text() : "", RuleText(c.match.rule),
                        c.idchit.isBlank() || c.idchit.value() == 0 ? "" : c.idchit.text()});
    }
    WriteTextRows(out, {"REFBANC", "DATA", "SUMA", "NUMEPLAT", "IDAB", "REGULA", "IDCHIT"}, rows);
}

} // namespace

// Checks what it can from the arguments and the file before the data folder is opened, and returns
// 2 for a wrong call. The rest runs in the callback: read the file, plan, record unless --dry-run,
// print.
int StatementCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {"--format", "--mapping", "--today"}, {"--dry-run"});
    const Args& p = options.positional();
    if (!options.ok() || p.size() != 2) {
        err << kUsage;
        return 2;
    }
    const std::filesystem::path file = std::filesystem::absolute(p[1]);
    const std::optional<StatementFormat> format = FormatOption(options, file);
    const std::optional<std::string> mappingName = options.value("--mapping");
    // Only a --format word that is not known is a usage error. A file that was not recognized
    // passes on and is refused in the callback with a message naming it.
    if (options.value("--format") && !format) {
        err << kUsage;
        return 2;
    }
    // Also applies when CSV was recognized from the file without --format. An empty format
    // compares unequal to Csv and goes past this test.
    if (format == StatementFormat::Csv && !mappingName) {
        err << "brendok-cli: a CSV statement needs --mapping NAME\n" << kUsage;
        return 2;
    }
    return RunOnDataFolder(p[0], options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock&) {
                               if (!format)
                                   throw UserMessage("Nu recunosc formatul extrasului " +
                                                     file.string() + ": dati --format.");
                               // A mapping that is named must exist whatever the format, so a
                               // mistyped name stops the import even for camt053. The optional
                               // stays in this scope because ReadStatementFile gets a pointer into
                               // it.
                               std::optional<CsvMapping> mapping;
                               if (mappingName) {
                                   mapping = LoadCsvMapping(ws, *mappingName);
                                   if (!mapping)
                                       throw UserMessage("Nu exista maparea " + *mappingName +
                                                         ".");
                               }
                               const StatementFile read = ReadStatementFile(
                                   file, *format, mapping ? &*mapping : nullptr);
                               // PlanImport's proposals are what --dry-run prints. Otherwise
                               // RecordImport's result replaces them, so the table shows the
                               // credits as the import returned them.
                               std::vector<ImportedCredit> credits = PlanImport(ws, read);
                               if (!options.flag("--dry-run"))
                                   credits = RecordImport(ws, credits);
                               PrintCredits(credits, out);
                           });
}

} // namespace brendok::cli
