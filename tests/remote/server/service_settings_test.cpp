// The backup service's settings: the defaults, an INI file under the command line, and the
// mistakes refused before anything starts.
#include "remote/server/service_settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok::server {
namespace {

// The program's name takes the first place, as in argv, so the options proper start at index 1.
QStringList Arguments(std::initializer_list<const char*> options) {
    QStringList arguments = {QStringLiteral("brendok-backup-server")};
    for (const char* option : options)
        arguments << QString::fromUtf8(option);
    return arguments;
}

TEST(BackupServiceSettings, DefaultsFillWhatTheCommandLineLeavesOut) {
    // Only the data folder, the certificate, its key and one way of sending mail are given; every
    // value checked below except the SMTP host is a default number or address.
    const ParsedSettings parsed = ParseServiceSettings(
        Arguments({"--data", "/srv/b", "--cert", "c.pem", "--key", "k.pem", "--outbox", "/srv/m"}));
    ASSERT_TRUE(parsed.settings) << parsed.error.toStdString();
    const ServiceSettings& s = *parsed.settings;
    EXPECT_EQ(s.listenAddress, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(s.port, 1235);
    // 512 shifted left by 20 bits is 536870912 bytes, or 512 MiB.
    EXPECT_EQ(s.maxRequestBytes, std::int64_t{512} << 20);
    EXPECT_EQ(s.idleSeconds, 60);
    EXPECT_EQ(s.throttle.slowAfter, 3);
    EXPECT_EQ(s.throttle.maxDelayMs, 30000);
    EXPECT_EQ(s.throttle.lockAfter, 20);
    EXPECT_EQ(s.throttle.maxAccountDelayMs, 3000);
    EXPECT_EQ(s.hashThreads, 2);
    EXPECT_EQ(s.connections.minRate, 1024);
    EXPECT_EQ(s.connections.graceSeconds, 20);
    EXPECT_EQ(s.connections.maxPerAddress, 16);
    // With an outbox chosen no relay is set, and an empty host is how that shows.
    EXPECT_TRUE(s.smtpHost.isEmpty());
}

TEST(BackupServiceSettings, AnIniFileGivesWhatTheCommandLineDoesNot) {
    test::TempFolder folder;
    test::WriteFile(folder / "service.ini", "data=/srv/b\ncert=c.pem\nkey=k.pem\n"
                                            "smtp=relay.local:2525\nmail-from=copii@x.ro\n"
                                            "port=4000\nmax-backups=5\n");
    // The string must outlive the call below, which is handed a pointer into it by c_str().
    const std::string ini = (folder / "service.ini").string();
    // The port is in both places, 4000 in the file and 0 on the command line. Expecting 0 shows
    // that the command line wins and that zero counts as a given value, not as one left out. The
    // keys found only in the file must still come through.
    const ParsedSettings parsed =
        ParseServiceSettings(Arguments({"--config", ini.c_str(), "--port", "0"}));
    ASSERT_TRUE(parsed.settings) << parsed.error.toStdString();
    EXPECT_EQ(parsed.settings->dataFolder, QStringLiteral("/srv/b"));
    EXPECT_EQ(parsed.settings->port, 0);
    EXPECT_EQ(parsed.settings->maxBackups, 5);
    // "relay.local:2525" is split at the colon into host and port.
    EXPECT_EQ(parsed.settings->smtpHost, QStringLiteral("relay.local"));
    EXPECT_EQ(parsed.settings->smtpPort, 2525);
    EXPECT_EQ(parsed.settings->mailFrom, QStringLiteral("copii@x.ro"));
}

TEST(BackupServiceSettings, MistakesAreRefusedWithTheirReason) {
    // Each row has one mistake, and its reason is a piece of text the error must contain.
    // "--outbox" stands twice: once when no way of sending mail is given, once when both are. Port
    // 70000 is past 65535, the highest there is, and "h:x" has no number for its port.
    const struct {
        std::initializer_list<const char*> options;
        const char* reason;
    } cases[] = {
        {{"--cert", "c", "--key", "k", "--outbox", "m"}, "--data"},
        {{"--data", "d", "--cert", "c", "--key", "k"}, "--outbox"},
        {{"--data", "d", "--cert", "c", "--key", "k", "--outbox", "m", "--smtp", "h:25"},
         "--outbox"},
        {{"--data", "d", "--cert", "c", "--key", "k", "--smtp", "h:x"}, "--smtp"},
        {{"--data", "d", "--cert", "c", "--key", "k", "--outbox", "m", "--port", "70000"},
         "--port"},
        {{"--data", "d", "--cert", "c", "--key", "k", "--outbox", "m", "--config", "/nu/e"},
         "--config"},
        {{"--data", "d", "--cert", "c", "--key", "k", "--outbox", "m", "--fara"}, "fara"},
        {{"--data", "d", "--cert", "c", "--key", "k", "--outbox", "m", "--min-rate", "0"},
         "--min-rate"},
        {{"--data", "d", "--cert", "c", "--key", "k", "--outbox", "m", "--max-per-address", "0"},
         "--max-per-address"},
    };
    for (const auto& c : cases) {
        const ParsedSettings parsed = ParseServiceSettings(Arguments(c.options));
        // Non-fatal checks let the remaining rows run after one fails, and the reason printed
        // tells which row it was.
        EXPECT_FALSE(parsed.settings) << c.reason;
        // Only the option's name is looked for, so the rest of the message can be reworded freely.
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.reason)))
            << parsed.error.toStdString();
    }
}

} // namespace
} // namespace brendok::server
