// Counters over the data settings file.
#include "store/counters.h"

#include "store/field_codec.h"
#include "store/settings.h"
#include "store/workspace.h"

namespace brendok {

namespace {

constexpr std::int64_t kOne = 10000;

std::int64_t OrOne(std::int64_t v) {
    return v == 0 ? kOne : v;
}

} // namespace

std::int64_t TakeNextId(const Workspace& ws, std::string_view name) {
    std::int64_t taken = 0;
    ws.dataSettings().edit([&](IniDocument& doc) {
        taken = OrOne(ParseSettingsNumber(doc.get(kCounterSection, name).value_or("")));
        doc.set(kCounterSection, name, FormatSettingsNumber(taken + kOne));
    });
    return taken;
}

std::string TakeNextIdText(const Workspace& ws, std::string_view name) {
    return FormatSettingsNumber(TakeNextId(ws, name));
}

std::vector<std::string> TakeNextIdTexts(const Workspace& ws, std::string_view name,
                                         std::size_t count) {
    std::vector<std::string> taken;
    if (count == 0)
        return taken;
    std::int64_t first = 0;
    ws.dataSettings().edit([&](IniDocument& doc) {
        first = OrOne(ParseSettingsNumber(doc.get(kCounterSection, name).value_or("")));
        doc.set(kCounterSection, name,
                FormatSettingsNumber(first + kOne * static_cast<std::int64_t>(count)));
    });
    taken.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        taken.push_back(FormatSettingsNumber(first + kOne * static_cast<std::int64_t>(i)));
    return taken;
}

std::int64_t PeekCounter(const Workspace& ws, std::string_view name) {
    return OrOne(ReadDataNumber(ws, kCounterSection, name));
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

std::vector<std::pair<std::string, std::int64_t>> ResyncCounters(Workspace& ws) {
    static const std::pair<const char*, const char*> kPairs[] = {
        {"IDCON", "DefCont"}, {"IDAB", "Abonat"},     {"IDSERV", "AbOm"},
        {"IDDEB", "Debite"},  {"IDCHIT", "Chitante"}, {"IDDCHIT", "DetChit"}};
    std::vector<std::pair<std::string, std::int64_t>> set;
    for (const auto& [counter, table] : kPairs) {
        std::int64_t largest = 0;
        if (ws.db().hasTable(table)) {
            Statement s = ws.db().prepare("SELECT MAX(" + std::string(counter) + ") FROM " +
                                          QuoteSqlIdentifier(table));
            Decimal d;
            // The maximum is read as text, as a number that does not convert counts as 0.
            if (s.step() && !s.isNull(0) && ParseDecimal(s.text(0), d) && d.scale == 0)
                largest = d.mantissa;
        }
        SetCounter(ws, counter, (largest + 1) * kOne);
        set.emplace_back(counter, largest + 1);
    }
    return set;
}

} // namespace brendok
