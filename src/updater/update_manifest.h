// The signed manifest of an update: what the publisher vouches for in one small text, so that a
// signature binds the version and the file name as well as the bytes. Without it an old signed
// file could be offered under a newer version, or a signed package as the program.
//
// The manifest is six lines of ASCII, each ending in "\n", in this order and nothing else:
//
//     ORDANIX-UPDATE-MANIFEST 1
//     PRODUCT=88
//     VERSION=1.0050          (always four decimals)
//     FILE=UpBrendok          (the offered file's name in the publisher's folder)
//     BYTES=5004              (its size)
//     SHA256=<64 lowercase hex digits of its SHA-256>
//
// It travels as base64 of those exact bytes ("MANIFEST=" in the service's reply) with the
// publisher's Ed25519 signature of them ("MANIFEST-SIG=", base64, same key as "SIG="). The first
// line keeps a manifest's signature from ever standing for a program file's, and back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brendok {

struct UpdateManifest {
    std::string product;      // "88"
    std::int64_t version = 0; // ten-thousandths: 10050
    std::string fileName;     // "UpBrendok", "ordanix_1.0050_amd64.deb"
    std::int64_t bytes = 0;
    std::string sha256; // lowercase hex
};

// A manifest as it travels: both texts base64, as the reply lines and the stamp carry them.
struct SignedManifest {
    std::string text;      // base64 of the manifest's bytes
    std::string signature; // base64 of the 64-byte Ed25519 signature of those bytes
};

// The manifest's exact bytes.
std::string ManifestText(const UpdateManifest& manifest);

// Reads the exact form ManifestText writes; nothing for any other text.
std::optional<UpdateManifest> ParseManifest(std::string_view text);

// The manifest when its signature verifies under `publicKeyBase64` and its text is a manifest;
// nothing otherwise (never throws).
std::optional<UpdateManifest> VerifyManifest(const SignedManifest& manifest,
                                             const std::string& publicKeyBase64);

// Whether a file of this name is a Debian package, the only thing a packaged install takes (and
// the one thing a portable install must never start as its program).
bool IsPackageFileName(std::string_view fileName);

// The size and SHA-256 of a file, read in blocks; nothing when it cannot be read.
struct FileDigest {
    std::int64_t bytes = 0;
    std::string sha256; // lowercase hex
};
std::optional<FileDigest> DigestOfFile(const std::filesystem::path& file);

// The publisher's side: the manifest of `file` for `product` and `version`, signed with the
// Ed25519 key in `privateKeyPem`. Throws std::runtime_error when the key or the file cannot be
// read.
SignedManifest SignManifest(const std::filesystem::path& privateKeyPem,
                            const std::filesystem::path& file, const std::string& product,
                            std::int64_t version);

// "MANIFEST=<text>\nMANIFEST-SIG=<signature>\n": the lines the service adds to its reply, the
// publisher's FILE.manifest and the stamp beside a download.
std::string ManifestLines(const SignedManifest& manifest);

// Reads those lines (keys in any letter case, blanks around them ignored, other lines skipped);
// empty texts for what is missing.
SignedManifest ReadManifestLines(std::string_view text);

} // namespace brendok
