// The commands of brendok-cli. Each takes its arguments after the command name and returns the
// process's exit status; output goes to `out`, errors to `err`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace brendok::cli {

using Args = std::vector<std::string>;

// sql FOLDER "STATEMENT" [PARAM ...]
int SqlCommand(const Args& args, std::ostream& out, std::ostream& err);

// init FOLDER [--today YYYY-MM-DD]
int InitCommand(const Args& args, std::ostream& out, std::ostream& err);

// debit-run FOLDER [--today YYYY-MM-DD]
int DebitRunCommand(const Args& args, std::ostream& out, std::ostream& err);

// totals FOLDER IDAB [--today YYYY-MM-DD]
int TotalsCommand(const Args& args, std::ostream& out, std::ostream& err);

// collect FOLDER IDAB AMOUNT [--kind KIND] [--series S --number N] [--date YYYY-MM-DD]
//         [--today YYYY-MM-DD]
int CollectCommand(const Args& args, std::ostream& out, std::ostream& err);

// cancel FOLDER IDCHIT [--today YYYY-MM-DD]
int CancelCommand(const Args& args, std::ostream& out, std::ostream& err);

// document receipt FOLDER IDCHIT --out FILE [--pdf]
// document cash-register FOLDER --from YYYY-MM-DD --to YYYY-MM-DD --out FILE [--pdf]
int DocumentCommand(const Args& args, std::ostream& out, std::ostream& err);

// act FOLDER IDURM --out FILE.rtf
int ActCommand(const Args& args, std::ostream& out, std::ostream& err);

// campaign notices FOLDER --as-of D --min-debt AMOUNT [...] (--out FILE.rtf [--pdf] | --dry-run)
// campaign summonses FOLDER --as-of D [--delay-days N] (--out FILE.rtf [--pdf] | --dry-run)
// campaign status FOLDER [--as-of D] [--campaign N] [--locality L]
int CampaignCommand(const Args& args, std::ostream& out, std::ostream& err);

// act-delivered FOLDER --date YYYY-MM-DD (IDURM ... | --campaign N)
int ActDeliveredCommand(const Args& args, std::ostream& out, std::ostream& err);

// brendok-cli statement: imports a bank statement.
int StatementCommand(const Args& args, std::ostream& out, std::ostream& err);

// report NAME FOLDER [--from D --to D] [--year Y] [--type T] --out FILE [--pdf]
int ReportCommand(const Args& args, std::ostream& out, std::ostream& err);

// backup FOLDER FILE.bdk
int BackupCommand(const Args& args, std::ostream& out, std::ostream& err);

// restore FOLDER FILE.bdk
int RestoreCommand(const Args& args, std::ostream& out, std::ostream& err);

// verify FILE.bdk
int VerifyCommand(const Args& args, std::ostream& out, std::ostream& err);

// sign-update KEY FILE [PRODUCT VERSION]
int SignUpdateCommand(const Args& args, std::ostream& out, std::ostream& err);

// publisher-key KEY
int PublisherKeyCommand(const Args& args, std::ostream& out, std::ostream& err);

} // namespace brendok::cli
