/*
 * Takes --wait out of the arguments and installs the callback that decides, while a folder is
 * locked, whether to go on waiting. The callback keeps one flag between calls, so a wait is
 * announced once, and the flag is cleared when that wait is over. Callers install it before they
 * open a folder.
 */
#include "cli/lock_waiting.h"

#include "engine/lock_wait.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace brendok::cli {

namespace {

constexpr std::chrono::seconds kSayAfter{2};

} // namespace

std::optional<std::chrono::seconds> TakeWaitOption(Args& args) {
    const auto at = std::find(args.begin(), args.end(), "--wait");
    if (at == args.end())
        return std::nullopt;
    if (at + 1 == args.end())
        throw std::invalid_argument("--wait needs a number of seconds");
    const std::string value = *(at + 1);
    // Nine digits at most keep the value below 1,000,000,000, which std::stol can return even
    // where long has 32 bits.
    if (value.empty() || value.size() > 9 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("--wait " + value + ": not a number of seconds");
    args.erase(at, at + 2);
    return std::chrono::seconds(std::stol(value));
}

void WaitForFolderAtMost(std::chrono::seconds limit, std::ostream& err) {
    SetLockWaitHandler([limit, &err, told = false](const LockWait& wait) mutable {
        if (wait.over) {
            told = false;
            return true;
        }
        // A limit of 1 s lowers the threshold from 2 s to 1 s, so the holder is still named before
        // the wait is given up.
        if (!told && wait.waited >= std::min<std::chrono::milliseconds>(kSayAfter, limit)) {
            err << "brendok-cli: astept folderul de date " << wait.folder.string()
                << ", il foloseste " << wait.holder << " (cel mult " << limit.count() << " s)"
                << std::endl;
            told = true;
        }
        return wait.waited < limit;
    });
}

} // namespace brendok::cli
