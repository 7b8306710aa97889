// One client's exchange over one TLS connection, on the event loop beside the others: the
// hello, the request stream written to a file piece by piece, the handling, and the answer
// stream read from a file piece by piece. Anything out of turn closes the connection, and the
// connection's work folder (request, answer, attachments) goes with it.
#pragma once

#include "remote/server/request_handler.h"
#include "remote/wire_frame.h"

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
};

class Connection : public QObject {
    Q_OBJECT
public:
    // Takes the socket (already encrypted) as its child; deletes itself when the socket closes.
    Connection(QSslSocket* socket, RequestHandler& handler, ConnectionLimits limits,
               const QString& workRoot, QObject* parent = nullptr);
    ~Connection() override;

private:
    enum class State { Hello, Offer, Receiving, Handling, Sending, Done };

    void onReadyRead();
    void onFrame(const wire::Frame& frame);
    void onHello(const wire::Frame& frame);
    void onOffer(const wire::Frame& frame);
    void onPiece(const wire::Frame& frame);
    void onAnswerWanted(const wire::Frame& frame);
    void handleRequest();
    void offerAnswer();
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
};

} // namespace brendok::server
