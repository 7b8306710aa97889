/*
 * Prepares a signed offer on disk, runs the update service over it as a child process and talks to
 * it over TLS. The constructor does its work in a fixed order: offer text, file, signatures,
 * certificate, then the process, whose first output line gives the port that base() and get() use.
 * The service's standard error goes to a file in the same temporary folder, which log() reads
 * back.
 */
#include "support/update_service_process.h"

#include "support/child_process.h"
#include "support/http_test_server.h"
#include "support/port_line.h"
#include "updater/update_manifest.h"
#include "updater/update_signature.h"
#include "updater/update_version.h"

#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <algorithm>
#include <stdexcept>

namespace brendok::test {
namespace fs = std::filesystem;
namespace {

// Time limits in milliseconds: the first for the service to report its port, the second for the
// TLS handshake and again for the answer.
constexpr int kStartMs = 20000;
constexpr int kAnswerMs = 20000;

QString Path(const fs::path& path) {
    return QString::fromStdString(path.string());
}

std::string OfferText(const UpdateOffer& offer) {
    std::string text =
        "; written by the test\nPRODUS=" + offer.product + "\nFISIER=" + offer.fileName + "\n";
    for (const OfferedVersion& version : offer.versions) {
        text += "VER=" + version.version + "\n";
        for (const std::string& note : version.notes)
            text += note + "\n";
    }
    return text;
}

} // namespace

fs::path MakePublisherKey(const fs::path& folder, const std::string& name) {
    const fs::path key = folder / name;
    const ProcessResult made =
        ChildProcess({"/usr/bin/openssl", "genpkey", "-algorithm", "ed25519", "-out", key.string()})
            .wait();
    if (made.status != 0)
        throw std::runtime_error("openssl could not make an Ed25519 key: " + made.out);
    return key;
}

UpdateServiceProcess::UpdateServiceProcess(const UpdateOffer& offer,
                                           const fs::path& privateKeyPem) {
    EnsureQtApplication();
    const fs::path folder = publisherFolder();
    fs::create_directories(folder);
    fs::create_directories(m_root.path() / "tls");
    WriteFile(folder / "oferta.txt", OfferText(offer));
    // The file has to be on disk before the signing calls below, which take its path.
    const fs::path file = folder / offer.fileName;
    WriteFile(file, offer.fileBytes);
    WriteFile(folder / (offer.fileName + ".sig"), SignUpdateFile(privateKeyPem, file) + "\n");
    // An offer without versions gets no manifest, as there is no front() to name in it.
    if (!offer.versions.empty())
        WriteFile(folder / (offer.fileName + ".manifest"),
                  ManifestLines(SignManifest(privateKeyPem, file, offer.product,
                                             ParseVersion(offer.versions.front().version))));
    // The one certificate file is both what the service presents and the only authority get()
    // accepts.
    m_ca = MakeTestCertificate(m_root.path() / "tls").certFile;

    // Keeps errors apart from standard output, where ReadPortLine expects the port line.
    m_process.setStandardErrorFile(Path(m_root.path() / "service.log"));
    m_process.start(QStringLiteral(BRENDOK_PYTHON),
                    {QStringLiteral(BRENDOK_UPDATE_SERVICE), QStringLiteral("--folder"),
                     Path(folder), QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--cert"), Path(m_ca), QStringLiteral("--key"),
                     Path(m_root.path() / "tls" / "key.pem")});
    const auto port = ReadPortLine(m_process, kStartMs);
    // A throw here skips this class's destructor, but the members are still destroyed, and
    // QProcess ends a running process in its own destructor.
    if (!port)
        throw std::runtime_error("the update service did not start: " + log());
    m_port = *port;
}

UpdateServiceProcess::~UpdateServiceProcess() {
    m_process.kill();
    // Waits for the killed process to end, for at most five seconds, before m_root removes the
    // folder it works in.
    m_process.waitForFinished(5000);
}

std::string UpdateServiceProcess::base() const {
    return "https://127.0.0.1:" + std::to_string(m_port);
}

RawAnswer UpdateServiceProcess::get(const std::string& target) const {
    QSslSocket socket;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(Path(m_ca), QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.setSslConfiguration(tls);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    RawAnswer answer;
    // A failed handshake, such as an untrusted certificate, leaves status 0 and an empty body.
    if (!socket.waitForEncrypted(kAnswerMs))
        return answer;
    // The target is pasted in without any escaping or path clean-up. "Connection: close" asks the
    // service to hang up after the answer, which is how the loop below sees its end.
    socket.write(QByteArray::fromStdString(
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
        "\r\nConnection: close\r\n\r\n"));
    QByteArray received;
    const QDeadlineTimer deadline(kAnswerMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // Waits in slices of at most 200 ms, so the connection state and the deadline are checked
        // again in between.
        socket.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        received += socket.readAll();
    }
    // Picks up bytes that arrived together with the close.
    received += socket.readAll();
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    // "HTTP/1.1 404 Not Found" splits at its spaces, which puts 404 at index 1.
    const QList<QByteArray> statusLine = received.left(received.indexOf("\r\n")).split(' ');
    if (headEnd < 0 || statusLine.size() < 2)
        return answer;
    answer.status = statusLine[1].toInt();
    // Skips the four bytes of the blank line; the rest is kept undecoded.
    answer.body = received.mid(headEnd + 4).toStdString();
    return answer;
}

std::string UpdateServiceProcess::log() const {
    return ReadFile(m_root.path() / "service.log");
}

} // namespace brendok::test
