// Child processes through posix_spawn, their output in a memory file read after they end.
#include "support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace brendok::test {

namespace {

// The test's environment with the overrides applied.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    // An inherited variable is kept only when no override has the same name, so the child never
    // sees both values.
    std::vector<std::string> all = overrides;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The name keeps its "=", so an override "PATH=/x" replaces "PATH=/usr/bin" but leaves
        // "PATHS=/y" alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced = replaced || o.compare(0, name.size(), name) == 0;
        if (!replaced)
            all.push_back(entry);
    }
    return all;
}

// The pointers lead into `strings` itself, which must therefore stay alive and unchanged until
// posix_spawn has returned. The null at the end is how the callee finds the length.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The command line that runs argv once the gate opens: sh reads the gate (which returns at its
// end of file) and then becomes the program.
std::vector<std::string> BehindGate(const std::vector<std::string>& argv) {
    // What follows the script becomes $0, $1 and so on: for {"/bin/x", "a"}, $0 is /bin/x and "$@"
    // is a. The ";" lets exec run although read fails at end of file, and exec keeps the process
    // id, so signal() and wait() reach the program and not a shell around it.
    std::vector<std::string> gated = {"/bin/sh", "-c", "read gate; exec \"$0\" \"$@\""};
    gated.insert(gated.end(), argv.begin(), argv.end());
    return gated;
}

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// Reads from offset 0 with pread because the child's writes moved the offset that its descriptors
// share with this one. A read error ends the text early.
std::string ReadAll(int fd) {
    std::string out;
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return out;
        out.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

} // namespace

StartGate::StartGate() {
    int ends[2];
    // Close-on-exec, so that no program keeps the write end open and the gate can close.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make a start gate: ") + std::strerror(errno));
    m_read = ends[0];
    m_write = ends[1];
}

StartGate::~StartGate() {
    open();
    ::close(m_read);
}

void StartGate::open() {
    // Leaves -1 behind, so the destructor's call after an explicit open() does not close a number
    // that may belong to another file by then.
    if (m_write >= 0)
        ::close(std::exchange(m_write, -1));
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment, const StartGate* gate) {
    m_output = ::memfd_create("brendok-child-output", MFD_CLOEXEC);
    if (m_output < 0)
        throw std::runtime_error(std::string("cannot make an output file: ") +
                                 std::strerror(errno));
    SpawnActions actions;
    if (gate != nullptr)
        posix_spawn_file_actions_adddup2(actions.get(), gate->waitEnd(), 0);
    else
        posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    // Both descriptors share one file offset, so standard output and standard error follow each
    // other instead of overwriting.
    posix_spawn_file_actions_adddup2(actions.get(), m_output, 1);
    posix_spawn_file_actions_adddup2(actions.get(), m_output, 2);
    std::vector<std::string> args = gate != nullptr ? BehindGate(argv) : argv;
    std::vector<std::string> env = EnvironmentWith(environment);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    // posix_spawn returns the error number instead of setting errno. Behind a gate it starts
    // /bin/sh, so a missing program shows up later as the shell's exit status 127, not as an
    // exception here.
    const int error =
        ::posix_spawn(&m_pid, argp[0], actions.get(), nullptr, argp.data(), envp.data());
    // The destructor does not run for an object whose constructor throws, so the output file is
    // closed by hand.
    if (error != 0) {
        ::close(m_output);
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0)
        wait();
}

// The source is left with -1 in both fields, so its destructor neither waits for the process nor
// closes the output. RunAtOnce needs this move when its vector grows.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_output(std::exchange(other.m_output, -1)) {}

ProcessResult ChildProcess::wait() {
    ProcessResult result;
    if (m_pid <= 0)
        return result;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the process id may be given to another process; -1 keeps signal() and a second
    // wait() away from it.
    m_pid = -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(m_output);
    ::close(std::exchange(m_output, -1));
    return result;
}

void ChildProcess::signal(int number) const {
    if (m_pid > 0)
        ::kill(m_pid, number);
}

std::vector<ProcessResult> RunAtOnce(const std::vector<std::vector<std::string>>& commands,
                                     const std::vector<std::string>& environment) {
    StartGate gate;
    std::vector<ChildProcess> processes;
    for (const std::vector<std::string>& command : commands)
        processes.emplace_back(command, environment, &gate);
    // Must come before the first wait(), which would otherwise block on a program still held at
    // the gate.
    gate.open();
    std::vector<ProcessResult> results;
    for (ChildProcess& p : processes)
        results.push_back(p.wait());
    return results;
}

} // namespace brendok::test
