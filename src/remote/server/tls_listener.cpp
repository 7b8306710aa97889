/*
 * Wraps each accepted descriptor in a QSslSocket, which either finishes its handshake and is
 * announced through connectionReady, or is discarded. The counts, in total and per address, rise
 * before the handshake starts and fall when the socket object is destroyed, which is also what
 * lets a paused listener accept again.
 */
#include "remote/server/tls_listener.h"

#include "remote/server/service_log.h"

#include <QSslSocket>
#include <QTimer>

namespace brendok::server {

TlsListener::TlsListener(QSslConfiguration tls, int handshakeMs, int maxOpen, int maxPerAddress,
                         QObject* parent)
    : QTcpServer(parent), m_tls(std::move(tls)), m_handshakeMs(handshakeMs), m_maxOpen(maxOpen),
      m_maxPerAddress(maxPerAddress) {}

void TlsListener::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    socket->setSslConfiguration(m_tls);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QString address = socket->peerAddress().toString();
    // With a limit of 16, the 17th connection finds 16 here and is refused. It was never counted,
    // so nothing has to be taken back.
    if (const auto found = m_perAddress.find(address);
        found != m_perAddress.end() && found->second >= m_maxPerAddress) {
        Log(QStringLiteral("%1: conexiune inchisa, adresa are deja %2 conexiuni deschise")
                .arg(address)
                .arg(found->second));
        socket->abort();
        delete socket;
        return;
    }
    // Counted until the socket is gone, whoever owns it by then.
    ++m_open;
    ++m_perAddress[address];
    countUntilGone(socket, address);
    if (m_open >= m_maxOpen)
        pauseAccepting();

    // A child of the socket, so a discarded socket takes its timer along.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this,
            [this, socket] { discard(socket, QStringLiteral("TLS handshake too slow")); });
    deadline->start(m_handshakeMs);
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
        discard(socket, QStringLiteral("TLS handshake failed: ") + socket->errorString());
    });
    connect(socket, &QSslSocket::disconnected, this,
            [this, socket] { discard(socket, QStringLiteral("closed before TLS")); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket, deadline, address] {
        delete deadline;
        // Drops the error and disconnect handlers, which would otherwise discard a socket that now
        // belongs to the receiver. It drops the counting handler too, so that one is connected
        // again before the signal, in case the receiver destroys the socket at once.
        socket->disconnect(this);
        countUntilGone(socket, address);
        emit connectionReady(socket);
    });
    socket->startServerEncryption();
}

void TlsListener::discard(QSslSocket* socket, const QString& why) {
    const QString address = socket->peerAddress().toString();
    Log(QStringLiteral("%1: %2").arg(address, why));
    // Only the count stays tied to the socket; nothing else may fire on it again.
    socket->disconnect(this);
    countUntilGone(socket, address);
    socket->abort();
    // Not a plain delete, since this runs inside a signal of the socket or of its child timer.
    socket->deleteLater();
}

// The address is captured by value: destroyed comes from the QObject destructor, when the
// QSslSocket part is already gone and cannot be asked.
void TlsListener::countUntilGone(QSslSocket* socket, const QString& address) {
    connect(socket, &QObject::destroyed, this, [this, address] { onClosed(address); });
}

void TlsListener::onClosed(const QString& address) {
    // An entry goes when its count falls from 1 to 0, so the map holds only addresses with live
    // sockets.
    if (const auto found = m_perAddress.find(address);
        found != m_perAddress.end() && --found->second <= 0)
        m_perAddress.erase(found);
    --m_open;
    if (m_open < m_maxOpen)
        resumeAccepting();
}

} // namespace brendok::server
