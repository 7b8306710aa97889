// The updater's download: one link into one file, read in blocks of 1024 bytes so the pop-up's
// bar and the icon's tooltip move with it, and so a stop from the icon's menu is seen between
// blocks. Runs on the caller's thread; pending events are processed after every block.
#pragma once

#include "utilities/http_download.h"

#include <filesystem>
#include <functional>
#include <string>

namespace brendok {

inline constexpr int kDownloadBlockBytes = 1024;

struct BlockDownloadHooks {
    std::function<void()> started;                // the file is created: the bar goes to 0
    std::function<void(int blocks)> blockWritten; // after each block, with the count so far
    std::function<bool()> stopRequested;
    std::function<void()> finishing; // the request and the file are closed
};

// Downloads `url` into `target` with the user agent "Actualizare", never from a cache, through
// the system's proxy. Returns kUpdateOffered (0) when the file holds the whole body,
// kConnectionError when there is no answer, the answer breaks off or the body is an error page
// ("<!" on its first line), kFileWriteError when the file cannot be created or written, and
// kStoppedByUser when a stop was requested. The file is kept only with 0.
int DownloadInBlocks(const std::string& url, const std::filesystem::path& target,
                     const DownloadOptions& options, const BlockDownloadHooks& hooks);

} // namespace brendok
