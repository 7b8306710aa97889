// Counters over the data settings file.
#include "store/counters.h"

#include "engine/decimal_text.h"
#include "engine/field_codec.h"
#include "engine/store_error.h"
#include "store/settings.h"
#include "store/workspace.h"
#include "text/ascii_case.h"
#include "text/trim.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace brendok {

namespace {

constexpr std::int64_t kOne = kSettingsScale; // a counter's step, 1
// Identifiers live in DECIMAL(10,0) columns.
constexpr std::int64_t kLargestIdentifier = 9'999'999'999;

struct CounterTable {
    const char* counter;
    const char* table;
};
constexpr CounterTable kIdentifierCounters[] = {
    {"IDCON", "DefCont"},   {"IDAB", "Abonat"},     {"IDSERV", "AbOm"},    {"IDDEB", "Debite"},
    {"IDCHIT", "Chitante"}, {"IDDCHIT", "DetChit"}, {"IDURM", "Urmarire"}, {"IDLOG", "Log"}};

std::int64_t OrOne(std::int64_t v) {
    return v == 0 ? kOne : v;
}

// The next identifier a stored text holds, or why it holds none. A missing key and 0 mean 1,
// as for every counter.
std::optional<std::int64_t> StoredIdentifier(const std::optional<std::string>& text,
                                             std::string& why) {
    if (!text || TrimPadding(*text).empty())
        return kOne;
    Decimal d;
    if (!ParseDecimal(*text, d) || d.scale != 0 || d.mantissa < 0 ||
        d.mantissa > kLargestIdentifier) {
        why = "'" + *text + "' is not an identifier";
        return std::nullopt;
    }
    return OrOne(d.mantissa * kOne);
}

// The largest identifier of `table` plus one, fixed-point; 1 for an empty or missing table.
// Throws why a table whose file is there cannot be read.
std::int64_t NextAfterTable(const Workspace& ws, const std::string& counter,
                            const std::string& table) {
    std::int64_t largest = 0;
    if (std::optional<StoreError> why = ws.db().refusal(table))
        throw *why;
    if (ws.db().hasTable(table)) {
        Statement s =
            ws.db().prepare("SELECT MAX(" + counter + ") FROM " + QuoteSqlIdentifier(table) +
                            " WHERE " + counter + " <= " + std::to_string(kLargestIdentifier));
        Decimal d;
        // The maximum is read as text, as a number that does not convert counts as 0.
        if (s.step() && !s.isNull(0) && ParseDecimal(s.text(0), d) && d.scale == 0)
            largest = std::max<std::int64_t>(d.mantissa, 0);
    }
    return (largest + 1) * kOne;
}

// The value to hand out next: the stored one, unless it is lost or junk, or (with `check`)
// lower than what the table holds. Runs under the settings file's lock.
std::int64_t NextValue(const Workspace& ws, const IniDocument& doc, std::string_view name,
                       bool check, std::string* repair = nullptr) {
    const std::optional<std::string> text = doc.get(kCounterSection, name);
    const std::string table = TableOfCounter(name);
    if (table.empty())
        return OrOne(ParseSettingsNumber(text.value_or("")));
    std::string why;
    const std::optional<std::int64_t> stored = StoredIdentifier(text, why);
    // A missing counter or 0 hands out 1 only when the table holds no identifier yet.
    const bool lost = stored == kOne;
    if (stored && !lost && !check)
        return *stored;
    const std::int64_t fromTable = NextAfterTable(ws, std::string(name), table);
    const std::int64_t next = std::max(stored.value_or(0), fromTable);
    // At start the counters are set from the tables anyway: only junk is worth telling then.
    if (!stored || (lost && !check && fromTable > kOne)) {
        const std::string note = "counter " + std::string(name) + ": " +
                                 (stored ? std::string("missing or 0 in the settings file") : why) +
                                 "; set from " + table + " to " + FormatSettingsNumber(next);
        ws.noteRepair(note);
        if (repair)
            *repair = note;
    }
    return next;
}

} // namespace

std::string TableOfCounter(std::string_view name) {
    for (const auto& [counter, table] : kIdentifierCounters)
        if (EqualsNoCase(name, counter))
            return table;
    return {};
}

std::int64_t TakeNextId(const Workspace& ws, std::string_view name) {
    std::int64_t taken = 0;
    ws.dataSettings().edit([&](IniDocument& doc) {
        taken = NextValue(ws, doc, name, false);
        doc.set(kCounterSection, name, FormatSettingsNumber(taken + kOne));
    });
    return taken;
}

std::string TakeNextIdText(const Workspace& ws, std::string_view name) {
    return FormatSettingsNumber(TakeNextId(ws, name));
}

RecordId TakeNextRecordId(const Workspace& ws, std::string_view name) {
    return RecordId(TakeNextId(ws, name) / kOne);
}

std::vector<std::string> TakeNextIdTexts(const Workspace& ws, std::string_view name,
                                         std::size_t count) {
    std::vector<std::string> taken;
    if (count == 0)
        return taken;
    std::int64_t first = 0;
    ws.dataSettings().edit([&](IniDocument& doc) {
        first = NextValue(ws, doc, name, false);
        doc.set(kCounterSection, name,
                FormatSettingsNumber(first + kOne * static_cast<std::int64_t>(count)));
    });
    taken.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        taken.push_back(FormatSettingsNumber(first + kOne * static_cast<std::int64_t>(i)));
    return taken;
}

void MoveCounterPast(const Workspace& ws, std::string_view name, std::int64_t used) {
    if (used <= 0 || used >= INT64_MAX / kOne - 1)
        return;
    ws.dataSettings().edit([&](IniDocument& doc) {
        if (NextValue(ws, doc, name, false) <= used * kOne)
            doc.set(kCounterSection, name, FormatSettingsNumber((used + 1) * kOne));
    });
}

std::int64_t PeekCounter(const Workspace& ws, std::string_view name) {
    std::int64_t next = 0;
    // Under the lock, as a take: a repair reads the table, which must not change meanwhile.
    ws.dataSettings().edit([&](IniDocument& doc) { next = NextValue(ws, doc, name, false); });
    return next;
}

std::string PeekCounterText(const Workspace& ws, std::string_view name) {
    return FormatSettingsNumber(PeekCounter(ws, name));
}

void SetCounter(const Workspace& ws, std::string_view name, std::int64_t scaled) {
    WriteDataNumber(ws, kCounterSection, name, scaled);
}

void SetCounterText(const Workspace& ws, std::string_view name, std::string_view text) {
    WriteDataSetting(ws, kCounterSection, name, text);
}

std::vector<ResyncedCounter> ResyncCounters(Workspace& ws) {
    std::vector<ResyncedCounter> set;
    // The first six: the acts' and the history's counters are not set again at start. Each
    // counter is read against its table under the folder's lock.
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string counter = kIdentifierCounters[i].counter;
        const std::string table = kIdentifierCounters[i].table;
        ResyncedCounter r{counter, 0, {}};
        ws.dataSettings().edit([&](IniDocument& doc) {
            try {
                const std::int64_t next = NextValue(ws, doc, counter, true, &r.repair);
                doc.set(kCounterSection, counter, FormatSettingsNumber(next));
                r.value = next / kOne;
            } catch (const StoreError& e) {
                // A table that cannot be read says nothing: the counter stays as it is.
                std::string why;
                r.value =
                    StoredIdentifier(doc.get(kCounterSection, counter), why).value_or(0) / kOne;
                r.repair = "kept, " + table + " cannot be read: " + e.what();
            }
        });
        set.push_back(std::move(r));
    }
    return set;
}

} // namespace brendok
