/*
 * Runs the backup service as a child process on a local port and talks to it over TLS as a client
 * would. BackupServiceProcess keeps the certificate, clock file, log and data under one folder, so
 * they outlive a restart. WireTestClient sends bytes and hands back whole frames; RunRemoteRequest
 * uses it for one conversation, in a fixed order: hello, request stream, answer stream, close.
 * AskService wraps that in a request file and an unpacked answer. Failures along the way are
 * reported in the returned outcome, which shows how far the conversation got.
 */
#include "support/backup_service_process.h"

#include "remote/request_exchange.h"
#include "remote/request_file.h"
#include "support/http_test_server.h"
#include "support/port_line.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <algorithm>
#include <atomic>
#include <regex>
#include <stdexcept>
#include <utility>

namespace brendok::test {
namespace fs = std::filesystem;
namespace {

constexpr int kStartMs = 20000;
// Longer than the other waits, because the service works on the request before it offers an
// answer. It covers only that first frame.
constexpr int kAnswerMs = 30000;

QString Path(const fs::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

// Port 0 lets the system pick a free port, so several services can run at once; launch() reads
// back the real one.
BackupServiceProcess::BackupServiceProcess(const std::vector<QString>& extra, bool useOutbox) {
    EnsureQtApplication();
    fs::create_directories(m_root.path() / "tls");
    // The private key is written to the same folder as key.pem, which the arguments below rely on.
    m_ca = MakeTestCertificate(m_root.path() / "tls").certFile;
    QStringList arguments = {QStringLiteral("--port"),
                             QStringLiteral("0"),
                             QStringLiteral("--listen"),
                             QStringLiteral("127.0.0.1"),
                             QStringLiteral("--data"),
                             Path(dataFolder()),
                             QStringLiteral("--cert"),
                             Path(m_ca),
                             QStringLiteral("--key"),
                             Path(m_root.path() / "tls" / "key.pem"),
                             QStringLiteral("--hash-cost"),
                             QStringLiteral("4"),
                             QStringLiteral("--first-delay-ms"),
                             QStringLiteral("50"),
                             QStringLiteral("--max-delay-ms"),
                             QStringLiteral("400")};
    if (useOutbox)
        arguments << QStringLiteral("--outbox") << Path(outbox());
    for (const QString& argument : extra)
        arguments << argument;
    // Kept so that restart() can start the service again on the same data folder.
    m_arguments = arguments;
    launch();
}

// The process is killed, not asked to stop, so the service comes back as after a crash. The port
// is chosen anew, so callers must read it again.
void BackupServiceProcess::restart() {
    m_process.kill();
    m_process.waitForFinished(5000);
    launch();
}

// The file holds the total shift, not the last step: advancing by 60 and then by 30 writes 90.
void BackupServiceProcess::advanceClock(int seconds) {
    m_clockShift += seconds;
    WriteFile(m_root.path() / "clock", std::to_string(m_clockShift));
}

void BackupServiceProcess::launch() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRENDOK_BACKUP_SERVER_CLOCK"),
                       Path(m_root.path() / "clock"));
    m_process.setProcessEnvironment(environment);
    // Appending keeps the output of the run before a restart.
    m_process.setStandardErrorFile(Path(m_root.path() / "service.log"), QIODevice::Append);
    m_process.start(QStringLiteral(BRENDOK_BACKUP_SERVER), m_arguments);
    // Waits until the service prints its port, which also means it has started. If that does not
    // happen in time, the exception carries the log.
    const auto port = ReadPortLine(m_process, kStartMs);
    if (!port)
        throw std::runtime_error("the backup service did not start: " + log());
    m_port = *port;
}

// Waits for the process to end before the members, its folder among them, are destroyed.
BackupServiceProcess::~BackupServiceProcess() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

std::vector<std::string> BackupServiceProcess::mails() const {
    std::vector<fs::path> files;
    std::error_code ignored;
    // With the error code, a missing outbox folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(outbox(), ignored)) {
        if (entry.path().extension() == ".eml")
            files.push_back(entry.path());
    }
    // Names are "<yyyyMMdd-HHmmss-zzz>-<n>.eml", n counting the messages of one run.
    const auto key = [](const fs::path& file) {
        // The time part contains dashes itself, so the split is at the last one. The number is
        // compared as an integer, because as text 10 would sort before 9.
        const std::string stem = file.stem().string();
        const std::size_t dash = stem.rfind('-');
        return std::make_pair(stem.substr(0, dash), std::stoi(stem.substr(dash + 1)));
    };
    std::sort(files.begin(), files.end(),
              [&](const fs::path& a, const fs::path& b) { return key(a) < key(b); });
    std::vector<std::string> texts;
    for (const fs::path& file : files)
        texts.push_back(ReadFile(file));
    return texts;
}

std::string BackupServiceProcess::log() {
    return ReadFile(m_root.path() / "service.log");
}

QString RemoteUser(const std::string& email) {
    return remote::RemoteUserName({email, "", ""});
}

QString RemoteRoom(const std::string& password, const std::string& locality) {
    return remote::RemoteRoom({"", password, locality});
}

// Accepts only a service whose certificate checks out against caFile. A failed handshake does not
// throw; connected() tells the caller.
WireTestClient::WireTestClient(quint16 port, const fs::path& caFile, const QString& from)
    : m_socket(std::make_unique<QSslSocket>()) {
    EnsureQtApplication();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(Path(caFile), QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(tls);
    // Lets a test appear to come from another local address; it has to be set before connecting.
    if (!from.isEmpty())
        m_socket->bind(QHostAddress(from));
    m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    m_socket->waitForEncrypted(kStartMs);
}

// Defined here because unique_ptr needs the complete QSslSocket type to delete it.
WireTestClient::~WireTestClient() = default;

bool WireTestClient::connected() const {
    return m_socket->isEncrypted();
}

void WireTestClient::send(const QByteArray& bytes) {
    m_socket->write(bytes);
    m_socket->flush();
}

// Returns nothing on a broken stream, on timeout, or when the connection is closed and no bytes
// are left.
std::optional<wire::Frame> WireTestClient::next(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Tried before reading, since one read may have brought several frames.
        if (std::optional<wire::Frame> frame = m_reader.next())
            return frame;
        if (m_reader.broken() || deadline.hasExpired())
            return std::nullopt;
        if (m_socket->bytesAvailable() == 0 && m_socket->state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        // Waits at most 200 ms at a time, so the deadline and the connection state are looked at
        // again.
        if (m_socket->bytesAvailable() == 0)
            m_socket->waitForReadyRead(
                static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        m_reader.feed(m_socket->readAll());
    }
}

// Keeps feeding the reader while it waits, so frames sent just before the close can still be taken
// with next().
bool WireTestClient::waitClosed(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (m_socket->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        m_socket->waitForReadyRead(
            static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        m_reader.feed(m_socket->readAll());
    }
    return m_socket->state() == QAbstractSocket::UnconnectedState;
}

void WireTestClient::close() {
    m_socket->abort();
}

namespace {

// Sends the request stream, piece after piece as asked; true when the service received it.
bool SendStream(WireTestClient& client, const fs::path& requestFile, RemoteOutcome& outcome) {
    QFile request(Path(requestFile));
    if (!request.open(QIODevice::ReadOnly))
        return false;
    client.send(wire::OfferFrame(
        {static_cast<std::uint64_t>(request.size()), QStringLiteral("\"trimit\"")}));
    // The service sets the pace: each Accept or More is answered with the next piece of the file,
    // and the loop ends on any other frame or on none. A file of two and a half pieces goes out
    // after one Accept and two More frames.
    while (std::optional<wire::Frame> frame = client.next()) {
        if (frame->kind == wire::FrameKind::Accept || frame->kind == wire::FrameKind::More) {
            client.send(wire::EncodeFrame(wire::FrameKind::Piece, request.read(wire::kMaxPiece)));
        } else {
            outcome.declined = frame->kind == wire::FrameKind::Decline;
            outcome.sent = frame->kind == wire::FrameKind::Received;
            break;
        }
    }
    return outcome.sent;
}

bool ReceiveStream(WireTestClient& client, const fs::path& answerFile) {
    std::optional<wire::Frame> frame = client.next(kAnswerMs);
    std::optional<wire::Offer> offer;
    if (frame && frame->kind == wire::FrameKind::Offer)
        offer = wire::ParseOffer(frame->payload);
    QFile answer(Path(answerFile));
    // The file is opened before accepting, so no piece is asked for that could not be stored.
    if (!offer || !answer.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    client.send(wire::EncodeFrame(wire::FrameKind::Accept));
    std::uint64_t got = 0;
    while (got < offer->size) {
        frame = client.next();
        if (!frame || frame->kind != wire::FrameKind::Piece)
            return false;
        answer.write(frame->payload);
        got += static_cast<std::uint64_t>(frame->payload.size());
        // Asks for another piece while bytes are lacking and confirms once the offered size is
        // reached.
        client.send(wire::EncodeFrame(got < offer->size ? wire::FrameKind::More
                                                        : wire::FrameKind::Received));
    }
    // False if the pieces brought more bytes than the offer announced.
    return got == offer->size;
}

} // namespace

RemoteOutcome RunRemoteRequest(quint16 port, const fs::path& caFile, const QString& user,
                               const QString& room, const fs::path& requestFile,
                               const fs::path& answerFile, const QString& from) {
    RemoteOutcome outcome;
    WireTestClient client(port, caFile, from);
    if (!client.connected())
        return outcome;
    client.send(wire::HelloFrame({user, room}));
    std::optional<wire::Frame> frame = client.next();
    if (frame && frame->kind == wire::FrameKind::Refused)
        outcome.refusal = wire::ParseText(frame->payload);
    outcome.welcomed = frame && frame->kind == wire::FrameKind::Welcome;
    if (outcome.welcomed && SendStream(client, requestFile, outcome))
        outcome.answered = ReceiveStream(client, answerFile);
    // The client does not close first, so this shows whether the service ended the connection,
    // after a refusal too.
    outcome.closed = client.waitClosed();
    return outcome;
}

ServiceReply AskService(const BackupServiceProcess& service, const fs::path& work,
                        const std::string& email, const std::string& password,
                        const std::vector<std::string>& commands,
                        const std::vector<fs::path>& attachments, const QString& from) {
    // Numbers the files of each call, so that calls sharing a work folder do not overwrite each
    // other, even from several threads.
    static std::atomic<int> count = 0;
    const std::string n = std::to_string(++count);
    const fs::path request = work / ("Comanda" + n + "cmd");
    const fs::path answer = work / ("Primit" + n + ".cmd");
    ServiceReply reply;
    if (!remote::WriteRequestFile(request, commands, attachments))
        return reply;
    reply.outcome = RunRemoteRequest(service.port(), service.caFile(), RemoteUser(email),
                                     RemoteRoom(password), request, answer, from);
    reply.folder = work / ("got" + n);
    fs::create_directories(reply.folder);
    // The answer file is read only when it arrived whole.
    const std::optional<remote::FileHead> head =
        reply.outcome.answered ? remote::ReadFileHead(answer) : std::nullopt;
    if (!head)
        return reply;
    std::vector<remote::Attachment> files;
    for (const std::string& line : head->lines) {
        const remote::CommandLine split = remote::SplitCommandLine(line);
        // Attachment lines become files and names; all others are the reply's own lines.
        if (split.command != remote::kAttachTag) {
            reply.lines.push_back(line);
        } else if (auto attachment = remote::ParseAttachValue(split.value)) {
            files.push_back(*attachment);
            reply.attachmentNames.push_back(attachment->name);
        }
    }
    // If unpacking fails the names are dropped, so a listed name means its file was extracted.
    if (!remote::ExtractAttachments(answer, *head, files, reply.folder))
        reply.attachmentNames.clear();
    return reply;
}

// Takes the capitals and digits after the marker, so "este: 7KQ2." gives 7KQ2; without a match the
// result is empty.
std::string MailedCode(const std::string& mail) {
    static const std::regex kCode("este: ([0-9A-Z]+)");
    std::smatch match;
    return std::regex_search(mail, match, kCode) ? match[1].str() : std::string();
}

} // namespace brendok::test
