// The publisher's Ed25519 signatures: of a whole file (the "SIG=" line of the update service's
// reply, for updaters from before manifests) and of a signed manifest (update_manifest.h), which
// is what novatrix checks; brendok-cli signs both for publishers. Keys and
// signatures travel as base64 text: a public key is its 32 raw bytes, a signature its 64.
#pragma once

#include <filesystem>
#include <string>

namespace brendok {

// The publisher's public key built into the program (base64 of 32 raw Ed25519 bytes), set at
// build time through the CMake cache variable BRENDOK_PUBLISHER_KEY.
std::string BuiltInPublisherKey();

// The key novatrix and brendok check against: CHEIE of [SERVICII] in Servicii.set of
// `programFolder` when set, otherwise the built-in one.
std::string PublisherKey(const std::filesystem::path& programFolder);

// True only when `signatureBase64` is a valid Ed25519 signature of the whole file's bytes under
// `publicKeyBase64`. Blanks and line ends around either text are ignored. Any malformed input
// (bad base64, wrong lengths, a missing or unreadable file) gives false; never throws.
bool VerifyUpdateSignature(const std::filesystem::path& file, const std::string& signatureBase64,
                           const std::string& publicKeyBase64);

// The same for a text held in memory (a manifest): `bytes` exactly as signed.
bool VerifyUpdateBytes(const std::string& bytes, const std::string& signatureBase64,
                       const std::string& publicKeyBase64);

// Signs the whole file with the Ed25519 private key in `privateKeyPem` (PKCS#8 PEM, as
// `openssl genpkey -algorithm ed25519` writes it, not encrypted); returns the base64
// signature. Throws std::runtime_error when the key cannot be read or is not Ed25519, or the
// file cannot be read.
std::string SignUpdateFile(const std::filesystem::path& privateKeyPem,
                           const std::filesystem::path& file);

// Signs `bytes` (a manifest) as SignUpdateFile signs a file; throws as it does.
std::string SignUpdateBytes(const std::filesystem::path& privateKeyPem, const std::string& bytes);

// The public key (base64 of the 32 raw bytes) of the private key in `privateKeyPem`, the text
// publishers put in CHEIE. Throws std::runtime_error as SignUpdateFile does.
std::string PublicKeyOf(const std::filesystem::path& privateKeyPem);

} // namespace brendok
