#include "utilities/http_download.h"

#include "platform/work_files.h"
#include "utilities/service_hosts.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace brendok {
namespace {

void UseSystemProxy() {
    static const bool once = [] {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return true;
    }();
    (void)once;
}

// The query is set on its own, so that what a URL cannot carry raw ("#", line breaks, letters
// beyond ASCII, a lone "%") travels percent-encoded inside it instead of cutting it short.
QUrl ParseUrl(const std::string& url) {
    const QString text = QString::fromStdString(url);
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    QUrl parsed(mark < 0 ? text : text.left(mark), QUrl::StrictMode);
    if (mark >= 0)
        parsed.setQuery(text.mid(mark + 1), QUrl::TolerantMode);
    return parsed;
}

bool IsHttp(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QNetworkRequest MakeRequest(const QUrl& url, const DownloadOptions& options) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Sugestii"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Caching proxies on the way must ask the server again too.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(static_cast<int>(options.timeout.count()));
    if (!options.extraCaFile.empty()) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(
            QString::fromStdString(options.extraCaFile.string()), QSsl::Pem));
        request.setSslConfiguration(tls);
    }
    return request;
}

// Errors below 200 are the transport's (no connection, time-out, TLS refused, cut off); those
// from 200 up only restate the HTTP status, which is not looked at.
bool TransportFailed(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// Receives one reply's body into a file, created once the server has answered.
class BodyWriter {
public:
    BodyWriter(QNetworkReply& reply, const std::filesystem::path& file)
        : m_reply(reply), m_file(file) {}

    // Writes what has come so far; false (and the reply aborted) when the file fails.
    bool take() {
        if (m_failed)
            return false;
        if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail();
        const QByteArray piece = m_reply.readAll();
        if (!piece.isEmpty() && m_file.write(piece) != piece.size())
            return fail();
        return true;
    }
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
    const QUrl target = ParseUrl(url);
    if (!IsHttp(target))
        return kDownloadUrlFailed;
    UseSystemProxy();
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(MakeRequest(target, options)));
    BodyWriter body(*reply, file);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return; // not the final answer yet
        body.take();
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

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
