/*
 * Turns the program's arguments into a ServiceSettings. The option table feeds the command-line
 * parser; a Source then looks up names on the command line first and in the INI file second, and
 * the readers write what they find over the defaults of the struct. Reading stops at the first
 * error. The result carries either the settings or a text in error, and the help text travels in
 * error too.
 */
#include "remote/server/service_settings.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSettings>
#include <functional>
#include <vector>

namespace brendok::server {
namespace {

struct Option {
    const char* name;
    const char* help;
    const char* valueName;
};

// A row here only makes the parser accept the option. Its value has an effect only where code
// below asks for the same name, so a new option needs both.
const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"config", "INI file with further settings (keys named as the options)", "FILE"},
        {"data", "folder of the accounts database and the stored backups", "FOLDER"},
        {"cert", "TLS certificate (PEM)", "FILE"},
        {"key", "TLS private key (PEM)", "FILE"},
        {"listen", "address to listen on (default 0.0.0.0)", "ADDRESS"},
        {"port", "port (default 1235; 0: any free port, printed as PORT <n>)", "PORT"},
        {"outbox", "write mail as files into this folder", "FOLDER"},
        {"smtp", "send mail through this SMTP relay", "HOST:PORT"},
        {"mail-from", "sender address of the mail", "ADDRESS"},
        {"max-request", "largest request accepted, in bytes", "BYTES"},
        {"max-backups", "backups kept per account; the oldest go beyond", "N"},
        {"idle-timeout", "seconds without a frame before a connection is closed", "SECONDS"},
        {"hash-cost", "log2 of scrypt's N for new password hashes", "N"},
        {"slow-after", "failed logins before answers are slowed down", "N"},
        {"first-delay-ms", "first delay of a slowed answer, doubled per failure", "MS"},
        {"max-delay-ms", "longest delay of a slowed answer", "MS"},
        {"lock-after", "failed logins within the window that lock an account", "N"},
        {"lock-window", "seconds over which failed logins count", "SECONDS"},
        {"lock-time", "seconds an address stays locked out of an account", "SECONDS"},
        {"max-account-delay-ms", "longest delay for failures from other addresses", "MS"},
        {"hash-threads", "password hashes computed at once (default 2)", "N"},
        {"min-rate", "bytes a second a request or an answer must move on average", "BYTES"},
        {"rate-grace", "seconds a stream may move slower at its start", "SECONDS"},
        {"max-per-address", "connections one address may hold at once (default 16)", "N"},
    };
    return options;
}

// A value from the command line, else from the INI file, else empty.
class Source {
public:
    // Keeps a reference and a pointer, not copies, so the parser and the INI object must outlive
    // it. The pointer may be null.
    Source(const QCommandLineParser& parser, const QSettings* ini) : m_parser(parser), m_ini(ini) {}
    QString text(const char* name) const {
        const QString key = QString::fromLatin1(name);
        // Being set decides, not the value: an option given with empty text hides the INI file's
        // value, and the readers then treat it as not given.
        if (m_parser.isSet(key))
            return m_parser.value(key);
        // A key missing from the INI file gives an invalid QVariant, whose text is empty, the same
        // result as having no file.
        return m_ini != nullptr ? m_ini->value(key).toString() : QString();
    }

private:
    const QCommandLineParser& m_parser;
    const QSettings* m_ini;
};

// Reads a whole number into `target` when given; false when given and not a number in range.
bool ReadNumber(const Source& source, const char* name, std::int64_t low, std::int64_t high,
                const std::function<void(std::int64_t)>& store, QString& error) {
    const QString text = source.text(name);
    // Not given: the callback is not run, so the field keeps its default.
    if (text.isEmpty())
        return true;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Text such as "12x" converts to 0 with ok false, so the range alone would not catch it where
    // 0 is allowed. Both bounds are themselves accepted.
    if (!ok || value < low || value > high) {
        error = QStringLiteral("--%1: not a number from %2 to %3")
                    .arg(QString::fromLatin1(name))
                    .arg(low)
                    .arg(high);
        return false;
    }
    // Reached only with a value in range. The callers' narrowing casts rely on this: each range
    // they pass fits the field it fills.
    store(value);
    return true;
}

// The && chain stops at the first bad option, so error describes that one. Fields read before it
// are already changed by then, which does no harm because the caller drops the whole struct on
// failure.
bool ReadNumbers(const Source& source, ServiceSettings& s, QString& error) {
    ThrottleSettings& t = s.throttle;
    ConnectionRules& c = s.connections;
    // Makes the callback for one int field. It refers to the field itself, so it must not outlive
    // s; here it is used up within the same expression.
    const auto toInt = [](int& field) {
        return [&field](std::int64_t v) { field = static_cast<int>(v); };
    };
    return ReadNumber(
               source, "port", 0, 65535,
               [&s](std::int64_t v) { s.port = static_cast<std::uint16_t>(v); }, error) &&
           ReadNumber(
               source, "max-request", 1, std::int64_t{1} << 40,
               [&s](std::int64_t v) { s.maxRequestBytes = v; }, error) &&
           ReadNumber(source, "max-backups", 1, 100000, toInt(s.maxBackups), error) &&
           ReadNumber(source, "idle-timeout", 1, 86400, toInt(s.idleSeconds), error) &&
           ReadNumber(source, "hash-cost", 1, 20, toInt(s.hashCost), error) &&
           ReadNumber(source, "slow-after", 0, 1000, toInt(t.slowAfter), error) &&
           ReadNumber(source, "first-delay-ms", 0, 600000, toInt(t.firstDelayMs), error) &&
           ReadNumber(source, "max-delay-ms", 0, 600000, toInt(t.maxDelayMs), error) &&
           ReadNumber(source, "lock-after", 1, 100000, toInt(t.lockAfter), error) &&
           ReadNumber(source, "lock-window", 1, 86400 * 7, toInt(t.windowSeconds), error) &&
           ReadNumber(source, "lock-time", 1, 86400 * 7, toInt(t.lockSeconds), error) &&
           ReadNumber(source, "max-account-delay-ms", 0, 60000, toInt(t.maxAccountDelayMs),
                      error) &&
           ReadNumber(source, "hash-threads", 1, 64, toInt(s.hashThreads), error) &&
           ReadNumber(source, "min-rate", 1, 1 << 30, toInt(c.minRate), error) &&
           ReadNumber(source, "rate-grace", 0, 3600, toInt(c.graceSeconds), error) &&
           ReadNumber(source, "max-per-address", 1, 100000, toInt(c.maxPerAddress), error);
}

// Fills in the mail settings, where exactly one way of delivery must be chosen. A missing sender
// address leaves the default in place.
bool ReadMail(const Source& source, ServiceSettings& s, QString& error) {
    s.outboxFolder = source.text("outbox");
    const QString smtp = source.text("smtp");
    if (!source.text("mail-from").isEmpty())
        s.mailFrom = source.text("mail-from");
    // Equal answers mean that both or neither were given. With only an outbox, smtp is empty and
    // the folder is not, so the test fails and reading goes on.
    if (smtp.isEmpty() == s.outboxFolder.isEmpty()) {
        error = QStringLiteral("give exactly one of --outbox and --smtp");
        return false;
    }
    if (!smtp.isEmpty()) {
        // The last colon parts host and port: "relay:587" gives host "relay" and port 587. Without
        // a colon the whole text is the host and smtpPort keeps its default.
        const qsizetype colon = smtp.lastIndexOf(u':');
        bool ok = colon < 0;
        s.smtpHost = colon < 0 ? smtp : smtp.left(colon);
        if (colon >= 0) {
            const int port = smtp.mid(colon + 1).toInt(&ok);
            ok = ok && port > 0 && port < 65536;
            // The cast can cut a port that is out of range, but ok is false in that case and the
            // test below refuses the whole text.
            s.smtpPort = static_cast<std::uint16_t>(port);
        }
        // Also catches ":25", where the port is good but nothing stands before the colon.
        if (!ok || s.smtpHost.isEmpty()) {
            error = QStringLiteral("--smtp: expected HOST:PORT");
            return false;
        }
    }
    return true;
}

} // namespace

ParsedSettings ParseServiceSettings(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The remote-backup service of Ordanix: accounts, stored backups, TLS."));
    parser.addHelpOption();
    for (const Option& option : Options())
        parser.addOption(QCommandLineOption(QString::fromLatin1(option.name),
                                            QString::fromLatin1(option.help),
                                            QString::fromLatin1(option.valueName)));
    ParsedSettings parsed;
    // The first argument is taken as the program's name and skipped. Unlike process(), parse()
    // neither prints nor ends the program, so the caller decides what to do with the error.
    if (!parser.parse(arguments)) {
        parsed.error = parser.errorText();
        return parsed;
    }
    // Tested before the required options, so that --help works on its own.
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.error = parser.helpText();
        return parsed;
    }
    // Must live until the function returns, because source holds the bare pointer. It stays null
    // without --config.
    std::unique_ptr<QSettings> ini;
    if (parser.isSet(QStringLiteral("config"))) {
        const QString file = parser.value(QStringLiteral("config"));
        // QSettings treats a missing file as one without keys and raises no error, so a mistyped
        // path has to be caught here.
        if (!QFileInfo(file).isFile()) {
            parsed.error = QStringLiteral("--config: no such file");
            return parsed;
        }
        ini = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    const Source source(parser, ini.get());
    ServiceSettings s;
    s.dataFolder = source.text("data");
    s.certFile = source.text("cert");
    s.keyFile = source.text("key");
    if (!source.text("listen").isEmpty())
        s.listenAddress = source.text("listen");
    // Tested after both sources were asked, so each of the three may come from the command line or
    // the INI file.
    if (s.dataFolder.isEmpty() || s.certFile.isEmpty() || s.keyFile.isEmpty()) {
        parsed.error = QStringLiteral("--data, --cert and --key are needed");
        return parsed;
    }
    if (!ReadNumbers(source, s, parsed.error) || !ReadMail(source, s, parsed.error))
        return parsed;
    // Set only after every reader succeeded, so a filled optional means complete settings.
    parsed.settings = s;
    return parsed;
}

} // namespace brendok::server
