/*
 * Answers whether a key may have one more event under several sliding windows at once. Callers ask
 * allows() and then record the event with take(), which checks no limit itself. Each key's times
 * stand oldest first, which needs a `now` that does not go back, so expiry and trimming work from
 * the front.
 */
#include "remote/server/event_quota.h"

#include <algorithm>
#include <iterator>

namespace brendok::server {

EventQuota::EventQuota(std::vector<Limit> limits) : m_limits(std::move(limits)) {
    for (const Limit& limit : m_limits) {
        m_longest = std::max(m_longest, limit.window);
        m_most = std::max(m_most, static_cast<std::size_t>(limit.count));
    }
}

std::deque<ServiceClock::time_point>& EventQuota::fresh(const QString& key,
                                                        ServiceClock::time_point now) {
    std::deque<ServiceClock::time_point>& events = m_events[key];
    while (!events.empty() && now - events.front() >= m_longest)
        events.pop_front();
    return events;
}

bool EventQuota::allows(const QString& key, ServiceClock::time_point now) {
    // Looked up first because fresh() would create an entry for each key merely asked about.
    const auto found = m_events.find(key);
    if (found == m_events.end())
        return true;
    const std::deque<ServiceClock::time_point>& events = fresh(key, now);
    return std::all_of(m_limits.begin(), m_limits.end(), [&](const Limit& limit) {
        // With 1 a minute and 5 an hour, an event at second 0 blocks another at second 59 but not
        // at 60, when its age equals the window.
        const auto inWindow = std::count_if(events.begin(), events.end(),
                                            [&](auto at) { return now - at < limit.window; });
        return inWindow < limit.count;
    });
}

void EventQuota::take(const QString& key, ServiceClock::time_point now) {
    constexpr int kPruneEvery = 1000;
    if (++m_takenSincePrune >= kPruneEvery) {
        m_takenSincePrune = 0;
        // Runs before the reference below is taken, as it may erase this very key.
        prune(now);
    }
    std::deque<ServiceClock::time_point>& events = fresh(key, now);
    events.push_back(now);
    // The largest count is all any limit looks at.
    while (events.size() > m_most)
        events.pop_front();
}

void EventQuota::prune(ServiceClock::time_point now) {
    for (auto it = m_events.begin(); it != m_events.end();) {
        const bool stale = it->second.empty() || now - it->second.back() >= m_longest;
        it = stale ? m_events.erase(it) : std::next(it);
    }
}

} // namespace brendok::server
