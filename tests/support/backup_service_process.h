// The backup service (brendok-backup-server) run as its own process for a test, on a free port
// of 127.0.0.1 with a certificate made for the test, fresh data and outbox folders; and a
// client that speaks the wire to it over TLS, trusting only that certificate.
#pragma once

#include "remote/wire_frame.h"
#include "support/temp_folder.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSslSocket;

namespace brendok::test {

class BackupServiceProcess {
public:
    // Starts the service with --port 0, --data, --cert and --key set, --outbox unless
    // `useOutbox` is false (give --smtp in `extra` then), and the small password-hash cost and
    // short delays a test wants; `extra` options come last and win. Throws std::runtime_error
    // when it does not report its port.
    explicit BackupServiceProcess(const std::vector<QString>& extra = {}, bool useOutbox = true);
    // Kills the service.
    ~BackupServiceProcess();
    BackupServiceProcess(const BackupServiceProcess&) = delete;
    BackupServiceProcess& operator=(const BackupServiceProcess&) = delete;

    // Kills the service, as a crash would, and starts it again on the same folders.
    void restart();

    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    // Moves the service's clock for its throttles and temporary passwords `seconds` further on
    // (through BRENDOK_BACKUP_SERVER_CLOCK).
    void advanceClock(int seconds);
    const std::filesystem::path& caFile() const { return m_ca; }
    std::filesystem::path dataFolder() const { return m_root / "data"; }
    std::filesystem::path outbox() const { return m_root / "outbox"; }
    // The messages in the outbox, oldest first, each whole (headers and body).
    std::vector<std::string> mails() const;
    // What the service wrote to standard error so far.
    std::string log();

private:
    TempFolder m_root;
    std::filesystem::path m_ca;
    void launch();

    QStringList m_arguments;
    QProcess m_process;
    int m_clockShift = 0;
    QByteArray m_log;
    quint16 m_port = 0;
};

// The user name and room a client sends: "088" + e-mail; the password padded to 40 and the
// locality after it, padded to 140.
QString RemoteUser(const std::string& email);
QString RemoteRoom(const std::string& password, const std::string& locality = "Testeni/Olt");

// One TLS connection to the service, frame by frame, each wait bounded.
class WireTestClient {
public:
    // Connects and finishes the TLS handshake, trusting only `caFile`, from the loopback address
    // `from` (127.0.0.1 unless given: the whole 127/8 is the machine's own); connected() says
    // whether it worked.
    WireTestClient(quint16 port, const std::filesystem::path& caFile,
                   const QString& from = QString());
    ~WireTestClient();
    WireTestClient(const WireTestClient&) = delete;
    WireTestClient& operator=(const WireTestClient&) = delete;

    bool connected() const;
    void send(const QByteArray& bytes);
    // The next frame, or nothing when the connection closed, the reader broke or the wait ran
    // out first.
    std::optional<wire::Frame> next(int timeoutMs = 10000);
    // Whether the service closed the connection within the wait.
    bool waitClosed(int timeoutMs = 10000);
    void close();

private:
    std::unique_ptr<QSslSocket> m_socket;
    wire::FrameReader m_reader;
};

// How one request went, as far as it went.
struct RemoteOutcome {
    bool welcomed = false;
    QString refusal;       // the Refused reason, when refused
    bool declined = false; // the request stream was declined
    bool sent = false;     // the service reported the whole request received
    bool answered = false; // the whole answer stream is in the answer file
    bool closed = false;   // the service closed the connection at the end
};

// The client's side of one exchange: hello, the request file as a stream, the answer stream
// into `answerFile`, Received, and the close.
RemoteOutcome RunRemoteRequest(quint16 port, const std::filesystem::path& caFile,
                               const QString& user, const QString& room,
                               const std::filesystem::path& requestFile,
                               const std::filesystem::path& answerFile,
                               const QString& from = QString());

struct ServiceReply {
    RemoteOutcome outcome;
    std::vector<std::string> lines;           // the answer's lines before "/END"
    std::vector<std::string> attachmentNames; // as the answer names them
    std::filesystem::path folder;             // where the attachments were copied
};

// One whole request as the client makes it: the request file is written into `work` (under a
// new name each time), sent as `email` with `password`, and the answer read, its attachments
// copied into a new folder in `work`; from the loopback address `from` when given.
ServiceReply AskService(const BackupServiceProcess& service, const std::filesystem::path& work,
                        const std::string& email, const std::string& password,
                        const std::vector<std::string>& commands,
                        const std::vector<std::filesystem::path>& attachments = {},
                        const QString& from = QString());

// The code or temporary password a message of the service carries ("... este: 123456").
std::string MailedCode(const std::string& mail);

} // namespace brendok::test
