// Waiting for a data folder's lock that another workstation holds. A workstation that stops
// while it holds the lock (a frozen program, a laptop put to sleep on the share) must not keep
// the others waiting without a word: the program shows whom it waits for and lets the clerk
// give up, brendok-cli gives up after a set time. Each sets a handler here; the wait calls it
// a few times a second, and the lock call fails (StoreError, Busy, naming the holder) when it
// says to give up. Nothing ever breaks a live lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace brendok {

struct LockWait {
    std::filesystem::path folder; // the data folder waited for
    std::string holder;           // who holds it, as it recorded itself; empty when unknown
    std::chrono::milliseconds waited{0};
    bool over = false; // the wait has ended (the lock was had, or given up): the last call
};

// Returns false to give up. Called first a moment after the wait began, then a few times a
// second, and once more with `over` set.
using LockWaitHandler = std::function<bool(const LockWait&)>;

// The handler of this process; none (the default) waits without limit. Returns the previous.
LockWaitHandler SetLockWaitHandler(LockWaitHandler handler);

// Runs `wait(block)` (a lock call, blocking or not: true when the lock was had, false when it
// was interrupted or busy) again and again while the handler says go on; a blocking call is
// interrupted a few times a second to ask it. `describe` tells who holds the lock. Returns
// false when the handler gave up. Without a handler, blocking calls are retried until one
// succeeds.
bool WaitWithHandler(const std::filesystem::path& folder, const std::function<bool(bool)>& wait,
                     const std::function<std::string()>& describe);

} // namespace brendok
