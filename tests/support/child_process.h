// Programs run from a test beside each other, as on several workstations at once: each is
// started without waiting for it, and its exit status and output are collected later. A start
// gate holds back a group of them until all are started, so that they begin together.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace brendok::test {

struct ProcessResult {
    int status = -1; // exit status; -1 when the process ended by a signal
    std::string out; // standard output and standard error together
};

// A pipe whose write end the test holds: a program started behind the gate first reads its
// standard input, which returns only when the gate opens.
class StartGate {
public:
    StartGate();
    ~StartGate();
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;

    // Lets every program waiting behind the gate start. Opening twice does nothing.
    void open();
    int waitEnd() const { return m_read; }

private:
    int m_read = -1;
    int m_write = -1;
};

class ChildProcess {
public:
    // Starts argv[0] (a path) with the following arguments and the test's environment, in which
    // each "NAME=value" of `environment` replaces or adds that variable. Behind a gate the
    // program is started through /bin/sh, which waits for the gate first. Throws
    // std::runtime_error when the process cannot be started.
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment = {},
                          const StartGate* gate = nullptr);
    // Waits for the process when wait() was not called.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the process to end; its status and output. Once only.
    ProcessResult wait();
    pid_t pid() const { return m_pid; }
    // Sends the process `number` (SIGKILL: a workstation that dies in the middle of its work).
    void signal(int number) const;

private:
    pid_t m_pid = -1;
    int m_output = -1; // a memory file the process writes to: no pipe to fill up and block on
};

// One process per command line, started behind one gate and released together; their results
// in the same order.
std::vector<ProcessResult> RunAtOnce(const std::vector<std::vector<std::string>>& commands,
                                     const std::vector<std::string>& environment = {});

} // namespace brendok::test
