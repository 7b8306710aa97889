// One request to the remote backup service: find the service's address, connect, send the
// request file as a stream, write the answer stream to a file as it arrives, and wait for the
// service to close. The waits turn a local event loop, so the windows keep painting and a
// closing window can stop the wait at once.
#pragma once

#include "remote/message_link.h"
#include "utilities/http_download.h"

#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brendok::remote {

// The error texts a failed request shows.
inline constexpr const char* kNoInternet = "Nu aveti internet!";
inline constexpr const char* kWaitTooLong = "Timp de asteptare prea mare!";
inline constexpr const char* kServerSilent = "Serverul nu raspunde!";
inline constexpr const char* kTransferFailed = "Eroare la transmisie.";
inline constexpr const char* kForcedStop = "Oprire fortata.";
inline constexpr const char* kAnswerTooLarge =
    "Serverul a oferit un raspuns mai mare decat cel cerut; nu l-am primit.";

// The largest answer a request may bring: a few lines for a command, the list of the stored
// copies for /GET_STOC, one archive for /GET_FILE.
inline constexpr std::uint64_t kCommandAnswerBytes = 64 * 1024;
inline constexpr std::uint64_t kListAnswerBytes = 1024 * 1024;
inline constexpr std::uint64_t kArchiveAnswerBytes = std::uint64_t{1} << 30;

// The largest answer the request of these commands may bring.
std::uint64_t LargestAnswerFor(const std::vector<std::string>& commands);

inline constexpr const char* kAddressPath = "/demo/BackUpS/adr.txt";

struct ServiceAddress {
    QString host;
    quint16 port = wire::kServicePort;
};

// The service's address, published as a short text file at `addressesUrl` + kAddressPath:
// trimmed, more than 6 and at most 20 characters, its first line is the host, optionally
// followed by ":port". Nothing when the file cannot be fetched or does not fit.
std::optional<ServiceAddress> FindServerAddress(const std::string& addressesUrl,
                                                const std::filesystem::path& tempFolder,
                                                const DownloadOptions& options);

// The address text's meaning, apart from fetching it.
std::optional<ServiceAddress> ParseServerAddress(const std::string& text);

struct RemoteAccount {
    std::string email;    // cleaned
    std::string password; // cleaned, at most 40 characters
    std::string place;    // the unit's locality + "/" + county
};

// The login the service sees: "088" + the e-mail, and the room, the password padded to 40
// then the cleaned place, the whole padded to 140.
QString RemoteUserName(const RemoteAccount& account);
QString RemoteRoom(const RemoteAccount& account);

struct ExchangeSettings {
    std::filesystem::path tempFolder;
    std::string addressesUrl; // the web endpoint that publishes the address file
    DownloadOptions download; // its CA also verifies the service
    // Waiting for the login, and for the answer after the request was received.
    std::chrono::milliseconds wait = std::chrono::seconds(60);
    // The longest silence of the service while it is being waited on.
    std::chrono::milliseconds maxPing = std::chrono::seconds(30);
};

// What the window shows while a request runs.
struct ExchangeProgress {
    std::function<void(const QString& text, qint64 range)> stage = [](const QString&, qint64) {};
    std::function<void(qint64 position)> position = [](qint64) {};
};

class RequestExchange : public QObject {
    Q_OBJECT
public:
    explicit RequestExchange(ExchangeSettings settings, QObject* parent = nullptr);

    void setAccount(const RemoteAccount& account) { m_account = account; }
    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // Sends `requestFile`. The answer file when one came whole; nothing otherwise, with the
    // reason in errorText(). An answer offered larger than `largestAnswer` bytes is refused
    // before any of it is written. The request file is gone afterwards either way.
    std::optional<std::filesystem::path> send(const std::filesystem::path& requestFile,
                                              std::uint64_t largestAnswer = kCommandAnswerBytes);
    const QString& errorText() const { return m_error; }

    // The stop mark: set by the window's closing or by a wait that ran out; every request then
    // fails at once until the next login clears it.
    void stop();
    void clearStop() { m_stopped = false; }
    bool stopped() const { return m_stopped; }

private:
    enum class Phase {
        Idle,
        Connecting,
        Connected,
        Sending,
        Waiting,
        Receiving,
        Answered,
        Done,
        Failed
    };

    bool connectToServer();
    void exchange(const std::filesystem::path& requestFile);
    void sendNextPiece();
    void onRequestReceived();
    void onOffered(quint64 size);
    void onPacket(const QByteArray& bytes);
    void breakOff(const QString& error);
    void waitWhile(Phase phase);
    void endWait();

    ExchangeSettings m_settings;
    RemoteAccount m_account;
    ExchangeProgress m_progress;
    MessageLink m_link;
    QTimer m_waitTimer;
    QEventLoop* m_loop = nullptr; // the wait under way, if any
    QString m_error;
    bool m_stopped = false;
    Phase m_phase = Phase::Idle;
    QFile m_request;
    QFile m_answer;
    std::filesystem::path m_answerPath;
    quint64 m_answerSize = 0;
    std::uint64_t m_largestAnswer = kCommandAnswerBytes;
    quint64 m_answerHave = 0;
};

} // namespace brendok::remote
