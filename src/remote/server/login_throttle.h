// Slows down guessing. Failed logins and wrong codes are counted per account and per peer
// address over a window; past a few, every answer to that account or address waits longer
// (doubling, up to a cap), and an account with many failures in the window is locked for a
// while. The counts live in memory: a restart forgets them, which a guesser cannot cause.
#pragma once

#include "remote/server/service_settings.h"

#include <QString>
#include <chrono>
#include <deque>
#include <map>

namespace brendok::server {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit LoginThrottle(ThrottleSettings settings) : m_settings(settings) {}

    void fail(const QString& account, const QString& peer, Clock::time_point now = Clock::now());
    // A right password clears the account's count (not the address's).
    void succeed(const QString& account);
    bool locked(const QString& account, Clock::time_point now = Clock::now());
    // How long the answer to this account and address waits.
    int delayMs(const QString& account, const QString& peer, Clock::time_point now = Clock::now());

private:
    struct Record {
        std::deque<Clock::time_point> failures;
        Clock::time_point lockedUntil{};
    };
    Record& fresh(const QString& key, Clock::time_point now);
    std::size_t failures(const QString& key, Clock::time_point now);
    // Forgets the records with nothing left to hold against anyone.
    void prune(Clock::time_point now);

    ThrottleSettings m_settings;
    std::map<QString, Record> m_records; // "a:<e-mail>" and "p:<address>"
    int m_failsSincePrune = 0;
};

} // namespace brendok::server
