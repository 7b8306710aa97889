// What the service does with one request file: the login it came with is checked (a first
// login creates the account), the command lines are carried out for that account only, and
// the answer's lines and attached files are gathered for the answer file.
#pragma once

#include "remote/server/account_store.h"
#include "remote/server/backup_shelf.h"
#include "remote/server/login_throttle.h"
#include "remote/server/mailer.h"
#include "remote/server/service_settings.h"

#include <QString>
#include <cstdint>
#include <filesystem>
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
                   LoginThrottle& throttle);

    // `workFolder` is the connection's own folder: attachments are read and written there.
    Answer handle(const Login& login, const std::filesystem::path& request,
                  const std::filesystem::path& workFolder);
    // Whether a request of `bytes` may be received from `login`: a small one from anyone, a
    // larger one only from a confirmed account whose password matches. A wrong password counts
    // as a failed login.
    bool mayOffer(const Login& login, std::uint64_t bytes);

private:
    struct Context;
    void loggedIn(Context& c);
    void emailPassword(Context& c);
    bool passwordMatches(const Account& account, const std::string& password) const;
    void checkCode(Context& c, const std::string& code);
    void setPassword(Context& c, const std::string& password);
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
    BackupShelf m_shelf;
};

} // namespace brendok::server
