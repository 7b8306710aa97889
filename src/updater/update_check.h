// The updater's work apart from its windows: asking the service what is on offer, and fetching
// the new version, kept only when the publisher's signature holds.
#pragma once

#include "updater/block_download.h"
#include "updater/update_reply.h"
#include "updater/update_request.h"

#include <filesystem>
#include <string>

namespace brendok {

// The file name of a download link: what follows its last "/", where only the slashes from
// the 10th character to the 5th from the end count (so the scheme's and a trailing one do
// not). Empty when that is no plain file name (none, "." or "..", or a folder part), so a
// link can never place a file outside the updater's folder.
std::string FileNameOfLink(const std::string& link);

// Fetches the list for `parameters` from `host` into info.txt of `folder`, reads it and
// deletes it whatever the outcome. A reply that cannot be fetched gives its status.
UpdateOffer FetchUpdateOffer(const std::string& host, const UpdateParameters& parameters,
                             const std::filesystem::path& folder, const DownloadOptions& options,
                             const BlockDownloadHooks& hooks);

// Where the offered file goes: always the name the hand-over looks for in `folder`
// (kNewProgramFileName, or kNewPackageFileName for a packaged install), whatever the link
// calls it. The service's reply never names a file of the program folder: a link ending in
// "brendok" or "Local.set" would otherwise replace the program or a setting unchecked. Empty
// when the link names no file, as no download can come of it.
std::filesystem::path UpdateTarget(const UpdateOffer& offer, const std::filesystem::path& folder,
                                   InstallKind install);

// What the updater knows for itself about the update it may take.
struct UpdateExpectation {
    std::string product;             // "88"
    std::int64_t currentVersion = 0; // the running program's
    InstallKind install = InstallKind::Portable;
};

// Whether the offer's signed manifest vouches for this very offer: our product; the version
// the reply announced, newer than the running one; the file the link names, of the kind the
// install takes (a package for a packaged install, never for a portable one); and, when the
// reply gives SIZE, as many blocks as the manifest's bytes fill.
bool ManifestFitsOffer(const UpdateManifest& manifest, const UpdateOffer& offer,
                       const UpdateExpectation& expected);

// Keeps the offered file only when its signed manifest verifies against `publisherKey`, fits
// the offer (ManifestFitsOffer) and gives the downloaded file's size and SHA-256; then the
// manifest is written beside it as its stamp. An offer without such a manifest is refused
// before anything is fetched. Returns the download's status, or kConnectionError for anything
// refused (the file and any stamp are deleted).
int DownloadVerifiedUpdate(const UpdateOffer& offer, const UpdateExpectation& expected,
                           const std::filesystem::path& target, const std::string& publisherKey,
                           const DownloadOptions& options, const BlockDownloadHooks& hooks);

} // namespace brendok
