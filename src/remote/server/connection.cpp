/*
 * Runs one client's exchange as a state machine driven by socket signals, timers and the handler's
 * callbacks. onReadyRead cuts the bytes into frames and onFrame passes each to the method for the
 * current state: login, offer, request pieces, then the calls for answer pieces. While the handler
 * works, in Checking and Handling, no frame is accepted, and its callbacks look at the state again
 * since the connection may have ended meanwhile. Both directions share m_expected, m_done and the
 * stream clock, which startStream resets. Every ending sets Done, and the object deletes itself
 * once the socket reports disconnected.
 */
#include "remote/server/connection.h"

#include "remote/request_file.h"
#include "remote/server/service_log.h"
#include "text/contact_checks.h"

#include <QSslSocket>

namespace brendok::server {
namespace {

constexpr qsizetype kPasswordWidth = 40;
constexpr qsizetype kMaxEmail = 100;
const char* const kUserPrefix = "088";

// The login a hello carries, or nothing for one that is not of our client.
std::optional<Login> LoginFrom(const wire::Hello& hello) {
    // The room field holds the password padded with spaces to 40 characters, then the locality:
    // "secret", 34 spaces and "Cluj" give "secret" and "Cluj". Spaces at the password's end count
    // as padding and are lost.
    const QString prefix = QString::fromLatin1(kUserPrefix);
    if (!hello.userName.startsWith(prefix) || hello.room.size() < kPasswordWidth)
        return std::nullopt;
    Login login;
    login.email = hello.userName.mid(prefix.size());
    const QString password = hello.room.left(kPasswordWidth);
    qsizetype end = password.size();
    while (end > 0 && password[end - 1] == u' ')
        --end;
    login.password = password.left(end).toStdString();
    login.locality = hello.room.mid(kPasswordWidth).trimmed().toStdString();
    if (login.email.size() > kMaxEmail || !IsValidEmail(login.email.toStdString()) ||
        login.password.empty())
        return std::nullopt;
    return login;
}

} // namespace

Connection::Connection(QSslSocket* socket, RequestHandler& handler, ConnectionLimits limits,
                       const QString& workRoot, QObject* parent)
    : QObject(parent), m_socket(socket), m_handler(handler), m_limits(limits),
      m_peer(socket->peerAddress().toString()),
      m_work(std::make_unique<QTemporaryDir>(workRoot + QStringLiteral("/c-XXXXXX"))) {
    m_socket->setParent(this);
    Log(QStringLiteral("%1 connected").arg(m_peer));
    connect(m_socket, &QSslSocket::readyRead, this, &Connection::onReadyRead);
    // Each ending comes through here, whether the client left or this side closed. The timers stop
    // first so that none fires while the deletion is pending.
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        if (m_state != State::Done)
            Log(QStringLiteral("%1 closed the connection").arg(m_peer));
        m_state = State::Done;
        m_delay.stop();
        m_idle.stop();
        m_slow.stop();
        deleteLater();
    });
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_limits.idleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_state == State::Done)
            m_socket->abort(); // the last words were never taken
        else
            drop(QStringLiteral("idle too long"));
    });
    m_idle.start();
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &Connection::offerAnswer);
    m_slow.setSingleShot(true);
    connect(&m_slow, &QTimer::timeout, this, [this] {
        drop(QStringLiteral("transfer prea lent (%1 din %2 octeti in %3 s)")
                 .arg(m_done)
                 .arg(m_expected)
                 .arg(m_streamClock.elapsed() / 1000));
    });
    // Bytes that arrived before readyRead was connected may raise no further signal, so they are
    // read by a queued call, after the constructor has returned.
    if (!m_work->isValid())
        drop(QStringLiteral("no work folder"));
    else if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &Connection::onReadyRead, Qt::QueuedConnection);
}

Connection::~Connection() {
    // m_work deletes its folder after this body has run, and Windows does not delete files that
    // are still open.
    m_request.close();
    m_answer.close();
}

void Connection::onReadyRead() {
    if (m_state == State::Done)
        return;
    m_reader.feed(m_socket->readAll());
    while (m_state != State::Done) {
        std::optional<wire::Frame> frame = m_reader.next();
        if (!frame)
            break;
        // A complete frame restarts the idle time, mere bytes do not: a client that trickles half
        // a frame still runs out of it. In Checking and Handling the wait is on this side, so the
        // timer stays stopped.
        if (m_state != State::Handling && m_state != State::Checking)
            m_idle.start();
        onFrame(*frame);
    }
    // Tested after the loop, so the whole frames that came before the bad bytes are still handled.
    // It does nothing if one of them already ended the exchange.
    if (m_reader.broken())
        drop(QStringLiteral("a frame that is not of the wire"));
}

void Connection::onFrame(const wire::Frame& frame) {
    switch (m_state) {
    case State::Hello:
        onHello(frame);
        break;
    case State::Offer:
        onOffer(frame);
        break;
    case State::Receiving:
        onPiece(frame);
        break;
    case State::Sending:
        onAnswerWanted(frame);
        break;
    case State::Checking:
    case State::Handling:
        drop(QStringLiteral("a frame while the request was handled"));
        break;
    case State::Done:
        break;
    }
}

void Connection::onHello(const wire::Frame& frame) {
    std::optional<wire::Hello> hello;
    if (frame.kind == wire::FrameKind::Hello)
        hello = wire::ParseHello(frame.payload);
    // A frame of another kind, a hello that does not parse and a malformed login all end in the
    // same refusal.
    std::optional<Login> login = hello ? LoginFrom(*hello) : std::nullopt;
    if (!login) {
        Log(QStringLiteral("%1 refused: not a valid login").arg(m_peer));
        closeWith(wire::TextFrame(wire::FrameKind::Refused,
                                  QStringLiteral("Date de conectare incorecte.")));
        return;
    }
    m_login = *login;
    m_login.peer = m_peer;
    Log(QStringLiteral("%1 logs in as %2").arg(m_peer, m_login.email));
    // Welcome only says that the login is well formed. The password has not been checked yet; the
    // login is kept for the handler, which gets it with the offer and again with the request.
    m_state = State::Offer;
    m_socket->write(wire::EncodeFrame(wire::FrameKind::Welcome));
}

void Connection::onOffer(const wire::Frame& frame) {
    if (frame.kind != wire::FrameKind::Offer) {
        drop(QStringLiteral("expected an offer"));
        return;
    }
    const std::optional<wire::Offer> offer = wire::ParseOffer(frame.payload);
    // An empty request is declined too: onPiece takes no empty piece, so a stream of 0 bytes could
    // never be completed.
    if (!offer || offer->size == 0 ||
        offer->size > static_cast<std::uint64_t>(m_limits.maxRequestBytes)) {
        Log(QStringLiteral("%1 offered %2 bytes: declined")
                .arg(m_peer)
                .arg(offer ? offer->size : 0));
        closeWith(
            wire::TextFrame(wire::FrameKind::Decline, QStringLiteral("Cererea este prea mare.")));
        return;
    }
    const std::uint64_t size = offer->size;
    // Set before the handler is asked, because the callback acts only in Checking.
    m_state = State::Checking;
    m_idle.stop();
    m_handler.mayOffer(m_login, size, this, [this, size](bool allowed) {
        if (m_state != State::Checking)
            return;
        if (allowed) {
            acceptOffer(size);
            return;
        }
        Log(QStringLiteral("%1 offered %2 bytes without a valid login: declined")
                .arg(m_peer)
                .arg(size));
        closeWith(wire::TextFrame(wire::FrameKind::Decline,
                                  QStringLiteral("Date de conectare incorecte.")));
    });
}

void Connection::acceptOffer(std::uint64_t size) {
    m_request.setFileName(m_work->filePath(QStringLiteral("cerere.cmd")));
    if (!m_request.open(QIODevice::WriteOnly)) {
        drop(QStringLiteral("the request file cannot be written"));
        return;
    }
    // The stream, the wanted flag and the state are all set before Accept goes out, ready for the
    // first piece it invites.
    startStream(size);
    m_pieceWanted = true;
    m_state = State::Receiving;
    m_idle.start();
    m_socket->write(wire::EncodeFrame(wire::FrameKind::Accept));
}

// The stream must have moved minRate bytes a second since its grace ended: with `m_done` bytes
// moved, that holds until grace + m_done / minRate after its start.
void Connection::startStream(std::uint64_t size) {
    m_expected = size;
    m_done = 0;
    m_streamClock.start();
    progressed();
}

void Connection::progressed() {
    // With the default limits, 102400 bytes moved allow 20000 + 102400 * 1000 / 1024 = 120000 ms,
    // counted from the start of the stream and not from the last piece. A fast beginning therefore
    // earns time for a slower stretch later.
    const std::uint64_t allowedMs = static_cast<std::uint64_t>(m_limits.graceMs) +
                                    m_done * 1000 / static_cast<std::uint64_t>(m_limits.minRate);
    const auto elapsed = static_cast<std::uint64_t>(m_streamClock.elapsed());
    const std::uint64_t left = allowedMs > elapsed ? allowedMs - elapsed : 0;
    // A deadline already past gives 0, which fires on the next turn of the event loop. The cap of
    // a day keeps the value within the int the timer takes.
    m_slow.start(static_cast<int>(std::min<std::uint64_t>(left, 24u * 3600 * 1000)));
}

void Connection::onPiece(const wire::Frame& frame) {
    // One piece is taken for each Accept or More, and none may pass the offered size: with 60 of
    // 100 bytes in, a piece of 40 completes the request and one of 41 drops the connection.
    if (frame.kind != wire::FrameKind::Piece || !m_pieceWanted || frame.payload.isEmpty() ||
        m_done + static_cast<std::uint64_t>(frame.payload.size()) > m_expected) {
        drop(QStringLiteral("a piece out of turn or too long"));
        return;
    }
    if (m_request.write(frame.payload) != frame.payload.size()) {
        drop(QStringLiteral("the request file cannot be written"));
        return;
    }
    m_pieceWanted = false;
    m_done += static_cast<std::uint64_t>(frame.payload.size());
    progressed();
    if (m_done < m_expected) {
        m_pieceWanted = true;
        m_socket->write(wire::EncodeFrame(wire::FrameKind::More));
        return;
    }
    // Closing writes out what QFile still buffers; the handler opens the file by its name and
    // would otherwise find it cut short.
    m_request.close();
    m_socket->write(wire::EncodeFrame(wire::FrameKind::Received));
    handleRequest();
}

void Connection::handleRequest() {
    m_state = State::Handling;
    // Neither the handler's time nor the delay of the answer counts against the client, so both
    // timers rest until offerAnswer.
    m_idle.stop();
    m_slow.stop();
    m_handler.handle(m_login, m_request.fileName().toStdString(), m_work->path().toStdString(),
                     this, [this](Answer answer) { onAnswered(std::move(answer)); });
}

void Connection::onAnswered(Answer answer) {
    // The client may have gone while the handler worked; the answer is then discarded.
    if (m_state != State::Handling)
        return;
    QFile::remove(m_request.fileName());
    const QString answerFile = m_work->filePath(QStringLiteral("raspuns.cmd"));
    if (!remote::WriteRequestFile(answerFile.toStdString(), answer.lines, answer.attachments)) {
        drop(QStringLiteral("the answer file cannot be written"));
        return;
    }
    m_answer.setFileName(answerFile);
    if (!m_answer.open(QIODevice::ReadOnly)) {
        drop(QStringLiteral("the answer file cannot be read"));
        return;
    }
    if (answer.delayMs > 0)
        Log(QStringLiteral("%1: answer held back %2 ms").arg(m_peer).arg(answer.delayMs));
    // Even a delay of 0 goes through the timer, so offerAnswer has this one way in. The state
    // stays Handling meanwhile, and a frame sent during the delay drops the connection.
    m_delay.start(answer.delayMs);
}

void Connection::offerAnswer() {
    if (m_state != State::Handling)
        return;
    m_state = State::Sending;
    // Must come before the offer is written, which takes its size from m_expected. From here
    // m_done counts answer bytes handed to the socket, not bytes the client has confirmed.
    startStream(static_cast<std::uint64_t>(m_answer.size()));
    m_idle.start();
    m_socket->write(wire::OfferFrame({m_expected, QStringLiteral("\"raspuns\"")}));
}

void Connection::onAnswerWanted(const wire::Frame& frame) {
    // Accept is good for the first piece only and More for the later ones. Once everything is
    // sent, only Received is in turn.
    const bool wantsPiece =
        (frame.kind == wire::FrameKind::Accept && m_done == 0) ||
        (frame.kind == wire::FrameKind::More && m_done > 0 && m_done < m_expected);
    if (frame.kind == wire::FrameKind::Received && m_done == m_expected) {
        Log(QStringLiteral("%1: answer delivered").arg(m_peer));
        // Done makes the coming disconnect an expected one, and the restarted idle timer aborts
        // the socket if the close never completes.
        m_state = State::Done;
        m_slow.stop();
        m_idle.start();
        m_socket->disconnectFromHost();
        return;
    }
    if (!wantsPiece) {
        drop(QStringLiteral("the answer stream was not followed"));
        return;
    }
    // Our client asks for a piece once it has the one before; a peer that asks without taking
    // them would have the answer pile up here, in memory.
    if (m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() > wire::kMaxPiece) {
        drop(QStringLiteral("cere bucati fara sa le citeasca"));
        return;
    }
    const QByteArray piece = m_answer.read(wire::kMaxPiece);
    // m_done is still below m_expected here, so an empty read means the file failed or became
    // shorter, not that the answer is finished.
    if (piece.isEmpty()) {
        drop(QStringLiteral("the answer file cannot be read"));
        return;
    }
    m_done += static_cast<std::uint64_t>(piece.size());
    progressed();
    m_socket->write(wire::EncodeFrame(wire::FrameKind::Piece, piece));
}

void Connection::closeWith(const QByteArray& frame) {
    // Later frames are ignored from here on. disconnectFromHost waits until the refusal is
    // written, and the idle timer bounds that wait for a client that does not read.
    m_state = State::Done;
    m_slow.stop();
    m_idle.start();
    m_socket->write(frame);
    m_socket->disconnectFromHost();
}

void Connection::drop(const QString& why) {
    if (m_state == State::Done)
        return;
    Log(QStringLiteral("%1 dropped: %2").arg(m_peer, why));
    // Set before abort(), which can emit disconnected at once; its handler would otherwise log a
    // second ending. Unsent bytes are discarded.
    m_state = State::Done;
    m_delay.stop();
    m_idle.stop();
    m_slow.stop();
    m_socket->abort();
}

} // namespace brendok::server
