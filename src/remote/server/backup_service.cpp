/*
 * Sets up the backup server and ties its parts together. The constructor prepares the data folder,
 * opens the accounts database and builds the request handler; start then loads the certificate and
 * key and begins to listen. Each socket the listener reports ready gets its own Connection, and
 * all of them share the one handler. Setup failures in the data folder or database throw, while
 * start reports its own as text.
 */
#include "remote/server/backup_service.h"

#include "remote/server/backup_shelf.h"
#include "remote/server/connection.h"
#include "remote/server/service_log.h"
#include "remote/server/tls_listener.h"

#include <QDir>
#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <stdexcept>

namespace brendok::server {
namespace {

// Connections alive at once, in their handshake or past it; each may hold a request and an
// answer file open besides its socket, and the three must stay well inside the process's 1024
// descriptors.
constexpr int kMaxOpenConnections = 256;

// An outbox folder takes precedence: when it is set, the SMTP settings are not used.
std::unique_ptr<Mailer> MakeMailer(const ServiceSettings& s) {
    if (!s.outboxFolder.isEmpty())
        return std::make_unique<OutboxMailer>(s.outboxFolder);
    return std::make_unique<SmtpMailer>(s.smtpHost, s.smtpPort, s.mailFrom);
}

// Sets error only when the file cannot be opened and otherwise leaves it alone, so one string can
// serve several calls; if both fail, the later message stays.
QByteArray ReadAll(const QString& file, QString& error) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        error = QStringLiteral("cannot read %1").arg(file);
    return in.readAll();
}

} // namespace

BackupService::BackupService(ServiceSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_throttle(m_settings.throttle) {
    // The settings parameter has been moved from by now, so everything below reads m_settings.
    QDir data(m_settings.dataFolder);
    // Requests and answers of connections that a stop cut short are of no use to anyone.
    QDir(workRoot()).removeRecursively();
    // This also recreates the tmp folder just removed; mkpath succeeds for a folder that already
    // exists.
    if (!data.mkpath(QStringLiteral("files")) || !data.mkpath(QStringLiteral("tmp")))
        throw std::runtime_error("cannot create the data folder's files and tmp folders");
    m_accounts =
        std::make_unique<AccountStore>(data.filePath(QStringLiteral("accounts.db")).toStdString());
    // The database must be open before the sweep, because the callback looks up each account and
    // backup number it is given there.
    BackupShelf(m_settings.dataFolder.toStdString())
        .sweep([this](std::int64_t account, std::int64_t id) {
            return m_accounts->backup(account, id).has_value();
        });
    m_mailer = MakeMailer(m_settings);
    m_secrets = std::make_unique<SecretPool>(m_settings.hashThreads);
    m_handler = std::make_unique<RequestHandler>(m_settings, *m_accounts, *m_mailer, m_throttle,
                                                 *m_secrets);
}

BackupService::~BackupService() = default;

// The constructor empties this folder and each Connection is given it, so nothing meant to outlast
// a restart may be kept there.
QString BackupService::workRoot() const {
    return QDir(m_settings.dataFolder).filePath(QStringLiteral("tmp"));
}

// Returns an empty string once listening, otherwise the reason it could not start.
QString BackupService::start() {
    QString error;
    const QByteArray certText = ReadAll(m_settings.certFile, error);
    const QByteArray keyText = ReadAll(m_settings.keyFile, error);
    if (!error.isEmpty())
        return error;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certText, QSsl::Pem);
    // QSslKey has to be told the algorithm, so the text is tried as RSA and then as EC; a key of
    // another kind stays null and is reported below.
    QSslKey key(keyText, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyText, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull())
        return QStringLiteral("the certificate or the key cannot be read");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);

    // The idle limit is set in seconds and passed in milliseconds: 60 becomes 60000.
    m_server = new TlsListener(tls, m_settings.idleSeconds * 1000, kMaxOpenConnections,
                               m_settings.connections.maxPerAddress, this);
    const ConnectionLimits limits{m_settings.maxRequestBytes, m_settings.idleSeconds * 1000,
                                  m_settings.connections.minRate,
                                  m_settings.connections.graceSeconds * 1000};
    // limits is captured by value because start has returned by the time sockets arrive.
    connect(m_server, &TlsListener::connectionReady, this, [this, limits](QSslSocket* socket) {
        new Connection(socket, *m_handler, limits, workRoot(), this);
    });
    const QHostAddress address(m_settings.listenAddress);
    // Only a numeric IP address is accepted; a host name is not looked up and ends here.
    if (address.isNull())
        return QStringLiteral("--listen: not an address");
    if (!m_server->listen(address, m_settings.port))
        return QStringLiteral("cannot listen: ") + m_server->errorString();
    // Logs the port really in use, which differs from the setting when that is 0 and the system
    // picks one.
    Log(QStringLiteral("listening on %1 port %2").arg(m_settings.listenAddress).arg(port()));
    return {};
}

quint16 BackupService::port() const {
    return m_server != nullptr ? m_server->serverPort() : 0;
}

} // namespace brendok::server
