#include "remote/server/login_throttle.h"

#include <algorithm>
#include <iterator>

namespace brendok::server {
namespace {

QString AccountKey(const QString& account) {
    return QStringLiteral("a:") + account.toLower();
}

QString PeerKey(const QString& peer) {
    return QStringLiteral("p:") + peer;
}

} // namespace

LoginThrottle::Record& LoginThrottle::fresh(const QString& key, Clock::time_point now) {
    Record& record = m_records[key];
    const auto window = std::chrono::seconds(m_settings.windowSeconds);
    while (!record.failures.empty() && now - record.failures.front() > window)
        record.failures.pop_front();
    return record;
}

std::size_t LoginThrottle::failures(const QString& key, Clock::time_point now) {
    return m_records.contains(key) ? fresh(key, now).failures.size() : 0;
}

void LoginThrottle::prune(Clock::time_point now) {
    const auto window = std::chrono::seconds(m_settings.windowSeconds);
    for (auto it = m_records.begin(); it != m_records.end();) {
        const Record& record = it->second;
        const bool stale = record.lockedUntil <= now &&
                           (record.failures.empty() || now - record.failures.back() > window);
        it = stale ? m_records.erase(it) : std::next(it);
    }
}

void LoginThrottle::fail(const QString& account, const QString& peer, Clock::time_point now) {
    constexpr int kPruneEvery = 1000;
    if (++m_failsSincePrune >= kPruneEvery) {
        m_failsSincePrune = 0;
        prune(now);
    }
    Record& byAccount = fresh(AccountKey(account), now);
    byAccount.failures.push_back(now);
    if (static_cast<int>(byAccount.failures.size()) >= m_settings.lockAfter)
        byAccount.lockedUntil = now + std::chrono::seconds(m_settings.lockSeconds);
    fresh(PeerKey(peer), now).failures.push_back(now);
}

void LoginThrottle::succeed(const QString& account) {
    m_records.erase(AccountKey(account));
}

bool LoginThrottle::locked(const QString& account, Clock::time_point now) {
    const auto found = m_records.find(AccountKey(account));
    return found != m_records.end() && found->second.lockedUntil > now;
}

int LoginThrottle::delayMs(const QString& account, const QString& peer, Clock::time_point now) {
    const auto count = std::max(failures(AccountKey(account), now), failures(PeerKey(peer), now));
    const int past = static_cast<int>(count) - m_settings.slowAfter;
    if (past <= 0)
        return 0;
    const int doublings = std::min(past - 1, 20);
    const std::int64_t delay = static_cast<std::int64_t>(m_settings.firstDelayMs) << doublings;
    return static_cast<int>(std::min<std::int64_t>(delay, m_settings.maxDelayMs));
}

} // namespace brendok::server
