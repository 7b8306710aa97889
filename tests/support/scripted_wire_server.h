// A backup service in the test process that speaks the remote-backup wire over TLS with a test
// certificate and does what the test scripts: answer a request with given bytes, refuse the
// login, fall silent, or break off in the middle of its answer. It records what it was sent.
#pragma once

#include "support/http_test_server.h"

#include <QByteArray>
#include <QSslServer>
#include <QString>
#include <memory>

namespace brendok::test {

enum class ServiceScript {
    Answer,             // welcome, take the request, send the answer, close
    RefuseLogin,        // refuse the hello
    SilentAfterHello,   // never welcome
    SilentAfterRequest, // take the request, never answer
    CloseMidAnswer,     // announce the answer, send its first half, close
    OverlongAnswer,     // send more bytes than the answer announced
};

class ScriptedWireServer {
public:
    explicit ScriptedWireServer(const QSslConfiguration& tls);
    ~ScriptedWireServer();

    void script(ServiceScript script) { m_script = script; }
    void answerWith(QByteArray answer) { m_answer = std::move(answer); }
    quint16 port() const;

    QString userName; // of the last hello
    QString room;
    QByteArray request; // the last request, as received
    int pieces = 0;     // pieces of the last request
    int largestPiece = 0;
    int connections = 0;

private:
    void serve(QSslSocket* socket);

    std::unique_ptr<QSslServer> m_server;
    ServiceScript m_script = ServiceScript::Answer;
    QByteArray m_answer;
};

} // namespace brendok::test
