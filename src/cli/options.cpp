// Parsing brendok-cli arguments.
#include "cli/options.h"

#include "store/calendar.h"

#include <stdexcept>

namespace brendok::cli {

// Sorts the arguments in one pass. A repeated option keeps its last value. A bad argument only
// clears m_ok and parsing goes on, so callers check ok() before relying on the rest.
Options::Options(const Args& args, const std::set<std::string>& known,
                 const std::set<std::string>& flags) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            m_positional.push_back(a);
        } else if (flags.count(a)) {
            m_flags.insert(a);
        } else if (known.count(a) && i + 1 < args.size()) {
            // ++i consumes the value, so the next round does not read it as a positional argument;
            // it is taken even when it starts with "--".
            m_values[a] = args[++i];
        } else {
            m_ok = false;
        }
    }
}

std::optional<std::string> Options::value(const std::string& name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? std::nullopt : std::optional(it->second);
}

std::unique_ptr<Clock> MakeClock(const Options& options) {
    const auto today = options.value("--today");
    if (!today)
        return std::make_unique<SystemClock>();
    // Day 0 stands for text that is not a date, so it must not reach the clock.
    const int day = DayNumberFromIso(*today);
    if (day == 0)
        throw std::invalid_argument("--today " + *today + " is not a date (YYYY-MM-DD)");
    return std::make_unique<FixedClock>(LocalTime{day, 12 * 3600});
}

} // namespace brendok::cli
