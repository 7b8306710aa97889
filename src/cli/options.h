// Command-line arguments of brendok-cli commands: positional arguments and "--name value"
// options, and the clock a command runs on (--today fixes the day).
#pragma once

#include "cli/commands.h"
#include "store/clock.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace brendok::cli {

class Options {
public:
    // `known`: the options that take a value; `flags`: those that stand alone ("--pdf"). An
    // unknown option or one without its value makes ok() false.
    Options(const Args& args, const std::set<std::string>& known,
            const std::set<std::string>& flags = {});

    bool ok() const { return m_ok; }
    const Args& positional() const { return m_positional; }
    std::optional<std::string> value(const std::string& name) const;
    bool flag(const std::string& name) const { return m_flags.count(name) > 0; }

private:
    bool m_ok = true;
    Args m_positional;
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_flags;
};

// The system clock, or a clock fixed at noon of --today (YYYY-MM-DD); throws
// std::invalid_argument for a date that is not one.
std::unique_ptr<Clock> MakeClock(const Options& options);

} // namespace brendok::cli
