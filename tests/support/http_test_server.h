// A small HTTP server on 127.0.0.1 inside the test process, served by the same event loop the
// client under test turns while it waits. It records each request's line and headers and
// answers every request with the status and body set last; it can also stay mute, or speak
// TLS with a certificate the test made.
#pragma once

#include <QSslConfiguration>
#include <QTcpServer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brendok::test {

// Qt's event loops need an application object; window tests have one, core tests get one here.
void EnsureQtApplication();

struct ReceivedRequest {
    std::string line;                                // "GET /sugestii.php?nume=... HTTP/1.1"
    std::vector<std::string> headers;                // "User-Agent: Sugestii" and the rest, as sent
    bool hasHeader(const std::string& header) const; // whole header line, exact
};

class HttpTestServer {
public:
    // Plain HTTP; with `tls`, HTTPS with its certificate and key.
    explicit HttpTestServer(const QSslConfiguration* tls = nullptr);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void answer(int status, std::string body);
    // Requests whose path starts with `pathPrefix` get this answer instead (the longest prefix
    // set wins).
    void answerFor(const std::string& pathPrefix, int status, std::string body);
    // Takes requests in and never answers.
    void stayMute() { m_mute = true; }
    // Sends only the first `bytes` of each answer's body (its length announced whole), then
    // closes: a transfer that breaks off.
    void breakOffAfter(std::size_t bytes) { m_breakOff = bytes; }

    // "http://127.0.0.1:<port>" (or https).
    std::string base() const;
    const std::vector<ReceivedRequest>& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    bool m_mute = false;
    std::size_t m_breakOff = std::string::npos;
    int m_status = 200;
    std::string m_body;
    struct PathAnswer {
        std::string prefix;
        int status;
        std::string body;
    };
    std::vector<PathAnswer> m_pathAnswers;
    std::vector<ReceivedRequest> m_requests;
};

// A base URL on 127.0.0.1 whose port refuses connections.
std::string RefusingBase();

// A certificate for 127.0.0.1 and its key, made by openssl in `folder` (cert.pem, key.pem); the
// certificate is its own CA, to be trusted through the CA setting.
struct TestCertificate {
    std::filesystem::path certFile;
    QSslConfiguration server; // what the server presents
};
TestCertificate MakeTestCertificate(const std::filesystem::path& folder);

} // namespace brendok::test
