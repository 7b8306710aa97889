// The reports of the main window's "Rapoarte" menu, each filled into the template the program
// carries and saved as a new workbook in the Temp folder, whose path they return.
#pragma once

#include "store/progress.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brendok {

class SpreadsheetExport;
class Workspace;

// The subscribers active today (never stopped, or stopped after today), by name, with their
// address, personal code and number of persons.
std::filesystem::path PrintSubscriberList(Workspace& ws, SpreadsheetExport& engine);

// The valid collection documents of subscribers dated fromDay..toDay, write-offs aside, by
// kind, date, series and number.
std::filesystem::path PrintCollectionsBordereau(Workspace& ws, SpreadsheetExport& engine,
                                                const std::string& unitName, int fromDay,
                                                int toDay);

// Every subscriber ever debited, one row each, with a block of six columns per year after 2000:
// persons, balance carried over, debits, collections, write-offs, final balance.
std::filesystem::path PrintBalance(Workspace& ws, SpreadsheetExport& engine,
                                   const std::string& unitName,
                                   const PassProgress* progress = nullptr);

// The acts of one kind issued fromDay..toDay; none when there are none (the caller says so).
// `title` heads the summary ("Centralizator Instiintari").
std::optional<std::filesystem::path>
PrintActSummary(Workspace& ws, SpreadsheetExport& engine, const std::string& unitName,
                const std::string& actType, const std::string& title, int fromDay, int toDay);

// The message when no act of the kind was issued in the period.
std::string NoActsInPeriod();

// The years in which some debit was paid, at least in part, newest first.
std::vector<int> PaidDebitYears(Workspace& ws);

// What each subscriber paid during `year`, one column per year of the debits it settled, under
// the unit's name.
std::filesystem::path PrintCollectionsByYear(Workspace& ws, SpreadsheetExport& engine,
                                             const std::string& unitName, int year);

} // namespace brendok
