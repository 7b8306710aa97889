// brendok-cli: administrators' command-line access to a data folder.
#include "cli/commands.h"

#include <cstring>
#include <iostream>

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const brendok::cli::Args&, std::ostream&, std::ostream&);
};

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
    {"report",
     "report subscribers|bordereau|balance|acts|collections-by-year FOLDER [--from YYYY-MM-DD "
     "--to YYYY-MM-DD] [--year Y] [--type notices|summonses] --out FILE [--pdf]",
     brendok::cli::ReportCommand},
    {"backup", "backup FOLDER FILE.bdk", brendok::cli::BackupCommand},
    {"restore", "restore FOLDER FILE.bdk", brendok::cli::RestoreCommand},
    {"verify", "verify FILE.bdk", brendok::cli::VerifyCommand},
    {"sign-update", "sign-update KEY FILE", brendok::cli::SignUpdateCommand},
    {"publisher-key", "publisher-key KEY", brendok::cli::PublisherKeyCommand},
};

int Usage() {
    std::cerr << "usage: brendok-cli COMMAND ...\ncommands:\n";
    for (const Command& c : kCommands)
        std::cerr << "  " << c.usage << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(brendok::cli::Args(argv + 2, argv + argc), std::cout, std::cerr);
    std::cerr << "brendok-cli: unknown command " << argv[1] << '\n';
    return Usage();
}
