// How often something may happen per key (an account, an address): a few limits, each a count
// over a sliding window ("1 a minute and 5 an hour"). The events live in memory, a few times
// per key at most, and keys with nothing left in the longest window are forgotten.
#pragma once

#include "remote/server/service_clock.h"

#include <QString>
#include <deque>
#include <map>
#include <vector>

namespace brendok::server {

class EventQuota {
public:
    struct Limit {
        int count;
        std::chrono::seconds window;
    };

    explicit EventQuota(std::vector<Limit> limits);

    // Whether one more event for `key` stays inside every limit.
    bool allows(const QString& key, ServiceClock::time_point now);
    void take(const QString& key, ServiceClock::time_point now);

private:
    std::deque<ServiceClock::time_point>& fresh(const QString& key, ServiceClock::time_point now);
    void prune(ServiceClock::time_point now);

    std::vector<Limit> m_limits;
    std::chrono::seconds m_longest{0};
    std::size_t m_most = 0;
    std::map<QString, std::deque<ServiceClock::time_point>> m_events;
    int m_takenSincePrune = 0;
};

} // namespace brendok::server
