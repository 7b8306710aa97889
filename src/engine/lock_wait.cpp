// Interruptible waits for the folder's lock: a timer of the waiting thread sends it a signal a
// few times a second, which ends the blocking lock call with EINTR, and the handler is asked
// whether to go on. The lock is still handed over the moment its holder lets go (the kernel
// wakes the waiter); polling would add a delay to every contended commit.
#include "engine/lock_wait.h"

#include <csignal>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <unistd.h>
#include <utility>

namespace brendok {

namespace {

constexpr std::chrono::milliseconds kAskEvery{200};

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

LockWaitHandler& Handler() {
    static LockWaitHandler handler;
    return handler;
}

LockWaitHandler CurrentHandler() {
    std::lock_guard<std::mutex> guard(HandlerMutex());
    return Handler();
}

int WakeSignal() {
    return SIGRTMIN + 4;
}

void DoNothing(int) {}

// Without SA_RESTART: the signal's whole purpose is to end the blocking call.
void InstallWakeHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = DoNothing;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(WakeSignal(), &action, nullptr);
    });
}

// A timer that signals this thread every `period` while it lives. On the way out it also
// takes a signal that is still on its way, so that no later call of the thread is cut short.
class WakeUpTimer {
public:
    explicit WakeUpTimer(std::chrono::milliseconds period) {
        InstallWakeHandler();
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, WakeSignal());
        ::pthread_sigmask(SIG_UNBLOCK, &wake, &m_oldMask);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = WakeSignal();
        event._sigev_un._tid = ::gettid();
        if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
            return;
        m_made = true;
        itimerspec spec{};
        spec.it_interval.tv_nsec = static_cast<long>(period.count()) * 1000000L;
        spec.it_value = spec.it_interval;
        ::timer_settime(m_timer, 0, &spec, nullptr);
    }
    ~WakeUpTimer() {
        if (m_made)
            ::timer_delete(m_timer);
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, WakeSignal());
        ::pthread_sigmask(SIG_BLOCK, &wake, nullptr);
        const timespec none{};
        while (::sigtimedwait(&wake, nullptr, &none) > 0) {
        }
        ::pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
    }
    WakeUpTimer(const WakeUpTimer&) = delete;
    WakeUpTimer& operator=(const WakeUpTimer&) = delete;

    bool works() const { return m_made; }

private:
    timer_t m_timer{};
    bool m_made = false;
    sigset_t m_oldMask{};
};

} // namespace

LockWaitHandler SetLockWaitHandler(LockWaitHandler handler) {
    std::lock_guard<std::mutex> guard(HandlerMutex());
    return std::exchange(Handler(), std::move(handler));
}

bool WaitWithHandler(const std::filesystem::path& folder, const std::function<bool(bool)>& wait,
                     const std::function<std::string()>& describe) {
    const LockWaitHandler handler = CurrentHandler();
    if (!handler) {
        while (!wait(true)) {
        }
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    LockWait state{folder, {}, {}, false};
    bool asked = false;
    const auto ask = [&](bool over) {
        state.waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        state.holder = describe();
        state.over = over;
        asked = true;
        return handler(state);
    };
    WakeUpTimer timer(kAskEvery);
    for (;;) {
        if (wait(timer.works())) {
            if (asked)
                ask(true);
            return true;
        }
        if (!ask(false)) {
            ask(true);
            return false;
        }
        if (!timer.works()) // nothing wakes a blocking call: try again after a pause
            ::usleep(static_cast<useconds_t>(kAskEvery.count()) * 1000);
    }
}

} // namespace brendok
