/*
 * Runs a local HTTP or HTTPS server on Qt's event loop, plus helpers that give a refusing address
 * and a throwaway certificate. Each accepted connection goes to serve(), which collects bytes
 * until the request's head is complete, records it, picks an answer and closes the connection. The
 * answers, the mute switch and the break-off length are members read when a request arrives, so a
 * test must set them before the client sends. Nothing moves unless an event loop is turning in the
 * thread that made the server.
 */
#include "support/http_test_server.h"

#include "support/child_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
#include <stdexcept>

namespace brendok::test {
namespace {

// Splits at CR LF and drops the line ends. The last line needs none: its end is then the end of
// the text, and stepping 2 beyond that simply ends the loop.
std::vector<std::string> Lines(const std::string& head) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < head.size()) {
        std::size_t end = head.find("\r\n", at);
        if (end == std::string::npos)
            end = head.size();
        lines.push_back(head.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

} // namespace

// An application object that already exists is kept, since Qt allows only one. The arguments are
// static because QCoreApplication holds on to argc and argv for as long as it lives.
void EnsureQtApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "brendok_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

bool ReceivedRequest::hasHeader(const std::string& header) const {
    return std::find(headers.begin(), headers.end(), header) != headers.end();
}

HttpTestServer::HttpTestServer(const QSslConfiguration* tls) : m_tls(tls != nullptr) {
    EnsureQtApplication();
    if (tls != nullptr) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // No port is given, so the system picks a free one and servers in parallel tests do not
    // collide; base() reads it back.
    if (!m_server->listen(QHostAddress::LocalHost))
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

HttpTestServer::~HttpTestServer() = default;

void HttpTestServer::answer(int status, std::string body) {
    m_status = status;
    m_body = std::move(body);
}

void HttpTestServer::answerFor(const std::string& pathPrefix, int status, std::string body) {
    m_pathAnswers.push_back({pathPrefix, status, std::move(body)});
}

std::string HttpTestServer::base() const {
    return std::string(m_tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(m_server->serverPort());
}

// The request ends at its blank line (a GET has no body); the socket belongs to the server.
void HttpTestServer::serve(QTcpSocket* socket) {
    // The head may arrive in several pieces, so each connection has its own buffer, shared by the
    // copies of the lambda and freed with the last of them.
    auto received = std::make_shared<std::string>();
    auto take = [this, socket, received] {
        received->append(socket->readAll().toStdString());
        const std::size_t end = received->find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        std::vector<std::string> lines = Lines(received->substr(0, end));
        received->clear();
        ReceivedRequest request;
        request.line = lines.empty() ? std::string() : lines.front();
        if (!lines.empty())
            request.headers.assign(lines.begin() + 1, lines.end());
        // Recorded before the mute check, so a test can still see the requests that got no answer.
        m_requests.push_back(std::move(request));
        if (m_mute)
            return;
        int status = m_status;
        const std::string* body = &m_body;
        const std::string& line = m_requests.back().line;
        // In "GET /a HTTP/1.1" the space is at 3 and the path starts at 4. With no space at all,
        // npos + 1 wraps to 0, which is still a valid start for compare().
        const std::size_t pathStart = line.find(' ') + 1;
        std::size_t matched = 0;
        // For "/a/b?x=1" with the prefixes "/a" and "/a/b", the second wins with 4 characters
        // matched, whichever was added first. Between equal prefixes >= lets the later one win, so
        // a test can replace an answer by adding it again.
        for (const PathAnswer& a : m_pathAnswers) {
            if (line.compare(pathStart, a.prefix.size(), a.prefix) == 0 &&
                a.prefix.size() >= matched) {
                matched = a.prefix.size();
                status = a.status;
                body = &a.body;
            }
        }
        // Content-Length gives the whole body even when m_breakOff cuts what is sent: 100 bytes
        // cut at 10 announce 100 and deliver 10. The default npos sends everything.
        const std::string reply =
            "HTTP/1.1 " + std::to_string(status) +
            " Test\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body->size()) +
            "\r\nConnection: close\r\n\r\n" + body->substr(0, m_breakOff);
        socket->write(reply.data(), static_cast<qint64>(reply.size()));
        // Qt sends what is still waiting to be written before it closes, so the reply is not lost.
        socket->disconnectFromHost();
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, take);
    // Deleted later, not at once, because the socket is still emitting its own signal at this
    // point.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A TLS socket comes out of its handshake with the request possibly read already.
    if (socket->bytesAvailable() > 0)
        take();
}

std::string RefusingBase() {
    // A port just given up by a listener: nothing listens there any more.
    EnsureQtApplication();
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        throw std::runtime_error("no free port on 127.0.0.1");
    // Read while still listening; after close() the port would be reported as 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port);
}

TestCertificate MakeTestCertificate(const std::filesystem::path& folder) {
    const std::filesystem::path cert = folder / "cert.pem";
    const std::filesystem::path key = folder / "key.pem";
    // The key is left without a passphrase, so QSslKey can read it unaided. The address is also
    // given as a subjectAltName because clients match an IP address against that entry.
    ProcessResult made =
        ChildProcess({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                      "-keyout", key.string(), "-out", cert.string(), "-days", "2", "-subj",
                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"})
            .wait();
    if (made.status != 0)
        throw std::runtime_error("openssl could not make a certificate: " + made.out);
    QFile keyFile(key);
    if (!keyFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("no key from openssl");
    TestCertificate result;
    result.certFile = cert;
    result.server = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> chain =
        QSslCertificate::fromPath(QString::fromStdString(cert.string()), QSsl::Pem);
    if (chain.isEmpty())
        throw std::runtime_error("no certificate from openssl");
    result.server.setLocalCertificate(chain.front());
    result.server.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    // The server asks the client for no certificate; whether the client checks the server's is up
    // to the client.
    result.server.setPeerVerifyMode(QSslSocket::VerifyNone);
    return result;
}

} // namespace brendok::test
