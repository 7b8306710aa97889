// The password hashes of a request, computed away from the event loop. scrypt is slow and
// hungry on purpose (tens of milliseconds and 16 MiB at the usual cost); computed on the event
// loop, a few guessers would hold every other client still. Here a few threads hash while the
// loop goes on, and each result comes back to the event loop as a queued call. Work from an
// address that already waits for some goes after the work of addresses that wait for none, so
// one busy address cannot keep the others queueing behind it.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace brendok::server {

struct SecretWork {
    int cost = 14;
    std::string password;            // the login's
    std::vector<std::string> stored; // hashes it may match: the password, the temporary ones
    bool hashPassword = false;       // a new account: the password itself is hashed
    // A new password, a new temporary password: hashed only when the password matched or is
    // that of a new account, unless `hashAlways`.
    std::vector<std::string> toHash;
    bool hashAlways = false;
};

struct SecretResults {
    bool matches = false;
    std::string passwordHash;        // when hashPassword
    std::vector<std::string> hashed; // toHash's, in order, when computed
};

SecretResults DoSecretWork(const SecretWork& work);

class SecretPool : public QObject {
    Q_OBJECT
public:
    explicit SecretPool(int threads, QObject* parent = nullptr);
    // Waits for the hashes under way; their results go nowhere.
    ~SecretPool() override;

    // Runs `work` on a pool thread, then `done` on this object's thread, unless `receiver` is
    // gone by then (its peer went away meanwhile).
    void submit(const QString& peer, QObject* receiver, SecretWork work,
                std::function<void(const SecretResults&)> done);

private:
    QThreadPool m_threads;
    std::map<QString, int> m_waiting; // per address; used on this object's thread only
};

} // namespace brendok::server
