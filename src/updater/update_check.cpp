/*
 * Asks the service for an offer and fetches the offered file, keeping it only if it matches a
 * signed manifest. FetchUpdateOffer turns the reply into an UpdateOffer, UpdateTarget gives the
 * local path, and DownloadVerifiedUpdate needs both. The reply itself is taken as a mere claim:
 * the manifest's signature is checked first, then the manifest is compared with the offer and with
 * what the program knows about itself, and last the bytes received are compared with the manifest.
 * The stamp written at the end is what the hand-over reads at the next start.
 */
#include "updater/update_check.h"

#include "updater/update_files.h"
#include "updater/update_manifest.h"
#include "updater/update_version.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <system_error>

namespace brendok {

std::string FileNameOfLink(const std::string& link) {
    // Positions as the older program counted them: from 1, slashes at 10 .. length - 4.
    std::size_t slash = std::string::npos;
    // The last slash in range wins. In a link of 20 characters, positions 10 to 16 are looked at.
    // Adding 4 to the position, rather than subtracting it from the size, keeps links shorter than
    // 4 characters from wrapping around.
    for (std::size_t position = 10; position + 4 <= link.size(); ++position) {
        if (link[position - 1] == '/')
            slash = position - 1;
    }
    if (slash == std::string::npos)
        return {};
    const std::string name = link.substr(slash + 1);
    // A slash among the last characters lies outside the range searched and can still be in the
    // name: a link ending in "/ab/cd" yields "ab/cd", which is refused here.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return {};
    return name;
}

UpdateOffer FetchUpdateOffer(const std::string& host, const UpdateParameters& parameters,
                             const std::filesystem::path& folder, const DownloadOptions& options,
                             const BlockDownloadHooks& hooks) {
    // A list of versions and notes takes a few kilobytes; a reply that goes on is no list.
    constexpr std::int64_t kLongestList = 1024 * 1024;
    const std::filesystem::path info = folder / "info.txt";
    const int fetched =
        DownloadInBlocks(UpdateListUrl(host, parameters), info, options, hooks, kLongestList);
    UpdateOffer offer;
    if (fetched == kUpdateOffered)
        offer = ReadUpdateReplyFile(info, parameters.product, ParseVersion(parameters.version));
    else
        offer.status = fetched;
    // The list must be read before this. After a failed download the file is usually gone already,
    // and the error code keeps that from mattering.
    std::error_code ec;
    std::filesystem::remove(info, ec);
    return offer;
}

std::filesystem::path UpdateTarget(const UpdateOffer& offer, const std::filesystem::path& folder,
                                   InstallKind install) {
    if (FileNameOfLink(offer.link).empty())
        return {};
    return folder / (install == InstallKind::Package ? kNewPackageFileName : kNewProgramFileName);
}

bool ManifestFitsOffer(const UpdateManifest& manifest, const UpdateOffer& offer,
                       const UpdateExpectation& expected) {
    const bool packaged = expected.install == InstallKind::Package;
    // Rounds up to whole blocks: 2048 bytes give 2, 2500 bytes give (2500 + 1023) / 1024 = 3.
    const std::int64_t blocks = (manifest.bytes + kDownloadBlockBytes - 1) / kDownloadBlockBytes;
    // newestVersion is tested before it is read, so an offer without a version never fits. Without
    // a size in the reply, only that last comparison is dropped; the exact byte count is still
    // checked after the download.
    return manifest.product == expected.product && offer.newestVersion &&
           manifest.version == *offer.newestVersion && manifest.version > expected.currentVersion &&
           manifest.fileName == FileNameOfLink(offer.link) &&
           IsPackageFileName(manifest.fileName) == packaged &&
           (!offer.sizeBlocks || *offer.sizeBlocks == blocks);
}

int DownloadVerifiedUpdate(const UpdateOffer& offer, const UpdateExpectation& expected,
                           const std::filesystem::path& target, const std::string& publisherKey,
                           const DownloadOptions& options, const BlockDownloadHooks& hooks) {
    RemoveUpdate(target); // an older stamp must not vouch for the new file
    const std::optional<UpdateManifest> manifest = VerifyManifest(offer.manifest, publisherKey);
    if (!manifest || !ManifestFitsOffer(*manifest, offer, expected))
        return kConnectionError;
    // The digest is taken as the blocks are written, and the body is never read past the
    // manifest's size: a service cannot make the updater fetch or hold more than was signed.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::int64_t received = 0;
    // A copy of the caller's hooks in which `received` is replaced, so a caller's own `received`
    // is not called; the others work as before. The lambda may refer to local variables because
    // DownloadInBlocks returns only when the download is over.
    BlockDownloadHooks hashing = hooks;
    hashing.received = [&](std::string_view block) {
        hash.addData(QByteArrayView(block.data(), static_cast<qsizetype>(block.size())));
        received += static_cast<std::int64_t>(block.size());
    };
    const int status = DownloadInBlocks(offer.link, target, options, hashing, manifest->bytes);
    if (status != kUpdateOffered)
        return status;
    // A body longer than the manifest says already failed in the download; one that ended early is
    // caught by the count here. The stamp comes last, so it is written only beside a file whose
    // size and digest matched.
    if (received != manifest->bytes || hash.result().toHex().toStdString() != manifest->sha256 ||
        !WriteUpdateStamp(target, offer.manifest)) {
        RemoveUpdate(target);
        return kConnectionError;
    }
    return kUpdateOffered;
}

} // namespace brendok
