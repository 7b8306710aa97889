// brendok-cli in a child process, its arguments quoted for the shell.
#include "support/run_cli.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace brendok::test {

namespace {

// Joins the quoted arguments into one shell command, reads its output through a pipe until it
// ends, and then collects the exit status.
std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

CliResult RunCli(const std::vector<std::string>& args) {
    std::string command = BRENDOK_CLI;
    for (const auto& a : args)
        command += " " + Quote(a);
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    CliResult r;
    // Without a pipe the result keeps status -1 and empty output.
    if (pipe == nullptr)
        return r;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace brendok::test
