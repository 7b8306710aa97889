/*
 * Counts failed logins under three keys (address with account, address, account) and turns the
 * counts into locks and delays. fail() adds to all three and may set a lock on the first two;
 * locked() reads those locks, and delayMs() weighs all three counts. Records expire as they are
 * read, and every thousandth failure clears out the stale ones, so the map does not keep growing
 * with old keys.
 */
#include "remote/server/login_throttle.h"

#include <algorithm>
#include <iterator>

namespace brendok::server {
namespace {

// An address that fails this many times the lock's count over all accounts is locked out of
// every one: a guesser going through a list of addresses gains nothing by spreading.
constexpr int kAddressLockFactor = 5;
constexpr int kMostDoublings = 20;

QString AccountKey(const QString& account) {
    return QStringLiteral("a:") + account.toLower();
}

QString PeerKey(const QString& peer) {
    return QStringLiteral("p:") + peer;
}

QString PairKey(const QString& account, const QString& peer) {
    return QStringLiteral("ap:") + peer + u' ' + account.toLower();
}

} // namespace

// With lockAfter 5 and slowAfter 3, 25 failures are kept: 5 * 5 for the address lock, against 3 +
// 20 + 1 = 24 for the longest delay.
LoginThrottle::LoginThrottle(ThrottleSettings settings)
    : m_settings(settings),
      // Enough to reach every limit; older failures change nothing any more.
      m_kept(static_cast<std::size_t>(std::max(settings.lockAfter * kAddressLockFactor,
                                               settings.slowAfter + kMostDoublings + 1))) {}

LoginThrottle::Record& LoginThrottle::fresh(const QString& key, Clock::time_point now) {
    Record& record = m_records[key];
    const auto window = std::chrono::seconds(m_settings.windowSeconds);
    while (!record.failures.empty() && now - record.failures.front() > window)
        record.failures.pop_front();
    return record;
}

std::size_t LoginThrottle::failures(const QString& key, Clock::time_point now) {
    // Asking about an unknown key must not create a record for it.
    return m_records.contains(key) ? fresh(key, now).failures.size() : 0;
}

void LoginThrottle::prune(Clock::time_point now) {
    const auto window = std::chrono::seconds(m_settings.windowSeconds);
    for (auto it = m_records.begin(); it != m_records.end();) {
        const Record& record = it->second;
        // A lock can outlast the failures that caused it when it is longer than the window, so an
        // empty record stays while it still locks.
        const bool stale = record.lockedUntil <= now &&
                           (record.failures.empty() || now - record.failures.back() > window);
        it = stale ? m_records.erase(it) : std::next(it);
    }
}

void LoginThrottle::addFailure(const QString& key, int lockAfter, Clock::time_point now) {
    Record& record = fresh(key, now);
    record.failures.push_back(now);
    if (record.failures.size() > m_kept)
        record.failures.pop_front();
    // A count of 0 turns locking off. Each further failure at or above the limit sets the lock
    // again, counted from that failure.
    if (lockAfter > 0 && static_cast<int>(record.failures.size()) >= lockAfter)
        record.lockedUntil = now + std::chrono::seconds(m_settings.lockSeconds);
}

void LoginThrottle::fail(const QString& account, const QString& peer, Clock::time_point now) {
    constexpr int kPruneEvery = 1000;
    if (++m_failsSincePrune >= kPruneEvery) {
        m_failsSincePrune = 0;
        prune(now);
    }
    addFailure(PairKey(account, peer), m_settings.lockAfter, now);
    // With lockAfter 5 the address is locked at 25 failures in the window, over whatever accounts.
    // A lockAfter of 0 gives 0 here too, so neither lock applies.
    addFailure(PeerKey(peer), m_settings.lockAfter * kAddressLockFactor, now);
    addFailure(AccountKey(account), 0, now); // never locks: the owner must still get in
}

void LoginThrottle::succeed(const QString& account, const QString& peer) {
    // Erasing the pair's record also lifts its lock. The address's own count stays, or a guesser
    // could reset it by logging in to an account of his own.
    m_records.erase(PairKey(account, peer));
    m_records.erase(AccountKey(account));
}

bool LoginThrottle::locked(const QString& account, const QString& peer, Clock::time_point now) {
    for (const QString& key : {PairKey(account, peer), PeerKey(peer)}) {
        const auto found = m_records.find(key);
        if (found != m_records.end() && found->second.lockedUntil > now)
            return true;
    }
    return false;
}

int LoginThrottle::delayFor(std::size_t failures) const {
    // Taken as a signed number, since the count is often below slowAfter.
    const int past = static_cast<int>(failures) - m_settings.slowAfter;
    if (past <= 0)
        return 0;
    // With slowAfter 3 and a first delay of 1000 ms, the 4th failure waits 1000, the 5th 2000 and
    // the 6th 4000. Limiting the shift keeps the 64-bit value from overflowing before the cap is
    // applied.
    const int doublings = std::min(past - 1, kMostDoublings);
    const std::int64_t delay = static_cast<std::int64_t>(m_settings.firstDelayMs) << doublings;
    return static_cast<int>(std::min<std::int64_t>(delay, m_settings.maxDelayMs));
}

int LoginThrottle::delayMs(const QString& account, const QString& peer, Clock::time_point now) {
    const auto own = std::max(failures(PairKey(account, peer), now), failures(PeerKey(peer), now));
    // Only the part owed to the account's count is held to maxAccountDelayMs; the address's own
    // failures can cost up to maxDelayMs.
    const int byOthers =
        std::min(delayFor(failures(AccountKey(account), now)), m_settings.maxAccountDelayMs);
    return std::max(delayFor(own), byOthers);
}

} // namespace brendok::server
