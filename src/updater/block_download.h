// The updater's download: one link into one file, read in blocks of 1024 bytes so the pop-up's
// bar and the icon's tooltip move with it, and so a stop from the icon's menu is seen between
// blocks. Runs on the caller's thread; pending events are processed after every block.
#pragma once

#include "utilities/http_download.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brendok {

inline constexpr int kDownloadBlockBytes = 1024;

struct BlockDownloadHooks {
    std::function<void()> started;                // the file is created: the bar goes to 0
    std::function<void(int blocks)> blockWritten; // after each block, with the count so far
    std::function<bool()> stopRequested;
    std::function<void()> finishing; // the request and the file are closed
    // Each block's bytes once they are written, for a digest taken on the way.
    std::function<void(std::string_view block)> received;
};

// Downloads `url` into `target` with the user agent "Actualizare", never from a cache, through
// the system's proxy. Returns kUpdateOffered (0) when the file holds the whole body,
// kConnectionError when there is no answer, the answer breaks off or the body is an error page
// ("<!" on its first line), kFileWriteError when the file cannot be created or written, and
// kStoppedByUser when a stop was requested. The file is kept only with 0.
//
// With `maxBytes`, a body longer than that is refused (kConnectionError) as soon as it shows:
// from its announced length before anything is written, otherwise at the first byte past the
// limit; the rest is never fetched. Qt holds only a small window of the body ahead of the reads,
// so memory stays small whatever the server sends.
int DownloadInBlocks(const std::string& url, const std::filesystem::path& target,
                     const DownloadOptions& options, const BlockDownloadHooks& hooks,
                     std::optional<std::int64_t> maxBytes = std::nullopt);

} // namespace brendok
