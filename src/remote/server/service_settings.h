// What the backup service is told at its start: command-line options, and an INI file
// (--config) whose keys have the options' names and give what the command line leaves out.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace brendok::server {

struct ThrottleSettings {
    int slowAfter = 3;           // failures before answers are slowed down
    int firstDelayMs = 1000;     // the delay after the first failure past slowAfter, doubled
    int maxDelayMs = 30000;      // up to this: well inside the 60 s the client waits
    int lockAfter = 20;          // failures within the window that lock the account
    int windowSeconds = 15 * 60; // how far back failures count
    int lockSeconds = 15 * 60;   // how long an address stays locked out of an account
    // Failures on an account from every address slow its answers as they would the address's
    // own, but only up to this: the owner typing from a new address is never held back long
    // for what others did.
    int maxAccountDelayMs = 3000;
};

// What keeps a connection from being held: its streams must move at least `minRate` bytes a
// second on average, counted from `graceSeconds` after they start, and one address may hold
// `maxPerAddress` connections at once.
struct ConnectionRules {
    int minRate = 1024;
    int graceSeconds = 20;
    int maxPerAddress = 16;
};

struct ServiceSettings {
    QString dataFolder;
    QString certFile;
    QString keyFile;
    QString listenAddress = QStringLiteral("0.0.0.0");
    std::uint16_t port = 1235;
    QString outboxFolder;
    QString smtpHost;
    std::uint16_t smtpPort = 25;
    QString mailFrom = QStringLiteral("backup@localhost");
    std::int64_t maxRequestBytes = std::int64_t{512} << 20;
    int maxBackups = 20; // per account; the oldest go when a new one passes the count
    int idleSeconds = 60;
    int hashCost = 14;
    int hashThreads = 2; // password hashes computed at once, each about 16 MiB at cost 14
    ThrottleSettings throttle;
    ConnectionRules connections;
};

// The settings from the program's arguments, or the reason they cannot be used.
struct ParsedSettings {
    std::optional<ServiceSettings> settings;
    QString error;
};
ParsedSettings ParseServiceSettings(const QStringList& arguments);

} // namespace brendok::server
