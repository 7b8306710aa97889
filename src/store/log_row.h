// A row of Log: one action of the history, with when it was done and on which workstation.
#pragma once

#include "store/record_id.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class SqlValue;
class Statement;

struct LogRow {
    RecordId id;            // IDLOG
    std::optional<int> day; // DATAL, a date field: a day number, nothing when blank
    std::string time;       // ORA: "hh:mm:ss"
    std::string action;     // ACTIUNE
    std::string user;       // UTILIZATOR: the workstation and its account

    friend bool operator==(const LogRow&, const LogRow&) = default;
};

enum class LogColumn { Id, Day, Time, Action, User };

inline constexpr std::array<const char*, 5> kLogColumns = {"IDLOG", "DATAL", "ORA", "ACTIUNE",
                                                           "UTILIZATOR"};

std::string LogColumnList();

// The row at the statement's current step, selected with LogColumnList. A date that is not
// blank but not a date either reads as day 0.
LogRow ReadLogRow(const Statement& s);

// The INSERT of a whole row; its parameters follow LogColumn.
std::string LogInsertSql();
std::vector<SqlValue> LogValues(const LogRow& row);

} // namespace brendok
