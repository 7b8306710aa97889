/*
 * Checks and makes password hashes on a thread pool, then hands each result back to the thread the
 * pool object lives on. submit() counts the work under its peer, a pool thread runs
 * DoSecretWork(), and a queued call lowers the count and runs the callback.
 */
#include "remote/server/secret_pool.h"

#include "remote/server/secrets.h"

#include <QPointer>

namespace brendok::server {

SecretResults DoSecretWork(const SecretWork& work) {
    SecretResults results;
    for (const std::string& stored : work.stored) {
        if (SecretMatches(work.password, stored)) {
            results.matches = true;
            break;
        }
    }
    if (work.hashPassword)
        results.passwordHash = HashSecret(work.password, work.cost);
    // After a wrong password, hashed stays empty unless hashAlways is set, so a failed login costs
    // no further hashing.
    if (results.matches || work.hashPassword || work.hashAlways) {
        for (const std::string& secret : work.toHash)
            results.hashed.push_back(HashSecret(secret, work.cost));
    }
    return results;
}

SecretPool::SecretPool(int threads, QObject* parent) : QObject(parent) {
    m_threads.setMaxThreadCount(threads);
}

SecretPool::~SecretPool() {
    m_threads.waitForDone();
}

void SecretPool::submit(const QString& peer, QObject* receiver, SecretWork work,
                        std::function<void(const SecretResults&)> done) {
    int& waiting = m_waiting[peer];
    // A peer's first work gets priority 0; its third, with two still waiting, gets -2 and starts
    // after another peer's first.
    const int priority = -waiting;
    ++waiting;
    // The guard is copied between threads but looked at only on this one.
    QPointer<QObject> guard(receiver);
    m_threads.start(
        [this, peer, guard, work = std::move(work), done = std::move(done)]() mutable {
            SecretResults results = DoSecretWork(work);
            QMetaObject::invokeMethod(
                this,
                [this, peer, guard, results = std::move(results), done = std::move(done)] {
                    // Lowered even when the receiver is gone, or the peer's later work would stay
                    // behind.
                    if (--m_waiting[peer] <= 0)
                        m_waiting.erase(peer);
                    if (guard)
                        done(results);
                },
                Qt::QueuedConnection);
        },
        priority);
}

} // namespace brendok::server
