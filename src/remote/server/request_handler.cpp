#include "remote/server/request_handler.h"

#include "remote/request_file.h"
#include "remote/server/secrets.h"
#include "remote/server/service_log.h"
#include "remote/server/stoc_table.h"
#include "remote/stored_backups.h"
#include "text/utf8_text.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>

namespace brendok::server {
namespace fs = std::filesystem;
using remote::Attachment;
using remote::CommandLine;
using remote::FileHead;
namespace {

constexpr int kCodeDigits = 6;
constexpr int kResetCharacters = 8;
constexpr std::int64_t kResetSeconds = 3600;
constexpr std::size_t kMaxNote = 120;
// Larger than any request but an upload: a first login, a code or a password change fit many
// times over.
constexpr std::uint64_t kMaxAnonymousRequest = 64 * 1024;

const char* const kResetSent =
    "/MSG_DLG V-am trimis pe e-mail o parola temporara. Conectati-va cu ea si schimbati parola.";
const char* const kLocked = "/MSG_DLG Prea multe incercari gresite. Incercati din nou mai tarziu.";
const char* const kNoSuchBackup = "/MSG_DLG Salvarea nu exista.";
const char* const kOneFileOnly = "/MSG_DLG Cerere refuzata: un singur fisier pe cerere.";
const char* const kTooManyAccounts =
    "/MSG_DLG Prea multe conturi noi de la aceasta adresa. Incercati din nou peste o ora.";
const char* const kServerError = "/MSG_DLG Eroare pe server. Incercati mai tarziu.";

// Temporary passwords kept good at once: a flood of requests for new ones, each voiding the one
// before, would otherwise void the one the owner is about to type.
constexpr int kKeptTemporary = 3;
using Minutes = std::chrono::minutes;
// Mail an account may be sent on its request: one a minute, five an hour. An address may have
// five sent in an hour, and make five new accounts (each mailed its code) in an hour: enough
// for an office, little for a flood.
const std::vector<EventQuota::Limit> kMailsPerAccount = {{1, Minutes(1)}, {5, Minutes(60)}};
const std::vector<EventQuota::Limit> kMailsPerAddress = {{5, Minutes(60)}};
const std::vector<EventQuota::Limit> kAccountsPerAddress = {{5, Minutes(60)}};

// A backup's id as a client writes it: digits only, nothing else.
std::optional<std::int64_t> BackupId(const std::string& text) {
    std::int64_t id = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, id);
    if (text.empty() || error != std::errc() || stop != end || id <= 0)
        return std::nullopt;
    return id;
}

// Other lines are ignored, as the client ignores answer lines it does not know.
bool Known(const std::string& command) {
    static const char* const kCommands[] = {"/INFO",     "/CHECKCOD", "/EMAIL_PASS", "/SET_PASS",
                                            "/PUT_FILE", "/GET_STOC", "/DEL",        "/GET_FILE"};
    for (const char* known : kCommands) {
        if (command == known)
            return true;
    }
    return false;
}

// Commands that move a file in or out. A request may carry one: a few bytes of request naming
// the same archive hundreds of times would otherwise make an answer of hundreds of archives, or
// store one archive hundreds of times, filling the disk while the others wait.
bool MovesAFile(const CommandLine& line) {
    return line.command == "/PUT_FILE" || line.command == "/GET_FILE" ||
           line.command == "/GET_STOC";
}

} // namespace

struct RequestHandler::Context {
    Context(Login l, fs::path r, fs::path w)
        : login(std::move(l)), request(std::move(r)), work(std::move(w)) {}

    Login login;
    fs::path request;
    fs::path work;
    FileHead head;
    std::vector<CommandLine> commands;
    std::vector<Attachment> attachments;
    bool mailOnly = false;
    std::optional<Account> found; // as it was when the hashes were asked for
    std::string temporary;        // /EMAIL_PASS: the temporary password to mail
    Account account;
    Answer answer;
    bool failed = false; // a wrong password or code: counts for throttling

    QString email() const { return login.email.toLower(); }
    void say(std::string line) { answer.lines.push_back(std::move(line)); }
    void failWith(const std::exception& error) {
        Log(QStringLiteral("%1: the request failed: %2")
                .arg(login.peer, QString::fromUtf8(error.what())));
        answer = Answer{{kServerError}, {}, 0};
    }
};

RequestHandler::RequestHandler(const ServiceSettings& settings, AccountStore& accounts,
                               Mailer& mailer, LoginThrottle& throttle, SecretPool& secrets)
    : m_settings(settings), m_accounts(accounts), m_mailer(mailer), m_throttle(throttle),
      m_secrets(secrets), m_shelf(settings.dataFolder.toStdString()),
      m_mailsPerAccount(kMailsPerAccount), m_mailsPerAddress(kMailsPerAddress),
      m_accountsPerAddress(kAccountsPerAddress) {}

void RequestHandler::handle(const Login& login, const fs::path& request, const fs::path& work,
                            QObject* receiver, std::function<void(Answer)> done) {
    const ContextPtr c = std::make_shared<Context>(login, request, work);
    SecretWork secrets;
    bool ready = true;
    try {
        ready = prepare(*c, secrets);
    } catch (const std::exception& error) {
        c->failWith(error);
    }
    if (ready) {
        done(std::move(c->answer));
        return;
    }
    m_secrets.submit(login.peer, receiver, std::move(secrets),
                     [this, c, done = std::move(done)](const SecretResults& results) {
                         try {
                             finish(*c, results);
                         } catch (const std::exception& error) {
                             c->failWith(error);
                         }
                         done(std::move(c->answer));
                     });
}

bool RequestHandler::prepare(Context& c, SecretWork& work) {
    std::optional<FileHead> head = remote::ReadFileHead(c.request);
    // A head that does not end within its room is no request of our client's; it asks nothing.
    if (!head || !head->ended) {
        Log(QStringLiteral("%1 refused: a request without a head").arg(c.login.peer));
        return true;
    }
    c.head = *head;
    for (const std::string& line : c.head.lines) {
        CommandLine command = remote::SplitCommandLine(line);
        if (command.command == remote::kAttachTag) {
            if (auto attachment = remote::ParseAttachValue(command.value))
                c.attachments.push_back(*attachment);
        } else if (Known(command.command)) {
            Log(QStringLiteral("%1 %2").arg(c.login.peer, QString::fromStdString(command.command)));
            c.commands.push_back(std::move(command));
        }
    }
    // A request without a known command asks nothing: not even an account is made for it.
    if (c.commands.empty())
        return true;
    if (std::count_if(c.commands.begin(), c.commands.end(), MovesAFile) > 1) {
        Log(QStringLiteral("%1 refused: more than one file in a request").arg(c.login.peer));
        c.say(kOneFileOnly);
        return true;
    }
    c.mailOnly = c.commands.size() == 1 && c.commands.front().command == "/EMAIL_PASS";
    if (c.mailOnly)
        return prepareMail(c, work);
    const auto now = SteadyNow();
    if (m_throttle.locked(c.email(), c.login.peer, now)) {
        Log(QStringLiteral("%1 blocat pentru %2: prea multe incercari gresite")
                .arg(c.login.peer, c.login.email));
        c.say(kLocked);
        c.answer.delayMs = m_throttle.delayMs(c.email(), c.login.peer, now);
        return true;
    }
    c.found = m_accounts.find(c.login.email.toStdString());
    if (c.found) {
        work = loginWork(c, *c.found);
        return false;
    }
    if (!m_accountsPerAddress.allows(c.login.peer, now)) {
        Log(QStringLiteral("%1: cont nou refuzat pentru %2, prea multe conturi noi de la adresa")
                .arg(c.login.peer, c.login.email));
        c.say(kTooManyAccounts);
        return true;
    }
    // Taken now: the other requests of a flood arrive while this one's hash is being made.
    m_accountsPerAddress.take(c.login.peer, now);
    work.cost = m_settings.hashCost;
    work.password = c.login.password;
    work.hashPassword = true;
    return false;
}

// The login's password against the account's and its temporary ones still good, and the new
// passwords the request sets, to be hashed if it matches.
SecretWork RequestHandler::loginWork(const Context& c, const Account& account) const {
    SecretWork work;
    work.cost = m_settings.hashCost;
    work.password = c.login.password;
    work.stored.push_back(account.passwordHash);
    const std::int64_t now = EpochSeconds();
    for (const TemporaryPassword& temporary : account.temporary) {
        if (temporary.expires > now)
            work.stored.push_back(temporary.hash);
    }
    for (const CommandLine& line : c.commands) {
        if (line.command == "/SET_PASS" && !line.value.empty())
            work.toHash.push_back(line.value);
    }
    return work;
}

void RequestHandler::finish(Context& c, const SecretResults& results) {
    if (c.mailOnly) {
        finishMail(c, results);
        return;
    }
    // Counted before a right password clears the account's failures: the owner, too, waits the
    // little they add.
    const auto now = SteadyNow();
    c.answer.delayMs = m_throttle.delayMs(c.email(), c.login.peer, now);
    loggedIn(c, results);
    if (c.failed)
        m_throttle.fail(c.email(), c.login.peer, now);
}

// An upload's bytes go to disk before its request is handled; only an account that could store
// them may make the service take them.
void RequestHandler::mayOffer(const Login& login, std::uint64_t bytes, QObject* receiver,
                              std::function<void(bool)> done) {
    if (bytes <= kMaxAnonymousRequest) {
        done(true);
        return;
    }
    const QString email = login.email.toLower();
    if (m_throttle.locked(email, login.peer, SteadyNow())) {
        done(false);
        return;
    }
    const std::optional<Account> account = m_accounts.find(login.email.toStdString());
    if (!account || !account->confirmed) {
        done(false);
        return;
    }
    const Context c(login, {}, {});
    m_secrets.submit(
        login.peer, receiver, loginWork(c, *account),
        [this, login, email, done = std::move(done)](const SecretResults& results) {
            if (!results.matches) {
                Log(QStringLiteral("wrong password for %1 from %2").arg(login.email, login.peer));
                m_throttle.fail(email, login.peer, SteadyNow());
            }
            done(results.matches);
        });
}

void RequestHandler::loggedIn(Context& c, const SecretResults& results) {
    if (!c.found) {
        // Another connection may have made it while the password was hashed.
        if (m_accounts.find(c.login.email.toStdString())) {
            c.say(kServerError);
            return;
        }
        const std::string code = RandomDigits(kCodeDigits);
        c.account = m_accounts.create(c.login.email.toStdString(), results.passwordHash,
                                      c.login.locality, code);
        Log(QStringLiteral("account %1 created for %2").arg(c.account.id).arg(c.login.email));
        mailCode(c.account);
    } else if (!results.matches) {
        Log(QStringLiteral("wrong password for %1 from %2").arg(c.login.email, c.login.peer));
        c.failed = true;
        c.say("/PASS NO");
        return;
    } else {
        c.account = m_accounts.find(c.login.email.toStdString()).value_or(*c.found);
        m_throttle.succeed(c.email(), c.login.peer);
    }
    bool toldUnconfirmed = false;
    std::size_t newPasswords = 0;
    for (const CommandLine& line : c.commands) {
        const std::string& command = line.command;
        if (command == "/CHECKCOD") {
            checkCode(c, line.value);
        } else if (command == "/INFO") {
            c.say(c.account.confirmed ? "/CODCONF DA" : "/CODCONF NO");
        } else if (!c.account.confirmed) {
            if (!toldUnconfirmed)
                c.say("/CODCONF NO");
            toldUnconfirmed = true;
        } else if (command == "/SET_PASS") {
            if (line.value.empty() || newPasswords >= results.hashed.size())
                c.say("/MSG_DLG Parola noua lipseste.");
            else
                setPassword(c, results.hashed[newPasswords++]);
        } else if (command == "/PUT_FILE") {
            putFile(c, line.value);
        } else if (command == "/GET_STOC") {
            listBackups(c);
        } else if (command == "/DEL") {
            deleteBackup(c, line.value);
        } else if (command == "/GET_FILE") {
            getFile(c, line.value);
        }
    }
}

// Answers the same whether the account exists or not, and whether a mail goes or not, so the
// answer tells no one which addresses have accounts. Only the account's own address receives
// anything, and no more often than the quotas allow.
bool RequestHandler::prepareMail(Context& c, SecretWork& work) {
    c.say(kResetSent);
    c.found = m_accounts.find(c.login.email.toStdString());
    if (!c.found)
        return true;
    const auto now = SteadyNow();
    const QString account = QString::number(c.found->id);
    if (!m_mailsPerAccount.allows(account, now) || !m_mailsPerAddress.allows(c.login.peer, now)) {
        Log(QStringLiteral("%1: parola temporara pentru contul %2 netrimisa, prea multe cereri")
                .arg(c.login.peer, account));
        return true;
    }
    // Taken now: the requests of a flood arrive while this one's hash is being made.
    m_mailsPerAccount.take(account, now);
    m_mailsPerAddress.take(c.login.peer, now);
    c.temporary = RandomCode(kResetCharacters);
    work.cost = m_settings.hashCost;
    work.toHash = {c.temporary};
    work.hashAlways = true;
    return false;
}

void RequestHandler::finishMail(Context& c, const SecretResults& results) {
    const std::int64_t now = EpochSeconds();
    m_accounts.addTemporary(c.found->id, {results.hashed.at(0), now + kResetSeconds}, now,
                            kKeptTemporary);
    m_mailer.send({QString::fromStdString(c.found->email),
                   QStringLiteral("Parola temporara Ordanix"),
                   QStringLiteral("Parola temporara pentru contul dvs. Ordanix este: %1\n\n"
                                  "Este valabila o ora. Conectati-va cu ea din program si "
                                  "schimbati parola.\n")
                       .arg(QString::fromStdString(c.temporary))});
    Log(QStringLiteral("temporary password mailed for account %1").arg(c.found->id));
}

void RequestHandler::mailCode(const Account& account) {
    m_mailer.send({QString::fromStdString(account.email),
                   QStringLiteral("Cod de verificare Ordanix"),
                   QStringLiteral("Codul de verificare pentru contul dvs. Ordanix este: %1\n\n"
                                  "Introduceti-l in program, la \"Cod de verificare primit pe "
                                  "e-mail\".\n")
                       .arg(QString::fromStdString(account.code))});
}

void RequestHandler::checkCode(Context& c, const std::string& code) {
    if (c.account.confirmed)
        return;
    if (!SameText(code, c.account.code)) {
        Log(QStringLiteral("wrong code for account %1").arg(c.account.id));
        c.failed = true;
        return;
    }
    m_accounts.confirm(c.account.id);
    c.account.confirmed = true;
    Log(QStringLiteral("account %1 confirmed").arg(c.account.id));
}

void RequestHandler::setPassword(Context& c, const std::string& hash) {
    m_accounts.setPassword(c.account.id, hash);
    Log(QStringLiteral("password changed for account %1").arg(c.account.id));
    c.say("/MSG_DLG Parola a fost schimbata.");
}

void RequestHandler::putFile(Context& c, const std::string& note) {
    const std::int64_t body = c.head.fileSize - c.head.bodyStart;
    if (!c.head.ended || c.attachments.size() != 1 || c.attachments.front().size <= 0 ||
        c.attachments.front().size != body) {
        c.say("/MSG_DLG Salvarea nu a fost primita intreaga. Incercati din nou.");
        return;
    }
    // The archive is copied out under a name of ours, whatever the client called it.
    Attachment archive{"primit.bdk", c.attachments.front().size};
    if (!remote::ExtractAttachments(c.request, c.head, {archive}, c.work)) {
        c.say("/MSG_DLG Salvarea nu a putut fi stocata.");
        return;
    }
    StoredBackup backup;
    backup.dayNumber = remote::DayNumberOf(QDateTime::currentDateTime());
    backup.note = std::string(FirstCharacters(note, kMaxNote));
    backup.size = archive.size;
    const fs::path received = c.work / archive.name;
    const std::int64_t account = c.account.id;
    const auto id = m_accounts.addBackup(account, backup, [&](std::int64_t newId) {
        return m_shelf.place(received, account, newId);
    });
    if (!id) {
        c.say("/MSG_DLG Salvarea nu a putut fi stocata.");
        return;
    }
    Log(QStringLiteral("backup %1 stored for account %2 (%3 bytes)")
            .arg(*id)
            .arg(account)
            .arg(backup.size));
    trimBackups(account);
    c.say("/MSG_DLG Salvarea a fost stocata pe server.");
}

// Keeps the newest backups of the account up to the limit.
void RequestHandler::trimBackups(std::int64_t account) {
    const std::vector<StoredBackup> backups = m_accounts.backups(account);
    const auto extra = static_cast<std::ptrdiff_t>(backups.size()) - m_settings.maxBackups;
    for (std::ptrdiff_t i = 0; i < extra; ++i) {
        if (m_accounts.removeBackup(account, backups[static_cast<std::size_t>(i)].id))
            m_shelf.remove(account, backups[static_cast<std::size_t>(i)].id);
    }
}

void RequestHandler::listBackups(Context& c) {
    const fs::path table = c.work / "Stoc.dbf";
    std::error_code ignored;
    fs::remove(table, ignored);
    WriteStocTable(table, m_accounts.backups(c.account.id));
    c.answer.attachments.push_back(table);
}

void RequestHandler::deleteBackup(Context& c, const std::string& idText) {
    const auto id = BackupId(idText);
    if (!id || !m_accounts.removeBackup(c.account.id, *id)) {
        c.say(kNoSuchBackup);
        return;
    }
    m_shelf.remove(c.account.id, *id);
    Log(QStringLiteral("backup %1 of account %2 deleted").arg(*id).arg(c.account.id));
    c.say("/MSG_DLG Salvarea a fost stearsa.");
}

// The archive goes out under the id exactly as the request wrote it (digits only, so a
// usable file name); a link to the stored file saves copying it.
void RequestHandler::getFile(Context& c, const std::string& idText) {
    const auto id = BackupId(idText);
    if (!id || !m_accounts.backup(c.account.id, *id)) {
        c.say(kNoSuchBackup);
        return;
    }
    const fs::path out = c.work / idText;
    std::error_code error;
    fs::remove(out, error);
    fs::create_hard_link(m_shelf.file(c.account.id, *id), out, error);
    if (error)
        fs::copy_file(m_shelf.file(c.account.id, *id), out, error);
    if (error) {
        c.say(kNoSuchBackup);
        return;
    }
    c.answer.attachments.push_back(out);
}

} // namespace brendok::server
