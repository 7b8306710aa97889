// Named counters in the section INDEX of the data settings file: the next identifier of each
// table and the next number of each kind of document. Values are fixed-point (x 10000); a
// missing counter and 0 both mean 1. Every read-then-write of a counter happens under the
// data folder's lock, so two workstations never hand out the same number.
#pragma once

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
// Hands out `count` consecutive values in one change of the settings file (as many calls of
// TakeNextIdText would, one after the other): their texts, in order.
std::vector<std::string> TakeNextIdTexts(const Workspace& ws, std::string_view name,
                                         std::size_t count);
std::int64_t PeekCounter(const Workspace& ws, std::string_view name);
std::string PeekCounterText(const Workspace& ws, std::string_view name);
void SetCounter(const Workspace& ws, std::string_view name, std::int64_t scaled);
// Stores the text unchanged (a number typed by the user, or "0").
void SetCounterText(const Workspace& ws, std::string_view name, std::string_view text);

// Sets the identifier counters of six tables to their largest identifier plus one. Returns
// each counter with the whole value it was set to.
std::vector<std::pair<std::string, std::int64_t>> ResyncCounters(Workspace& ws);

} // namespace brendok
