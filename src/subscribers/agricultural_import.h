// Filling an empty subscriber register from a backup of the agricultural-register program: one
// subscriber per household of the current year, every periodic charge in force given to them,
// and their debits from a chosen start day up to today. The work is split where the window asks
// its questions: unpack the backup, then (once the start day is chosen) import it.
#pragma once

#include "store/progress.h"

#include <filesystem>
#include <string>

namespace brendok {

class Workspace;

// The tables the backup must hold, matched without regard to letter case.
inline constexpr const char* kRegisterHouseholdsFile = "Identificare.dbf";
inline constexpr const char* kRegisterVolumesFile = "Volume.dbf";
inline constexpr const char* kRegisterMembersFile = "Cap1.dbf";

enum class UnpackOutcome {
    Unpacked,
    ArchiveUnreadable,     // the archive could not be opened or read whole
    NotAgriculturalBackup, // it holds no Cap1.dbf (or lacks the other two tables)
};

struct UnpackedBackup {
    UnpackOutcome outcome = UnpackOutcome::ArchiveUnreadable;
    std::filesystem::path folder; // the work folder; empty when none could be made
    std::string problem;          // why the archive could not be read, for the record
};

// Makes the work folder "TmpRA" in the Temp folder and unpacks `archive` into it. The folder is
// left in place whatever the outcome (the caller removes it, see DeleteFolder); nothing of the
// data folder is touched. `progress` (may be null) gets one pass, "Desfac salvarea...", in
// hundredths of the archive's bytes.
UnpackedBackup UnpackRegisterBackup(const Workspace& ws, const std::filesystem::path& archive,
                                    const PassProgress* progress = nullptr);

enum class ImportOutcome {
    Imported,
    NoHouseholds,     // no household of volume type 1 with a living member this year
    RegisterNotEmpty, // Abonat has rows (another workstation added some meanwhile)
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::NoHouseholds;
    int year = 0; // the current year: the year of today, whose household members count
    int subscribers = 0;
    int subscriptions = 0;
    int debits = 0;
};

// Imports the unpacked backup in `folder` into the empty register, with `startDay` (a day
// number) as every subscriber's entry day and every subscription's start:
// - households: of volumes of type 1, not cancelled, counting their members of the current
//   year who are not deceased, in the order locality, street, house number; a household whose
//   head (row 1) is missing or nameless this year is left out, and the rest are numbered
//   IDAB 1, 2, 3 ...;
// - every periodic charge not stopped by `startDay` becomes a subscription of every subscriber
//   (a per-person charge only within its persons band, at the rate times the persons),
//   numbered IDSERV 1, 2, 3 ...;
// - each subscription is billed every PERLUNI months from its billing day in the start month up
//   to today, at least once, numbered IDDEB 1, 2, 3 ...; a billing day the month lacks (31 in
//   April) falls on the month's last day.
// Then the counters IDAB, IDSERV and IDDEB and one history record. All of it is one
// transaction under the data folder's lock: after an error (thrown as StoreError) nothing of
// it stays. Refusals (NoHouseholds, RegisterNotEmpty) write nothing. `progress` (may be null)
// steps through the passes "Preiau gospodariile...", "Numerotare Abonati...", "Adaug ab. "
// + the charge's name for each charge, and "Adaug Debitele...".
ImportResult ImportRegisterHouseholds(Workspace& ws, const std::filesystem::path& folder,
                                      int startDay, const PassProgress* progress = nullptr);

} // namespace brendok
