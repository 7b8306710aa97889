/*
 * Builds the parts of a GET request that do not depend on who asks: the parsed and checked URL,
 * the cache headers, the time-out and the extra certificates. It also sorts a reply's errors into
 * those of the connection and those that only repeat the HTTP status.
 */
#include "utilities/http_request.h"

#include <QNetworkProxyFactory>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace brendok {

void UseSystemProxy() {
    // The initialiser of a static local runs once, even with several threads calling.
    static const bool once = [] {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return true;
    }();
    (void)once;
}

QUrl ParseHttpUrl(const std::string& url) {
    const QString text = QString::fromStdString(url);
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    QUrl parsed(mark < 0 ? text : text.left(mark), QUrl::StrictMode);
    if (mark >= 0)
        parsed.setQuery(text.mid(mark + 1), QUrl::TolerantMode);
    return parsed;
}

bool IsHttpUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QNetworkRequest MakeNoCacheRequest(const QUrl& url, const DownloadOptions& options,
                                   const QString& agent) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Caching proxies on the way must ask the server again too.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(static_cast<int>(options.timeout.count()));
    if (!options.extraCaFile.empty()) {
        QSslConfiguration tls = request.sslConfiguration();
        // An unreadable file yields no certificates, which leaves the system's alone in force.
        tls.addCaCertificates(QSslCertificate::fromPath(
            QString::fromStdString(options.extraCaFile.string()), QSsl::Pem));
        request.setSslConfiguration(tls);
    }
    return request;
}

bool TransportFailed(QNetworkReply::NetworkError error) {
    // ConnectionRefusedError (1) counts as failed, ContentNotFoundError (203, a 404) does not.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace brendok
