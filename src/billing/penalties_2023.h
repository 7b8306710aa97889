// The 2023 penalty settlement left one manual debit per subscriber under the charge
// "Penalitati 2023". Until 29.11.2024 the unpaid ones carry the current day; from 30.11.2024
// the wholly unpaid ones are removed, once.
#pragma once

#include <string>

namespace brendok {

class Workspace;

// Applies the rule for today to the debits of charge `idcon`. Returns the number of debits it
// re-dated or deleted.
long long ExpirePenalties2023(Workspace& ws, const std::string& idcon);

} // namespace brendok
