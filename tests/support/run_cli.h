// Runs brendok-cli as a separate process, the way an administrator would.
#pragma once

#include <string>
#include <vector>

namespace brendok::test {

struct CliResult {
    int status = -1; // exit status
    std::string out; // standard output and standard error together
};

CliResult RunCli(const std::vector<std::string>& args);

} // namespace brendok::test
