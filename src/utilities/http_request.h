// The pieces of one HTTP GET that the downloads share: reading the URL, and a request that
// always asks the server itself (no cache on the way) through the system's proxy settings.
#pragma once

#include "utilities/http_download.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <string>

namespace brendok {

// The URL with its query set apart, so that what a URL cannot carry raw ("#", line breaks,
// letters beyond ASCII, a lone "%") travels percent-encoded inside it instead of cutting it
// short.
QUrl ParseHttpUrl(const std::string& url);

// A valid http or https URL with a host.
bool IsHttpUrl(const QUrl& url);

// Turns on the system's proxy settings for every request of the process (once).
void UseSystemProxy();

// A GET request with the user agent `agent`, never answered from a cache, with the options'
// time-out and extra CA.
QNetworkRequest MakeNoCacheRequest(const QUrl& url, const DownloadOptions& options,
                                   const QString& agent);

// Errors below 200 are the transport's (no connection, time-out, TLS refused, cut off); those
// from 200 up only restate the HTTP status, which is not looked at.
bool TransportFailed(QNetworkReply::NetworkError error);

} // namespace brendok
