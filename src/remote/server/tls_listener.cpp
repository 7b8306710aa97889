#include "remote/server/tls_listener.h"

#include "remote/server/service_log.h"

#include <QSslSocket>
#include <QTimer>

namespace brendok::server {

TlsListener::TlsListener(QSslConfiguration tls, int handshakeMs, int maxOpen, QObject* parent)
    : QTcpServer(parent), m_tls(std::move(tls)), m_handshakeMs(handshakeMs), m_maxOpen(maxOpen) {}

void TlsListener::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    socket->setSslConfiguration(m_tls);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Counted until the socket is gone, whoever owns it by then.
    ++m_open;
    connect(socket, &QObject::destroyed, this, &TlsListener::onClosed);
    if (m_open >= m_maxOpen)
        pauseAccepting();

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
    connect(socket, &QSslSocket::encrypted, this, [this, socket, deadline] {
        delete deadline;
        socket->disconnect(this);
        connect(socket, &QObject::destroyed, this, &TlsListener::onClosed);
        emit connectionReady(socket);
    });
    socket->startServerEncryption();
}

void TlsListener::discard(QSslSocket* socket, const QString& why) {
    Log(QStringLiteral("%1: %2").arg(socket->peerAddress().toString(), why));
    // Only the count stays tied to the socket; nothing else may fire on it again.
    socket->disconnect(this);
    connect(socket, &QObject::destroyed, this, &TlsListener::onClosed);
    socket->abort();
    socket->deleteLater();
}

void TlsListener::onClosed() {
    --m_open;
    if (m_open < m_maxOpen)
        resumeAccepting();
}

} // namespace brendok::server
