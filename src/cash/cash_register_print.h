// The printed cash register of a period: one block per day with the day's documents (receipts
// before payments out), each block opening with the balance the block above closed with, and
// the year's totals under the last one. Built from the register template the program carries;
// a day that would run over the end of a page starts the next one.
#pragma once

#include "store/progress.h"

#include <filesystem>
#include <string>

namespace brendok {

class SpreadsheetExport;
class Workspace;

// Fills the register of the days fromDay..toDay (day numbers) for `unitName` and saves it as a
// new workbook in the Temp folder; returns its path. A period without documents still gives
// the register, with one empty line. `progress` (optional) hears of each day.
std::filesystem::path PrintCashRegister(Workspace& ws, SpreadsheetExport& engine,
                                        const std::string& unitName, int fromDay, int toDay,
                                        const PassProgress* progress = nullptr);

} // namespace brendok
