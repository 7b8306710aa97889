/*
 * Runs the client side of a framed conversation over TLS and reports its progress as signals. Once
 * the connection is encrypted it sends Hello, and until Welcome arrives it takes no other frame
 * but Refused. Received bytes go through m_reader, which yields frames for dispatch to turn into
 * signals. One timer watches the whole link, and faults found here end in fail, which closes it.
 */
#include "remote/message_link.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace brendok::remote {

MessageLink::MessageLink(QObject* parent) : QObject(parent), m_socket(this), m_ping(this) {
    m_ping.setSingleShot(true);
    connect(&m_ping, &QTimer::timeout, this, [this] { fail("Serverul nu raspunde."); });
    connect(&m_socket, &QSslSocket::encrypted, this, &MessageLink::onEncrypted);
    connect(&m_socket, &QSslSocket::readyRead, this, &MessageLink::onReadyRead);
    connect(&m_socket, &QSslSocket::disconnected, this, [this] {
        m_ping.stop();
        emit disconnected();
    });
    connect(&m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // The service closing after its answer is the normal end, reported by disconnected().
        if (e != QAbstractSocket::RemoteHostClosedError)
            fail(m_socket.errorString());
    });
}

void MessageLink::connectToServer(const LinkSettings& settings) {
    m_settings = settings;
    // Part of a frame left from an earlier connection would otherwise be read as the start of this
    // one's first frame.
    m_reader = {};
    m_welcomed = false;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!settings.extraCaFile.empty())
        tls.addCaCertificates(QSslCertificate::fromPath(
            QString::fromStdString(settings.extraCaFile.string()), QSsl::Pem));
    // The extra certificates only add to the default ones; the service must still present a
    // certificate that verifies.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket.setSslConfiguration(tls);
    m_socket.connectToHostEncrypted(settings.host, settings.port);
    // Started before anything is sent, so the wait also covers connecting and the TLS handshake.
    m_ping.start(settings.maxPing);
}

void MessageLink::disconnectFromServer() {
    m_ping.stop();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
}

void MessageLink::onEncrypted() {
    write(wire::HelloFrame({m_settings.userName, m_settings.room}));
}

void MessageLink::offerStream(quint64 size, const QString& information) {
    write(wire::OfferFrame({size, information}));
}

void MessageLink::sendPiece(const QByteArray& bytes) {
    write(wire::EncodeFrame(wire::FrameKind::Piece, bytes));
}

void MessageLink::acceptStream() {
    write(wire::EncodeFrame(wire::FrameKind::Accept));
}

void MessageLink::askMore() {
    write(wire::EncodeFrame(wire::FrameKind::More));
}

void MessageLink::confirmReceived() {
    write(wire::EncodeFrame(wire::FrameKind::Received));
}

void MessageLink::write(const QByteArray& frame) {
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return;
    m_socket.write(frame);
    m_ping.start(m_settings.maxPing); // we now wait on the service
}

void MessageLink::onReadyRead() {
    m_reader.feed(m_socket.readAll());
    // Traffic either way restarts the timer, so it fires after maxPing without any, whichever
    // side's turn it is.
    m_ping.start(m_settings.maxPing);
    // One read may bring several frames or part of one. The state is tested before each, because a
    // slot or a failure in dispatch may have closed the socket, and the frames left must then not
    // be reported.
    while (m_socket.state() == QAbstractSocket::ConnectedState) {
        auto frame = m_reader.next();
        if (!frame)
            break;
        dispatch(*frame);
    }
    if (m_reader.broken())
        fail("Raspuns de neinteles de la server.");
}

void MessageLink::dispatch(const wire::Frame& frame) {
    using wire::FrameKind;
    if (!m_welcomed && frame.kind != FrameKind::Welcome && frame.kind != FrameKind::Refused)
        return fail("Raspuns de neinteles de la server.");
    switch (frame.kind) {
    case FrameKind::Welcome:
        m_welcomed = true;
        return emit loggedIn();
    case FrameKind::Refused:
        emit loginRefused(wire::ParseText(frame.payload));
        return disconnectFromServer();
    case FrameKind::Accept:
    // Both mean that the service is ready for the next piece, so the sender handles the first
    // piece like the later ones.
    case FrameKind::More:
        return emit moreWanted();
    case FrameKind::Decline:
        return emit streamDeclined(wire::ParseText(frame.payload));
    case FrameKind::Received:
        return emit streamReceived();
    case FrameKind::Offer:
        if (auto offer = wire::ParseOffer(frame.payload))
            return emit streamOffered(offer->size, offer->information);
        return fail("Raspuns de neinteles de la server.");
    case FrameKind::Piece:
        return emit packetArrived(frame.payload);
    case FrameKind::Hello:
        // Hello is sent by this side only; coming from the service it falls through to the failure
        // below.
        break;
    }
    fail("Raspuns de neinteles de la server.");
}

void MessageLink::fail(const QString& what) {
    m_ping.stop();
    // Emitted before the socket is aborted, so a directly connected slot must not reconnect from
    // here: the abort that follows would end the new connection.
    emit failed(what);
    disconnectFromServer();
}

} // namespace brendok::remote
