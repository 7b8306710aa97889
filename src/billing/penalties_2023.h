// The 2023 penalty settlement. The penalties natural persons had accrued on their debits up
// to 31.12.2023 were frozen into one manual debit per subscriber under the charge "Penalitati
// 2023", and the penalty clock of those debits restarted at 1.1.2024. Until 29.11.2024 the
// unpaid settlement debits carry the current day; from 30.11.2024 the wholly unpaid ones are
// removed, once.
#pragma once

#include "store/progress.h"
#include "store/record_id.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace brendok {

class Workspace;

// The name of the settlement charge and of its debits.
inline constexpr const char* kSettlement2023Name = "Penalitati 2023";

// Applies the rule for today to the debits of charge `idcon`. Returns the number of debits it
// re-dated or deleted.
long long ExpirePenalties2023(Workspace& ws, RecordId idcon);

struct SettlementResult {
    RecordId idcon;             // the settlement charge
    int settlementDebits = 0;   // debits written, one per subscriber
    std::filesystem::path list; // the table of subscribers and their frozen penalties
};

// Freezes the 2023 penalties of natural persons into settlement debits and restarts the
// penalty clock of their old debits at 1.1.2024, in one transaction. `listFile` is where the
// list of subscribers and frozen penalties is written (a new .dbf file).
SettlementResult SettlePenalties2023(Workspace& ws, const std::filesystem::path& listFile,
                                     const PassProgress& progress = {});

// Moves the penalty start of every debit of a charge to one month after its due day, counted
// per started month. Returns the number of debits changed.
long long RedatePenalties(Workspace& ws, const PassProgress& progress = {});

} // namespace brendok
