/*
 * Fetches a URL into a file by running Qt's asynchronous request to its end in a local event loop.
 * While the loop turns, arriving bytes go to a writer that opens the file at the first of them and
 * aborts the reply when the file fails. Once it ends, a file failure is reported before a network
 * one. The yes-or-no question to a service runs the same download into a temporary file and
 * searches the text.
 */
#include "utilities/http_download.h"

#include "platform/work_files.h"
#include "utilities/http_request.h"
#include "utilities/service_hosts.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace brendok {
namespace {

// Receives one reply's body into a file, created once the server has answered.
class BodyWriter {
public:
    BodyWriter(QNetworkReply& reply, const std::filesystem::path& file)
        : m_reply(reply), m_file(file) {}

    // Writes what has come so far; false (and the reply aborted) when the file fails.
    bool take() {
        if (m_failed)
            return false;
        // Truncate takes effect at this first open, so a request that gets no answer leaves a file
        // already there as it was.
        if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail();
        const QByteArray piece = m_reply.readAll();
        if (!piece.isEmpty() && m_file.write(piece) != piece.size())
            return fail();
        return true;
    }
    // Called after the reply has ended: it takes what is left and creates the file for an empty
    // body, which never signals readyRead.
    bool finish() { return take() && m_file.flush(); }
    bool failed() const { return m_failed; }

private:
    bool fail() {
        m_failed = true;
        m_reply.abort();
        return false;
    }

    QNetworkReply& m_reply;
    QFile m_file;
    bool m_failed = false;
};

} // namespace

DownloadOptions DownloadOptionsFor(const ServiceHosts& hosts) {
    DownloadOptions options;
    options.extraCaFile = hosts.caFile;
    return options;
}

int DownloadUrl(const std::string& url, const std::filesystem::path& file,
                const DownloadOptions& options) {
    const QUrl target = ParseHttpUrl(url);
    if (!IsHttpUrl(target))
        return kDownloadUrlFailed;
    UseSystemProxy();
    QNetworkAccessManager manager;
    // Declared after the manager so that it is destroyed first; the manager is the reply's parent
    // and would otherwise delete it too.
    std::unique_ptr<QNetworkReply> reply(
        manager.get(MakeNoCacheRequest(target, options, QStringLiteral("Sugestii"))));
    BodyWriter body(*reply, file);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return; // not the final answer yet
        body.take();
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply already finished does not emit finished again, and the loop would never quit.
    if (!reply->isFinished())
        loop.exec();

    // Comes first because abort() leaves a network error as well, which would hide the file's
    // failure.
    if (body.failed())
        return kDownloadFileFailed;
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered || TransportFailed(reply->error()))
        return kDownloadUrlFailed;
    return body.finish() ? kDownloadDone : kDownloadFileFailed;
}

bool UrlReportsSuccess(const std::string& url, const std::filesystem::path& tempFolder,
                       const DownloadOptions& options) {
    const std::filesystem::path answer = TempFileName(tempFolder, "Rez", ".txt");
    if (answer.empty())
        return false;
    std::string text;
    if (DownloadUrl(url, answer, options) == kDownloadDone) {
        std::ifstream in(answer, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } // closed before it is deleted
    std::error_code ec;
    std::filesystem::remove(answer, ec);
    return text.find("SUCCES") != std::string::npos;
}

} // namespace brendok
