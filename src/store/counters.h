// Named counters in the section INDEX of the data settings file: the next identifier of each
// table and the next number of each kind of document. Values are fixed-point (x 10000); a
// missing counter and 0 both mean 1. Every read-then-write of a counter happens under the
// data folder's lock, so two workstations never hand out the same number.
//
// An identifier counter never goes backwards and never hands out an identifier its table
// holds already: when the settings file lost it, or holds something that is not a next
// identifier (text, a negative or fractional value, more digits than the column), it is taken
// from the table (its largest identifier plus one), and the repair is noted on the workspace.
#pragma once

#include "store/record_id.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brendok {

class Workspace;

inline constexpr const char* kCounterSection = "INDEX";

// Hands out the counter's value and stores the value plus one.
std::int64_t TakeNextId(const Workspace& ws, std::string_view name);
// The same, as text without decimals when whole ("15").
std::string TakeNextIdText(const Workspace& ws, std::string_view name);
// The same for an identifier counter (IDAB, IDCON, IDDEB ...), whose values are always whole.
RecordId TakeNextRecordId(const Workspace& ws, std::string_view name);
// Hands out `count` consecutive values in one change of the settings file (as many calls of
// TakeNextIdText would, one after the other): their texts, in order.
std::vector<std::string> TakeNextIdTexts(const Workspace& ws, std::string_view name,
                                         std::size_t count);
// A number given by hand (`used`, whole) moves the counter past it, when it is not past it
// already, in one change under the lock: the next automatic number never repeats it.
void MoveCounterPast(const Workspace& ws, std::string_view name, std::int64_t used);
std::int64_t PeekCounter(const Workspace& ws, std::string_view name);
std::string PeekCounterText(const Workspace& ws, std::string_view name);
void SetCounter(const Workspace& ws, std::string_view name, std::int64_t scaled);
// Stores the text unchanged (a number typed by the user, or "0").
void SetCounterText(const Workspace& ws, std::string_view name, std::string_view text);

// The table whose identifiers a counter hands out ("Debite" for IDDEB); empty for the
// counters of document numbers and the schema version.
std::string TableOfCounter(std::string_view name);

struct ResyncedCounter {
    std::string name;
    std::int64_t value = 0; // the whole value it holds now
    std::string repair;     // what was wrong with the stored value; empty when nothing was
    bool operator==(const ResyncedCounter&) const = default;
};

// Sets the identifier counters of six tables to the larger of their stored value and their
// table's largest identifier plus one.
std::vector<ResyncedCounter> ResyncCounters(Workspace& ws);

} // namespace brendok
