// brendok-cli document: the receipt of one collection document, or the printed cash register
// of a period, written exactly as the program shows them (as a workbook, or a PDF made by
// LibreOffice).
#include "app/admin_operations.h"
#include "cash/cash_register_print.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/delivery.h"
#include "cli/options.h"
#include "documents/receipt.h"
#include "documents/spreadsheet_export.h"
#include "store/workspace.h"

#include <ostream>
#include <stdexcept>

namespace brendok::cli {

namespace {

constexpr const char* kUsage =
    "usage: brendok-cli document receipt FOLDER IDCHIT --out FILE [--pdf] [--duplicate]\n"
    "       brendok-cli document cash-register FOLDER --from YYYY-MM-DD --to YYYY-MM-DD "
    "--out FILE [--pdf]\n";

} // namespace

// Both forms share one path: each fills a workbook in the temporary folder, and Deliver copies or
// converts it at the end.
int DocumentCommand(const Args& args, std::ostream& out, std::ostream& err) {
    Options options(args, {"--out", "--from", "--to", "--today"}, {"--pdf", "--duplicate"});
    const Args& p = options.positional();
    // The size is compared first, so p[0] is never read from an empty list. The forms differ in
    // length because only a receipt takes an id.
    const bool receipt = p.size() == 3 && p[0] == "receipt";
    const bool register_ = p.size() == 2 && p[0] == "cash-register";
    if (!options.ok() || !options.value("--out") || !(receipt || register_)) {
        err << kUsage;
        return 2;
    }
    const std::filesystem::path target = std::filesystem::absolute(*options.value("--out"));
    return RunOnDataFolder(
        p[1], options, MissingFolder::Refuse, err, [&](Workspace& ws, const Clock&) {
            const AdminSettings admin = LoadSettings(ws, {});
            SpreadsheetExport engine(ws.paths().tempFolder);
            std::filesystem::path workbook;
            if (receipt) {
                std::size_t used = 0;
                // stoll accepts trailing characters: "12x" gives 12 with `used` at 2 against a
                // size of 3, hence the comparison. A text with no leading number makes stoll throw
                // by itself.
                const std::int64_t idchit = std::stoll(p[2], &used);
                if (used != p[2].size())
                    throw std::invalid_argument("IDCHIT must be a whole number");
                workbook = FillReceipt(ws, engine, admin, idchit, options.flag("--duplicate"));
            } else {
                // DayOption throws inside the body, so a missing --from or --to ends with its own
                // message and status 1, not with the usage text and 2.
                workbook =
                    PrintCashRegister(ws, engine, admin.unitName, DayOption(options, "--from"),
                                      DayOption(options, "--to"));
            }
            // Stays inside the body, while the run's work folder and workspace still exist.
            Deliver(ws, workbook, options.flag("--pdf"), target, out);
        });
}

} // namespace brendok::cli
