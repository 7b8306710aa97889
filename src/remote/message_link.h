// The client end of the remote-backup wire (wire_frame.h): one TLS connection to the backup
// service, verified against the system's CAs (and an extra CA file when one is set), turned
// into the operations and events a request needs. Everything runs on the caller's event loop;
// the link never blocks.
#pragma once

#include "remote/wire_frame.h"

#include <QObject>
#include <QSslSocket>
#include <QTimer>
#include <chrono>
#include <filesystem>

namespace brendok::remote {

struct LinkSettings {
    QString host;
    quint16 port = wire::kServicePort;
    QString userName;
    QString room;
    std::filesystem::path extraCaFile; // PEM; empty: the system's CAs only
    // The link gives up when the service says nothing for this long while it waits on it.
    std::chrono::milliseconds maxPing = std::chrono::seconds(30);
};

class MessageLink : public QObject {
    Q_OBJECT
public:
    explicit MessageLink(QObject* parent = nullptr);

    void connectToServer(const LinkSettings& settings);
    void disconnectFromServer();

    // Our stream to the service: offered with its size, then one piece per moreWanted().
    void offerStream(quint64 size, const QString& information);
    void sendPiece(const QByteArray& bytes);
    // The service's stream to us: accepted after streamOffered(), then more after each packet
    // until it is whole, then received.
    void acceptStream();
    void askMore();
    void confirmReceived();

signals:
    void loggedIn();
    void loginRefused(const QString& reason);
    void moreWanted();
    void streamDeclined(const QString& reason);
    void streamReceived();
    void streamOffered(quint64 size, const QString& information);
    void packetArrived(const QByteArray& bytes);
    // The connection is gone: closed by the service, lost, or closed by us.
    void disconnected();
    // Something went wrong on the connection (TLS, socket, a frame that breaks the wire, the
    // service silent too long). The connection is closed right after.
    void failed(const QString& what);

private:
    void onEncrypted();
    void onReadyRead();
    void dispatch(const wire::Frame& frame);
    void fail(const QString& what);
    void write(const QByteArray& frame);

    QSslSocket m_socket;
    QTimer m_ping;
    wire::FrameReader m_reader;
    LinkSettings m_settings;
    bool m_welcomed = false;
};

} // namespace brendok::remote
