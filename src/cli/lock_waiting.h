// How brendok-cli waits for a data folder that another workstation holds locked: it says whom
// it waits for once the wait is noticeable, and gives up after a set time (--wait SECONDS, any
// command), so that a workstation that stopped while it held the lock cannot keep a script
// waiting for ever. Giving up makes the command fail (exit status 1) with the holder named.
#pragma once

#include "cli/commands.h"

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

namespace brendok::cli {

inline constexpr std::chrono::seconds kDefaultLockWait{120};

// Takes "--wait SECONDS" out of `args` wherever it stands. Nothing when it is not there;
// throws std::invalid_argument for a value that is not a whole number of seconds.
std::optional<std::chrono::seconds> TakeWaitOption(Args& args);

// Waits at most `limit` for the folder's lock from now on, telling `err` whom it waits for.
void WaitForFolderAtMost(std::chrono::seconds limit, std::ostream& err);

} // namespace brendok::cli
