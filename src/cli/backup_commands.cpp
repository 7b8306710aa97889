// brendok-cli backup, restore and verify: the archives of the backup window, for scripts run
// by cron and for administrators.
#include "backup/archive_reader.h"
#include "backup/archive_tables.h"
#include "backup/data_folder_backup.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "store/workspace.h"

#include <ostream>
#include <stdexcept>

namespace brendok::cli {

namespace fs = std::filesystem;

namespace {

// A refused name outranks the content check: a member whose bytes are whole but whose name has a
// problem is still listed as "refused name".
const char* MemberState(const ArchiveMemberReport& member) {
    if (!member.nameProblem.empty())
        return "refused name";
    return member.whole ? "ok" : "damaged";
}

// Notices (a file left out, a DataBAK set aside) go to the error stream, so a script's log
// keeps them while its output stays the archive's name.
BackupProgress NoticesTo(std::ostream& err) {
    BackupProgress progress;
    // The callback holds a reference to `err`, so the returned BackupProgress must not outlive
    // that stream. Here it is passed straight to the call that uses it.
    progress.notice = [&err](const std::string& text) { err << "brendok-cli: " << text << '\n'; };
    return progress;
}

} // namespace

int BackupCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {});
    const Args& p = options.positional();
    if (!options.ok() || p.size() != 2) {
        err << "usage: brendok-cli backup FOLDER FILE.bdk\n";
        return 2;
    }
    // Made absolute before the folder is opened, so the name printed at the end can be used from
    // any working directory.
    const fs::path target = fs::absolute(p[1]);
    return RunOnDataFolder(
        p[0], options, MissingFolder::Refuse, err, [&](Workspace& ws, const Clock&) {
            // Every result but Saved ends in the exception, so the archive's name reaches the
            // output stream after a successful save and a script may take that line as proof of
            // one.
            if (SaveArchive(ws.paths(), target, NoticesTo(err)) != SaveResult::Saved)
                throw std::runtime_error("nothing to save in " + p[0]);
            out << target.string() << '\n';
        });
}

int RestoreCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {});
    const Args& p = options.positional();
    if (!options.ok() || p.size() != 2) {
        err << "usage: brendok-cli restore FOLDER FILE.bdk\n";
        return 2;
    }
    const fs::path archive = fs::absolute(p[1]);
    return RunOnDataFolder(
        p[0], options, MissingFolder::Refuse, err, [&](Workspace& ws, const Clock&) {
            // Both failure results leave by exception, before the success line is written. They
            // are kept apart because the first names the work folder that could not be had, while
            // the second passes on the problem the restore reported.
            const RestoreReport report = RestoreArchive(ws.paths(), archive, NoticesTo(err));
            if (report.result == RestoreResult::NoWorkFolder)
                throw std::runtime_error("no work folder in " + ws.paths().tempFolder.string());
            if (report.result == RestoreResult::Failed)
                throw std::runtime_error("restore failed, nothing was changed: " + report.problem);
            out << "restored " << ws.paths().dataFolder.string() << "; replaced files are in "
                << (ws.paths().programFolder / "DataBAK").string() << '\n';
        });
}

// Works on the archive alone and opens no data folder, so it takes no FOLDER and returns its own
// statuses: 2 for wrong usage, 1 for an archive that is incomplete or lacks tables, 0 otherwise.
int VerifyCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {});
    const Args& p = options.positional();
    if (!options.ok() || p.size() != 1) {
        err << "usage: brendok-cli verify FILE.bdk\n";
        return 2;
    }
    const ArchiveReport report = VerifyArchive(p[0]);
    // The members are listed before any verdict, so a failed check still shows which of them are
    // damaged or refused.
    for (const ArchiveMemberReport& m : report.members)
        out << m.name << '\t' << m.size << '\t' << MemberState(m) << '\n';
    if (!report.complete) {
        err << "brendok-cli: " << report.problem << '\n';
        return 1;
    }
    // A second, separate test: an archive can be read whole and still lack tables. An empty text
    // means that none is missing.
    if (const std::string missing = MissingTablesProblem(report.members); !missing.empty()) {
        err << "brendok-cli: " << missing << '\n';
        return 1;
    }
    out << report.members.size() << " files, all whole\n";
    return 0;
}

} // namespace brendok::cli
