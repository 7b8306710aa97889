// Slows down guessing without handing a guesser the power to shut the owner out. Failed logins
// and wrong codes are counted per address and account together, per address, and per account,
// over a window. The address that fails is the one held back: its answers wait longer and
// longer (doubling, up to a cap), and past `lockAfter` failures on one account (or five times
// that on all) it is locked out of it for a while. The account's own count, made of every
// address's failures, only adds a short delay, so its owner, from another address, still gets
// in while someone else guesses. The counts live in memory: a restart forgets them, which a
// guesser cannot cause.
#pragma once

#include "remote/server/service_clock.h"
#include "remote/server/service_settings.h"

#include <QString>
#include <deque>
#include <map>

namespace brendok::server {

class LoginThrottle {
public:
    using Clock = ServiceClock;

    explicit LoginThrottle(ThrottleSettings settings);

    void fail(const QString& account, const QString& peer, Clock::time_point now);
    // A right password clears what this address failed on the account, and the account's count.
    void succeed(const QString& account, const QString& peer);
    // Whether this address may no longer try this account.
    bool locked(const QString& account, const QString& peer, Clock::time_point now);
    // How long the answer to this account and address waits.
    int delayMs(const QString& account, const QString& peer, Clock::time_point now);

private:
    struct Record {
        std::deque<Clock::time_point> failures; // the newest `m_kept` at most
        Clock::time_point lockedUntil{};
    };
    Record& fresh(const QString& key, Clock::time_point now);
    std::size_t failures(const QString& key, Clock::time_point now);
    void addFailure(const QString& key, int lockAfter, Clock::time_point now);
    // The delay that `failures` earn: none up to slowAfter, then doubling up to the cap.
    int delayFor(std::size_t failures) const;
    // Forgets the records with nothing left to hold against anyone.
    void prune(Clock::time_point now);

    ThrottleSettings m_settings;
    std::size_t m_kept;
    std::map<QString, Record> m_records; // "a:<e-mail>", "p:<address>", "ap:<address> <e-mail>"
    int m_failsSincePrune = 0;
};

} // namespace brendok::server
