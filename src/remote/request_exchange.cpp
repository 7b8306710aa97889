/*
 * Takes one request from address lookup to stored answer as a state machine driven by the link's
 * signals. send calls connectToServer and, once logged in, exchange; both block in waitWhile while
 * the handlers bound in the constructor move m_phase through Connecting, Connected, Sending,
 * Waiting, Receiving, Answered and Done. A stream signal that comes out of turn goes to breakOff,
 * which turns the phase to Failed and ends the wait. m_stopped stands apart from the phases: once
 * set, it ends the current wait and makes later requests fail until clearStop.
 */
#include "remote/request_exchange.h"

#include "platform/work_files.h"
#include "text/clean_text.h"
#include "text/utf8_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace brendok::remote {
namespace fs = std::filesystem;
namespace {

QString PathText(const fs::path& path) {
    return QString::fromStdString(path.string());
}

void RemoveFile(const fs::path& path) {
    std::error_code ignored;
    if (!path.empty())
        fs::remove(path, ignored);
}

} // namespace

std::optional<ServiceAddress> ParseServerAddress(const std::string& text) {
    const QString trimmed = QString::fromStdString(text).trimmed();
    if (trimmed.size() <= 6 || trimmed.size() > 20)
        return std::nullopt;
    const QString line = trimmed.section(QRegularExpression("[\r\n]"), 0, 0).trimmed();
    ServiceAddress address{line, wire::kServicePort};
    if (line.count(':') == 1) {
        bool number = false;
        // Read as a wider uint first, so that 65537 is refused rather than cut down to 1 by the
        // cast to quint16.
        const uint port = line.section(':', 1).toUInt(&number);
        if (!number || port == 0 || port > 65535)
            return std::nullopt;
        address = {line.section(':', 0, 0), static_cast<quint16>(port)};
    }
    if (address.host.isEmpty())
        return std::nullopt;
    return address;
}

std::optional<ServiceAddress> FindServerAddress(const std::string& addressesUrl,
                                                const fs::path& tempFolder,
                                                const DownloadOptions& options) {
    const fs::path file = TempFileName(tempFolder, "Down", ".txt");
    if (file.empty())
        return std::nullopt;
    const int result = DownloadUrl(addressesUrl + kAddressPath, file, options);
    std::string text;
    if (result == kDownloadDone) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    RemoveFile(file);
    if (result != kDownloadDone)
        return std::nullopt;
    return ParseServerAddress(text);
}

QString RemoteUserName(const RemoteAccount& account) {
    return QString::fromStdString("088" + account.email);
}

// The inner padding puts the place at a fixed column: an 8-character password gets 32 characters
// of padding, so the place starts at character 41.
QString RemoteRoom(const RemoteAccount& account) {
    const std::string room =
        PadToCharacters(PadToCharacters(account.password, 40) + CleanText(account.place), 140);
    return QString::fromStdString(room);
}

RequestExchange::RequestExchange(ExchangeSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_link(this), m_waitTimer(this) {
    m_waitTimer.setSingleShot(true);
    // In Connecting only the stop mark is set, and connectToServer picks the error text; in a
    // later phase breakOff also closes the link. The mark stays on, so the next send fails before
    // it looks up the address.
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        if (m_phase != Phase::Connecting)
            breakOff(kServerSilent);
        m_stopped = true;
        endWait();
    });
    connect(&m_link, &MessageLink::loggedIn, this, [this] {
        if (m_phase == Phase::Connecting) {
            m_phase = Phase::Connected;
            endWait();
        }
    });
    connect(&m_link, &MessageLink::loginRefused, this, [this] { breakOff(kServerSilent); });
    connect(&m_link, &MessageLink::failed, this, [this] { breakOff(kTransferFailed); });
    // The closing of the connection is what completes a request: Answered turns to Done only here
    // or in breakOff, and a close in an earlier phase is a failure.
    connect(&m_link, &MessageLink::disconnected, this, [this] {
        if (m_phase == Phase::Answered) {
            m_phase = Phase::Done;
            endWait();
        } else {
            breakOff(kTransferFailed);
        }
    });
    connect(&m_link, &MessageLink::moreWanted, this, &RequestExchange::sendNextPiece);
    connect(&m_link, &MessageLink::streamDeclined, this, [this] { breakOff(kTransferFailed); });
    connect(&m_link, &MessageLink::streamReceived, this, &RequestExchange::onRequestReceived);
    connect(&m_link, &MessageLink::streamOffered, this,
            [this](quint64 size, const QString&) { onOffered(size); });
    connect(&m_link, &MessageLink::packetArrived, this, &RequestExchange::onPacket);
}

// The highest limit wins whatever the order: "/GET_FILE" followed by "/GET_STOC" still allows 1 <<
// 30 bytes.
std::uint64_t LargestAnswerFor(const std::vector<std::string>& commands) {
    std::uint64_t largest = kCommandAnswerBytes;
    for (const std::string& command : commands) {
        if (command.starts_with("/GET_FILE"))
            largest = std::max(largest, kArchiveAnswerBytes);
        else if (command.starts_with("/GET_STOC"))
            largest = std::max(largest, kListAnswerBytes);
    }
    return largest;
}

std::optional<fs::path> RequestExchange::send(const fs::path& requestFile,
                                              std::uint64_t largestAnswer) {
    m_error.clear();
    m_largestAnswer = largestAnswer;
    m_progress.stage("Verific conexiunea...", 0);
    m_progress.position(0);
    if (connectToServer())
        exchange(requestFile);
    const bool done = m_phase == Phase::Done;
    m_phase = Phase::Idle; // what the link reports from here on is no longer this request's
    m_link.disconnectFromServer();
    m_waitTimer.stop();
    m_request.close();
    m_answer.close();
    RemoveFile(requestFile);
    if (done)
        return m_answerPath;
    RemoveFile(m_answerPath);
    return std::nullopt;
}

bool RequestExchange::connectToServer() {
    if (m_stopped) {
        m_error = kWaitTooLong;
        return false;
    }
    const auto address =
        FindServerAddress(m_settings.addressesUrl, m_settings.tempFolder, m_settings.download);
    if (!address) {
        m_error = kNoInternet;
        return false;
    }
    m_progress.stage("Conectare Server...", 0);
    m_phase = Phase::Connecting;
    m_link.connectToServer({address->host, address->port, RemoteUserName(m_account),
                            RemoteRoom(m_account), m_settings.download.extraCaFile,
                            m_settings.maxPing});
    m_waitTimer.start(m_settings.wait);
    waitWhile(Phase::Connecting);
    m_waitTimer.stop();
    if (m_phase == Phase::Connected)
        return true;
    m_link.disconnectFromServer();
    // Replaces any text breakOff left on the way: a refused login or a failed connection also
    // reads as kServerSilent, unless the stop mark is set.
    m_error = m_stopped ? kWaitTooLong : kServerSilent;
    return false;
}

void RequestExchange::exchange(const fs::path& requestFile) {
    m_answerPath = TempFileName(m_settings.tempFolder, "Primit", ".cmd");
    m_request.setFileName(PathText(requestFile));
    if (m_answerPath.empty() || !m_request.open(QIODevice::ReadOnly)) {
        m_error = kTransferFailed;
        return;
    }
    m_progress.stage("Transmit comanda...", m_request.size());
    m_phase = Phase::Sending;
    m_link.offerStream(static_cast<quint64>(m_request.size()), "\"trimit\"");
    // The steps from Sending to Answered happen inside the running loop and do not quit it;
    // endWait is called when the phase reaches Done or Failed, or the stop mark is set.
    while (m_phase != Phase::Done && m_phase != Phase::Failed && !m_stopped)
        waitWhile(m_phase);
    if (m_phase != Phase::Done && m_stopped)
        m_error = kForcedStop;
}

void RequestExchange::sendNextPiece() {
    if (m_phase != Phase::Sending || m_request.atEnd())
        return breakOff(kTransferFailed); // asked for bytes it was never offered
    const QByteArray piece = m_request.read(wire::kMaxPiece);
    if (piece.isEmpty())
        return breakOff(kTransferFailed);
    m_link.sendPiece(piece);
    m_progress.position(m_request.pos());
}

void RequestExchange::onRequestReceived() {
    if (m_phase != Phase::Sending || !m_request.atEnd())
        return breakOff(kTransferFailed);
    m_request.close();
    m_request.remove();
    m_progress.stage("Astept raspuns...", 0);
    m_progress.position(0);
    m_phase = Phase::Waiting;
    // Limits only the time until the answer is offered; onOffered stops the timer, and from then
    // on silence is left to the link's maxPing.
    m_waitTimer.start(m_settings.wait);
}

void RequestExchange::onOffered(quint64 size) {
    if (m_phase != Phase::Waiting)
        return breakOff(kTransferFailed);
    // A service that offers more than the request can bring is not written to disk at all.
    if (size > m_largestAnswer)
        return breakOff(kAnswerTooLarge);
    m_waitTimer.stop();
    m_answer.setFileName(PathText(m_answerPath));
    if (!m_answer.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return breakOff(kTransferFailed);
    m_answerSize = size;
    m_answerHave = 0;
    m_phase = Phase::Receiving;
    m_progress.stage("Primesc raspunsul...", static_cast<qint64>(size));
    m_link.acceptStream();
    // An empty answer has no bytes to wait for, so the end is reached by hand: onPacket writes 0
    // bytes, finds 0 < 0 false and goes on to confirm.
    if (size == 0)
        onPacket({});
}

void RequestExchange::onPacket(const QByteArray& bytes) {
    // Bytes beyond the offered size break the exchange before they are written: with 60 of 100
    // bytes here, a packet of 41 is refused and one of 40 completes the file.
    if (m_phase != Phase::Receiving ||
        m_answerHave + static_cast<quint64>(bytes.size()) > m_answerSize)
        return breakOff(kTransferFailed);
    if (m_answer.write(bytes) != bytes.size())
        return breakOff(kTransferFailed);
    m_answerHave += static_cast<quint64>(bytes.size());
    m_progress.position(static_cast<qint64>(m_answerHave));
    if (m_answerHave < m_answerSize)
        return m_link.askMore();
    // Buffered writes may fail only now, so the answer is confirmed after the flush succeeds.
    if (!m_answer.flush())
        return breakOff(kTransferFailed);
    m_answer.close();
    // Set before the confirmation, because the close that follows must find Answered to count as
    // success.
    m_phase = Phase::Answered;
    m_link.confirmReceived();
}

void RequestExchange::breakOff(const QString& error) {
    if (m_phase == Phase::Answered) { // the answer is whole; only the closing went wrong
        m_phase = Phase::Done;
        return endWait();
    }
    if (m_phase == Phase::Done || m_phase == Phase::Failed || m_phase == Phase::Idle)
        return;
    // Set before the disconnect, whose own signal may lead back here; it then finds Failed and
    // leaves the first error in place.
    m_phase = Phase::Failed;
    m_error = error;
    m_request.close();
    m_answer.close();
    m_link.disconnectFromServer();
    endWait();
}

void RequestExchange::stop() {
    m_stopped = true;
    endWait();
}

// Handlers run inside this nested loop, which turns again when a quit came without a change of
// phase or a stop. m_loop holds a single wait, so another send must not start before this one
// returns.
void RequestExchange::waitWhile(Phase phase) {
    QEventLoop loop;
    m_loop = &loop;
    while (m_phase == phase && !m_stopped)
        loop.exec();
    m_loop = nullptr;
}

void RequestExchange::endWait() {
    if (m_loop)
        m_loop->quit();
}

} // namespace brendok::remote
