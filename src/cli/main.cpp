// brendok-cli: administrators' command-line access to a data folder.
#include "cli/commands.h"
#include "cli/lock_waiting.h"
#include "engine/folder_notice.h"

#include <cstring>
#include <iostream>
#include <stdexcept>

namespace {

// Ties a command word to its help line and its handler. The handler's int becomes the exit status
// of the process; main passes it std::cout for results and std::cerr for messages.
struct Command {
    const char* name;
    const char* usage;
    int (*run)(const brendok::cli::Args&, std::ostream&, std::ostream&);
};

// main compares whole words, so "act" and "act-delivered" do not clash whatever their order. Usage
// prints the rows in this order, so a new row becomes both runnable and listed in the help.
const Command kCommands[] = {
    {"sql", "sql FOLDER \"STATEMENT\" [PARAM ...]", brendok::cli::SqlCommand},
    {"init", "init FOLDER [--today YYYY-MM-DD]", brendok::cli::InitCommand},
    {"debit-run", "debit-run FOLDER [--today YYYY-MM-DD]", brendok::cli::DebitRunCommand},
    {"totals", "totals FOLDER IDAB [--today YYYY-MM-DD]", brendok::cli::TotalsCommand},
    {"collect",
     "collect FOLDER IDAB AMOUNT [--kind KIND] [--series S --number N] [--date YYYY-MM-DD] "
     "[--today YYYY-MM-DD]",
     brendok::cli::CollectCommand},
    {"cancel", "cancel FOLDER IDCHIT [--today YYYY-MM-DD]", brendok::cli::CancelCommand},
    {"document",
     "document receipt FOLDER IDCHIT --out FILE [--pdf] | document cash-register FOLDER "
     "--from YYYY-MM-DD --to YYYY-MM-DD --out FILE [--pdf]",
     brendok::cli::DocumentCommand},
    {"act", "act FOLDER IDURM --out FILE.rtf", brendok::cli::ActCommand},
    {"campaign",
     "campaign notices FOLDER --as-of YYYY-MM-DD --min-debt AMOUNT [--older-than-days N] "
     "[--locality L] [--skip-noticed-days N] (--out FILE.rtf [--pdf] | --dry-run) | campaign "
     "summonses FOLDER --as-of YYYY-MM-DD [--delay-days N] (--out FILE.rtf [--pdf] | --dry-run) "
     "| campaign status FOLDER [--as-of YYYY-MM-DD] [--campaign N] [--locality L] | campaign "
     "letters FOLDER --campaign N --out FILE.rtf [--pdf]",
     brendok::cli::CampaignCommand},
    {"act-delivered", "act-delivered FOLDER --date YYYY-MM-DD (IDURM ... | --campaign N)",
     brendok::cli::ActDeliveredCommand},
    {"statement",
     "statement FOLDER FILE [--format camt053|mt940|csv] [--mapping NAME] [--dry-run] "
     "[--today YYYY-MM-DD]",
     brendok::cli::StatementCommand},
    {"report",
     "report subscribers|bordereau|balance|acts|collections-by-year FOLDER [--from YYYY-MM-DD "
     "--to YYYY-MM-DD] [--year Y] [--type notices|summonses] --out FILE [--pdf]",
     brendok::cli::ReportCommand},
    {"backup", "backup FOLDER FILE.bdk", brendok::cli::BackupCommand},
    {"restore", "restore FOLDER FILE.bdk", brendok::cli::RestoreCommand},
    {"verify", "verify FILE.bdk", brendok::cli::VerifyCommand},
    {"sign-update", "sign-update KEY FILE [PRODUCT VERSION]", brendok::cli::SignUpdateCommand},
    {"publisher-key", "publisher-key KEY", brendok::cli::PublisherKeyCommand},
};

// Writes to std::cerr, which keeps standard output free for results, and returns 2 so that main
// can end with it directly after a wrong call.
int Usage() {
    std::cerr << "usage: brendok-cli COMMAND ...\ncommands:\n";
    for (const Command& c : kCommands)
        std::cerr << "  " << c.usage << '\n';
    std::cerr << "every command that works on a data folder takes --wait SECONDS: how long to "
                 "wait for a folder another workstation holds (default "
              << brendok::cli::kDefaultLockWait.count() << ")\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    // Skips the program name and the command word. With argc 2 both pointers are equal and the
    // list is empty; the check above keeps out a smaller argc, for which the range would run
    // backwards.
    brendok::cli::Args args(argv + 2, argv + argc);
    // Set before a command is chosen, so that notices raised while it runs go to std::cerr and do
    // not mix with rows on std::cout.
    brendok::SetFolderNoticeSink(
        [](const std::string& text) { std::cerr << "brendok-cli: " << text << '\n'; });
    try {
        // The option must leave args before the command sees them: "totals F 7 --wait 5" reaches
        // TotalsCommand as F and 7, with a limit of 5 s. Left in, it would be unknown to Options
        // and the call would be refused. Without it the limit is 120 s.
        const auto wait = brendok::cli::TakeWaitOption(args);
        brendok::cli::WaitForFolderAtMost(wait.value_or(brendok::cli::kDefaultLockWait), std::cerr);
    } catch (const std::invalid_argument& e) {
        std::cerr << "brendok-cli: " << e.what() << '\n';
        return Usage();
    }
    // The command word has to come first: in "--wait 5 totals F 7" the word looked up is "--wait",
    // which has no row.
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(args, std::cout, std::cerr);
    std::cerr << "brendok-cli: unknown command " << argv[1] << '\n';
    return Usage();
}
