// Fetching a URL into a file with one HTTP GET, for the suggestions sender, the remote-backup
// address and the updater. The request runs on the caller's thread: a local event loop turns
// until it ends, so the windows keep painting meanwhile. A QCoreApplication must exist.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace brendok {

struct ServiceHosts;

enum DownloadResult : int {
    kDownloadDone = 0,       // the file holds the body the server sent
    kDownloadFileFailed = 1, // the file could not be created (or written)
    kDownloadUrlFailed = 2,  // no answer: bad URL, no connection, refused, TLS refused, time-out
};

struct DownloadOptions {
    // Certificates (PEM) trusted for HTTPS besides the system's; empty: the system's only.
    std::filesystem::path extraCaFile;
    // Given up, as no answer, after this long without a byte moving.
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

// The options of the services in `hosts` (their extra CA).
DownloadOptions DownloadOptionsFor(const ServiceHosts& hosts);

// GETs `url` always from the network (no cache), through the system's proxy settings, with the
// user agent "Sugestii", writing the body into `file` as it arrives. The HTTP status is not
// looked at: whatever body the server sends is written. When the body breaks off, the file
// keeps what came and the result is kDownloadUrlFailed.
int DownloadUrl(const std::string& url, const std::filesystem::path& file,
                const DownloadOptions& options = {});

// Whether the body of `url` holds "SUCCES" (these capitals). The body passes through a "Rez"
// file of `tempFolder`, deleted afterwards; false when it cannot be fetched.
bool UrlReportsSuccess(const std::string& url, const std::filesystem::path& tempFolder,
                       const DownloadOptions& options = {});

} // namespace brendok
