#include "updater/block_download.h"

#include "updater/update_reply.h"
#include "utilities/http_request.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <system_error>

namespace brendok {
namespace {

// What Qt may read ahead of the blocks taken: enough to keep the line busy, little enough that
// a body far longer than announced never piles up in memory.
constexpr qint64 kReadAheadBytes = 256 * 1024;

bool Answered(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Turns the event loop until `reply` has something to give (the HTTP answer, a block's worth of
// body, or its end) or a stop is requested; a stalled server must not hold the stop back.
void WaitFor(QNetworkReply& reply, bool wantBlock, const std::function<bool()>& stopRequested) {
    const auto ready = [&] {
        if (reply.isFinished() || (stopRequested && stopRequested()))
            return true;
        if (!Answered(reply))
            return false;
        return !wantBlock || reply.bytesAvailable() >= kDownloadBlockBytes;
    };
    if (ready())
        return;
    QEventLoop loop;
    const auto check = [&] {
        if (ready())
            loop.quit();
    };
    QObject::connect(&reply, &QNetworkReply::readyRead, &loop, check);
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &loop, check);
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    poll.start(50);
    loop.exec();
}

bool StartsWithErrorPage(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) && in.read(2) == "<!";
}

void Remove(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

class BlockReceiver {
public:
    BlockReceiver(QNetworkReply& reply, const BlockDownloadHooks& hooks,
                  std::optional<std::int64_t> maxBytes)
        : m_reply(reply), m_hooks(hooks), m_maxBytes(maxBytes) {}

    // Copies the body into `file` block by block; the status of the copy.
    int receive(QFile& file) {
        if (m_hooks.started)
            m_hooks.started();
        int blocks = 0;
        std::int64_t total = 0;
        while (!stopRequested()) {
            WaitFor(m_reply, true, m_hooks.stopRequested);
            const QByteArray block = m_reply.read(nextRead(total));
            if (block.isEmpty())
                break;
            total += block.size();
            if (m_maxBytes && total > *m_maxBytes)
                return kConnectionError; // longer than announced: nothing more is taken
            ++blocks;
            if (m_hooks.blockWritten)
                m_hooks.blockWritten(blocks);
            if (file.write(block) != block.size())
                return kFileWriteError;
            if (m_hooks.received)
                m_hooks.received(std::string_view(block.constData(), block.size()));
            QCoreApplication::processEvents();
        }
        if (stopRequested())
            return kStoppedByUser;
        // A body that broke off is no new version.
        return TransportFailed(m_reply.error()) ? kConnectionError : kUpdateOffered;
    }

private:
    // A block, or only as much as shows a body to be longer than allowed.
    qint64 nextRead(std::int64_t total) const {
        if (!m_maxBytes)
            return kDownloadBlockBytes;
        return std::min<qint64>(kDownloadBlockBytes,
                                std::max<std::int64_t>(*m_maxBytes - total, 0) + 1);
    }
    bool stopRequested() const { return m_hooks.stopRequested && m_hooks.stopRequested(); }

    QNetworkReply& m_reply;
    const BlockDownloadHooks& m_hooks;
    std::optional<std::int64_t> m_maxBytes;
};

bool AnnouncedLonger(const QNetworkReply& reply, std::optional<std::int64_t> maxBytes) {
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    return maxBytes && length.isValid() && length.toLongLong() > *maxBytes;
}

int Receive(QNetworkReply& reply, const std::filesystem::path& target,
            const BlockDownloadHooks& hooks, std::optional<std::int64_t> maxBytes) {
    WaitFor(reply, false, hooks.stopRequested);
    if (hooks.stopRequested && hooks.stopRequested())
        return kStoppedByUser;
    if (!Answered(reply) || AnnouncedLonger(reply, maxBytes)) {
        reply.abort();
        return kConnectionError;
    }
    QFile file(QString::fromStdString(target.string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return kFileWriteError;
    int status = BlockReceiver(reply, hooks, maxBytes).receive(file);
    if (!file.flush())
        status = kFileWriteError;
    reply.abort();
    file.close();
    if (hooks.finishing)
        hooks.finishing();
    if (status == kUpdateOffered && StartsWithErrorPage(target))
        status = kConnectionError;
    // Only a whole body is kept; a stopped, broken or refused one goes.
    if (status != kUpdateOffered)
        Remove(target);
    return status;
}

} // namespace

int DownloadInBlocks(const std::string& url, const std::filesystem::path& target,
                     const DownloadOptions& options, const BlockDownloadHooks& hooks,
                     std::optional<std::int64_t> maxBytes) {
    const QUrl link = ParseHttpUrl(url);
    if (!IsHttpUrl(link))
        return kConnectionError;
    UseSystemProxy();
    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> reply(
        manager.get(MakeNoCacheRequest(link, options, QStringLiteral("Actualizare"))));
    reply->setReadBufferSize(kReadAheadBytes);
    return Receive(*reply, target, hooks, maxBytes);
}

} // namespace brendok
