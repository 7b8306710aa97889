// What the service does with one request file: the login it came with is checked (a first
// login creates the account), the command lines are carried out for that account only, and
// the answer's lines and attached files are gathered for the answer file. The password hashes
// a request needs are computed on the secret pool; everything else happens on the event loop,
// before and after them.
#pragma once

#include "remote/server/account_store.h"
#include "remote/server/backup_shelf.h"
#include "remote/server/event_quota.h"
#include "remote/server/login_throttle.h"
#include "remote/server/mailer.h"
#include "remote/server/secret_pool.h"
#include "remote/server/service_settings.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brendok::server {

struct Login {
    QString email;        // as sent, after "088"
    std::string password; // the room's first 40 characters, right-trimmed
    std::string locality; // the rest of the room, trimmed: the unit's locality and county
    QString peer;         // the connection's address
};

struct Answer {
    std::vector<std::string> lines;
    std::vector<std::filesystem::path> attachments; // files in the work folder
    int delayMs = 0;                                // the answer waits this long (throttling)
};

class RequestHandler {
public:
    RequestHandler(const ServiceSettings& settings, AccountStore& accounts, Mailer& mailer,
                   LoginThrottle& throttle, SecretPool& secrets);

    // Handles the request and calls `done` with the answer: at once, or later on the event
    // loop once its hashes are made; never when `receiver` is gone by then. `workFolder` is
    // the connection's own folder: attachments are read and written there.
    void handle(const Login& login, const std::filesystem::path& request,
                const std::filesystem::path& workFolder, QObject* receiver,
                std::function<void(Answer)> done);
    // Whether a request of `bytes` may be received from `login`, told to `done` as handle()
    // tells its answer: a small one from anyone, a larger one only from a confirmed account
    // whose password matches. A wrong password counts as a failed login.
    void mayOffer(const Login& login, std::uint64_t bytes, QObject* receiver,
                  std::function<void(bool)> done);

private:
    struct Context;
    using ContextPtr = std::shared_ptr<Context>;
    // Either the answer is known now, or the hashes are needed first.
    bool prepare(Context& c, SecretWork& work);
    void finish(Context& c, const SecretResults& results);
    void loggedIn(Context& c, const SecretResults& results);
    bool prepareMail(Context& c, SecretWork& work);
    void finishMail(Context& c, const SecretResults& results);
    SecretWork loginWork(const Context& c, const Account& account) const;
    void checkCode(Context& c, const std::string& code);
    void setPassword(Context& c, const std::string& hash);
    void putFile(Context& c, const std::string& note);
    void listBackups(Context& c);
    void deleteBackup(Context& c, const std::string& idText);
    void getFile(Context& c, const std::string& idText);
    void mailCode(const Account& account);
    void trimBackups(std::int64_t account);

    const ServiceSettings& m_settings;
    AccountStore& m_accounts;
    Mailer& m_mailer;
    LoginThrottle& m_throttle;
    SecretPool& m_secrets;
    BackupShelf m_shelf;
    EventQuota m_mailsPerAccount;
    EventQuota m_mailsPerAddress;
    EventQuota m_accountsPerAddress;
};

} // namespace brendok::server
