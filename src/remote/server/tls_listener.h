// The service's listening socket: takes every connection the system hands it, runs its TLS
// handshake under a deadline, and passes on only the connections that finished it. A socket
// whose handshake fails, is reset or runs out of time is discarded at once, so no client can
// use up the places of the others; past `maxOpen` live connections it stops taking new ones
// until one ends. One address holds at most `maxPerAddress` of them: a connection past that is
// closed at once, before its handshake, so one client cannot fill the places alone.
#pragma once

#include <QSslConfiguration>
#include <QTcpServer>
#include <map>

class QSslSocket;

namespace brendok::server {

class TlsListener : public QTcpServer {
    Q_OBJECT
public:
    TlsListener(QSslConfiguration tls, int handshakeMs, int maxOpen, int maxPerAddress,
                QObject* parent = nullptr);

signals:
    // `socket` is encrypted and still the listener's child; the receiver takes it over.
    void connectionReady(QSslSocket* socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void discard(QSslSocket* socket, const QString& why);
    // Keeps the socket counted, for all and for its address, until it is destroyed.
    void countUntilGone(QSslSocket* socket, const QString& address);
    void onClosed(const QString& address);

    QSslConfiguration m_tls;
    int m_handshakeMs;
    int m_maxOpen;
    int m_maxPerAddress;
    int m_open = 0;
    std::map<QString, int> m_perAddress;
};

} // namespace brendok::server
