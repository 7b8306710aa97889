/*
 * Plays the service side of the wire exchange inside Qt signal handlers, so the thread that owns
 * the server must run an event loop. Each accepted socket gets its own Exchange, while the
 * recorded fields and the script belong to the server and are shared by its connections. A full
 * exchange goes hello, offer, request pieces, then an offer of the answer, answer pieces and a
 * closing receipt. The script is looked up as frames are handled, so changing it affects a
 * connection that is already open.
 */
#include "support/scripted_wire_server.h"

#include "remote/wire_frame.h"

#include <QHostAddress>

namespace brendok::test {
using namespace brendok::wire;

namespace {

// One connection's side of the exchange.
struct Exchange {
    // Holds the bytes received on this connection, from which frames are taken.
    FrameReader reader;
    quint64 requestSize = 0;
    qsizetype answerSent = 0;
    // Set once the request is complete; later offers from the client are then ignored.
    bool answering = false;
};

} // namespace

ScriptedWireServer::ScriptedWireServer(const QSslConfiguration& tls)
    : m_server(std::make_unique<QSslServer>()) {
    m_server->setSslConfiguration(tls);
    QObject::connect(m_server.get(), &QSslServer::pendingConnectionAvailable, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (auto* socket = qobject_cast<QSslSocket*>(m_server->nextPendingConnection()))
            serve(socket);
    });
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server->listen(QHostAddress::LocalHost, 0);
}

ScriptedWireServer::~ScriptedWireServer() = default;

quint16 ScriptedWireServer::port() const {
    return m_server->serverPort();
}

void ScriptedWireServer::serve(QSslSocket* socket) {
    ++connections;
    // The request records start afresh here and so describe the latest connection; connections
    // keeps counting, and userName and room stay until the next hello.
    request.clear();
    pieces = 0;
    largestPiece = 0;
    // The handlers below share ownership of this state, so it outlives this call and goes away
    // with the socket's connections.
    auto exchange = std::make_shared<Exchange>();
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto sendAnswerPiece = [this, socket, exchange] {
        const qsizetype half = m_answer.size() / 2;
        // The close comes on the client's next prompt after the first half went out. For an
        // 11-byte answer, half is 5: five bytes are sent, then the next More closes the
        // connection.
        if (m_script == ServiceScript::CloseMidAnswer && exchange->answerSent >= half)
            return socket->disconnectFromHost();
        qsizetype take = std::min<qsizetype>(kMaxPiece, m_answer.size() - exchange->answerSent);
        if (m_script == ServiceScript::CloseMidAnswer)
            take = std::min(take, half - exchange->answerSent);
        // Ten bytes beyond the announced size, as far as one piece can hold them: an announced 100
        // becomes a piece of 110.
        if (m_script == ServiceScript::OverlongAnswer)
            take = std::min<qsizetype>(kMaxPiece, m_answer.size() + 10);
        QByteArray piece = m_answer.mid(exchange->answerSent, take);
        // Pads with 'x' where the answer has run out; in the other scripts the piece already has
        // this length.
        piece.resize(take, 'x');
        exchange->answerSent += take;
        socket->write(EncodeFrame(FrameKind::Piece, piece));
    };
    QObject::connect(socket, &QSslSocket::readyRead, socket, [=, this] {
        exchange->reader.feed(socket->readAll());
        // One read can bring several frames, so all complete ones are handled before returning.
        while (auto frame = exchange->reader.next()) {
            switch (frame->kind) {
            case FrameKind::Hello:
                if (auto hello = ParseHello(frame->payload)) {
                    userName = hello->userName;
                    room = hello->room;
                }
                if (m_script == ServiceScript::RefuseLogin)
                    socket->write(TextFrame(FrameKind::Refused, "nu"));
                else if (m_script != ServiceScript::SilentAfterHello)
                    socket->write(EncodeFrame(FrameKind::Welcome));
                break;
            case FrameKind::Offer:
                if (exchange->answering)
                    break;
                exchange->requestSize = ParseOffer(frame->payload)->size;
                socket->write(EncodeFrame(FrameKind::Accept));
                break;
            case FrameKind::Piece:
                ++pieces;
                largestPiece = std::max(largestPiece, static_cast<int>(frame->payload.size()));
                request += frame->payload;
                // Each piece is acknowledged with More until the size given in the offer is
                // reached; the last one gets Received instead.
                if (static_cast<quint64>(request.size()) < exchange->requestSize) {
                    socket->write(EncodeFrame(FrameKind::More));
                    break;
                }
                socket->write(EncodeFrame(FrameKind::Received));
                if (m_script == ServiceScript::SilentAfterRequest)
                    break;
                exchange->answering = true;
                socket->write(OfferFrame({static_cast<quint64>(m_answer.size()), "\"raspuns\""}));
                break;
            case FrameKind::Accept:
            // Accept and More each release one piece, so the client sets the pace of the answer.
            case FrameKind::More:
                sendAnswerPiece();
                break;
            case FrameKind::Received:
                socket->disconnectFromHost();
                break;
            default:
                break;
            }
        }
    });
}

} // namespace brendok::test
