// Reading the update service's reply: the product's section, the versions on offer (newest
// first), the notes on what changed, and the new version's link, size, signature and signed
// manifest.
#pragma once

#include "updater/update_manifest.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brendok {

// The updater's outcomes, shown in its pop-up.
enum UpdateStatus : int {
    kUpdateOffered = 0,   // a newer version is offered
    kUpToDate = 1,        // no newer version, no section for this product, or no link
    kConnectionError = 2, // the service cannot be reached, or answered with an error page
    kFileWriteError = 3,  // the local file cannot be created
    kStoppedByUser = 4,
};

// "Actualizare program...", "Aveti deja ultima versiune a programului." and so on.
const char* UpdateStatusText(int status);

// The bar's maximum when SIZE does not hold a number.
inline constexpr int kUnknownSizeBlocks = 10000;

struct UpdateOffer {
    int status = kUpToDate;
    std::optional<std::int64_t> newestVersion; // the first VER= of the section
    std::vector<std::string> notes;            // the "//" lines before the first old version
    std::string link;                          // FILE=
    std::optional<int> sizeBlocks;             // SIZE=, in blocks of 1024 bytes
    std::string signature;   // SIG=: the signature of the file alone, for updaters before manifests
    SignedManifest manifest; // MANIFEST= and MANIFEST-SIG=: what novatrix checks
};

// Reads `reply` (the lines of the service's answer) for `product`, against the version that
// runs. Lines are trimmed; keys are read in any letter case. Reading stops at the first
// version that is not newer, at the next section, or at the end.
UpdateOffer ReadUpdateReply(const std::string& reply, const std::string& product,
                            std::int64_t currentVersion);

// The same, from the reply saved in `file`.
UpdateOffer ReadUpdateReplyFile(const std::filesystem::path& file, const std::string& product,
                                std::int64_t currentVersion);

} // namespace brendok
