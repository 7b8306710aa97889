// One client's exchange over one TLS connection, on the event loop beside the others: the
// hello, the request stream written to a file piece by piece, the handling, and the answer
// stream read from a file piece by piece. Anything out of turn closes the connection, and the
// connection's work folder (request, answer, attachments) goes with it. No client holds a
// connection for ever: every frame must come within the idle time, and each stream must move
// at a least rate on average once its grace is over, whatever the size of its pieces.
#pragma once

#include "remote/server/request_handler.h"
#include "remote/wire_frame.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

class QSslSocket;

namespace brendok::server {

struct ConnectionLimits {
    std::int64_t maxRequestBytes = 0;
    int idleMs = 60000;
    int minRate = 1024; // bytes a second, on average, a stream must move after its grace
    int graceMs = 20000;
};

class Connection : public QObject {
    Q_OBJECT
public:
    // Takes the socket (already encrypted) as its child; deletes itself when the socket closes.
    Connection(QSslSocket* socket, RequestHandler& handler, ConnectionLimits limits,
               const QString& workRoot, QObject* parent = nullptr);
    ~Connection() override;

private:
    // Checking: a large offer waits for its password to be checked.
    enum class State { Hello, Offer, Checking, Receiving, Handling, Sending, Done };

    void onReadyRead();
    void onFrame(const wire::Frame& frame);
    void onHello(const wire::Frame& frame);
    void onOffer(const wire::Frame& frame);
    void acceptOffer(std::uint64_t size);
    void onPiece(const wire::Frame& frame);
    void onAnswerWanted(const wire::Frame& frame);
    void handleRequest();
    void onAnswered(Answer answer);
    void offerAnswer();
    // A stream of `size` bytes starts; every progress moves its deadline.
    void startStream(std::uint64_t size);
    void progressed();
    // Says `frame` (a refusal) and closes once it is out.
    void closeWith(const QByteArray& frame);
    void drop(const QString& why);

    QSslSocket* m_socket;
    RequestHandler& m_handler;
    ConnectionLimits m_limits;
    QString m_peer;
    wire::FrameReader m_reader;
    State m_state = State::Hello;
    Login m_login;
    std::unique_ptr<QTemporaryDir> m_work;
    QFile m_request;
    QFile m_answer;
    std::uint64_t m_expected = 0;
    std::uint64_t m_done = 0;
    bool m_pieceWanted = false;
    QTimer m_idle;
    QTimer m_delay;
    QTimer m_slow;
    QElapsedTimer m_streamClock;
};

} // namespace brendok::server
