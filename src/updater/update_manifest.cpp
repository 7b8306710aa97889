/*
 * Builds, signs, reads and checks the manifest that ties an update file to its product, version,
 * name, size and digest. On the publisher's side SignManifest writes the text with ManifestText,
 * parses it back and signs it; on the receiving side ReadManifestLines picks out the two encoded
 * values and VerifyManifest checks the signature before ParseManifest sees the text. Writer and
 * parser share one strict layout, so a change to one needs the same change to the other.
 */
#include "updater/update_manifest.h"

#include "text/ascii_case.h"
#include "text/trim.h"
#include "updater/update_signature.h"
#include "updater/update_version.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <array>
#include <charconv>
#include <sstream>

namespace brendok {
namespace {

constexpr std::string_view kHeader = "ORDANIX-UPDATE-MANIFEST 1";
// The order is part of the format: Values expects the lines in it, ManifestText writes them in it,
// and ParseManifest unpacks them by position.
constexpr std::string_view kKeys[] = {"PRODUCT", "VERSION", "FILE", "BYTES", "SHA256"};
constexpr qint64 kReadBlockBytes = 64 * 1024;

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// True for empty text too; the caller's check for 64 characters rules that out.
bool IsLowerHex(std::string_view text) {
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A plain file name: no folder part, nothing a line could hide.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Allows 0x21 to 0x7e, the printable ASCII characters without the space, so "up date.deb"
        // is refused as well as any name with accented letters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x21 ||
            static_cast<unsigned char>(c) > 0x7e)
            return false;
    }
    return true;
}

std::optional<std::int64_t> Count(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // IsDigits rules out a minus sign, which from_chars would accept. A number too large for 64
    // bits comes back as an error and gives nothing.
    if (!IsDigits(text) || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The manifest's values in the order of kKeys; nothing when a line is out of place.
std::optional<std::array<std::string_view, 5>> Values(std::string_view text) {
    // The size is tested before the character after the header is read. That character must be the
    // line end, so a header going on as "10" is not taken for version 1.
    if (!text.starts_with(kHeader) || text.size() == kHeader.size() || text[kHeader.size()] != '\n')
        return std::nullopt;
    text.remove_prefix(kHeader.size() + 1);
    std::array<std::string_view, 5> values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t end = text.find('\n');
        // The last line needs its line end too; a text cut off inside it is refused.
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = text.substr(0, end);
        // The length test keeps the index inside the line. An empty value such as "FILE=" passes
        // here and is refused by ParseManifest.
        if (!line.starts_with(kKeys[i]) || line.size() <= kKeys[i].size() ||
            line[kKeys[i].size()] != '=')
            return std::nullopt;
        values[i] = line.substr(kKeys[i].size() + 1);
        text.remove_prefix(end + 1);
    }
    // Anything after the fifth line, even an empty line, makes the whole text invalid.
    if (!text.empty())
        return std::nullopt;
    return values;
}

std::string Base64(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

std::optional<std::string> FromBase64(const std::string& text) {
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(std::string(TrimBlanksAndControls(text))),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded.toStdString();
}

// The value after "KEY=" when `line` starts with it in any letter case.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
    // The "=" must follow the key at once, which keeps the two keys apart: for "MANIFEST-SIG=..."
    // and the key "MANIFEST", the character at index 8 is "-", so it does not match.
    if (line.size() <= key.size() || line[key.size()] != '=' ||
        !EqualsNoCase(line.substr(0, key.size()), key))
        return std::nullopt;
    return TrimBlanksAndControls(line.substr(key.size() + 1));
}

} // namespace

std::string ManifestText(const UpdateManifest& m) {
    return std::string(kHeader) + "\nPRODUCT=" + m.product +
           "\nVERSION=" + FormatVersion(m.version) + "\nFILE=" + m.fileName +
           "\nBYTES=" + std::to_string(m.bytes) + "\nSHA256=" + m.sha256 + "\n";
}

std::optional<UpdateManifest> ParseManifest(std::string_view text) {
    const auto values = Values(text);
    if (!values)
        return std::nullopt;
    // These are views into `text`; the manifest returned below holds its own copies.
    const auto [product, versionText, fileName, bytesText, sha256] = *values;
    const std::int64_t version = ParseVersion(versionText);
    const std::optional<std::int64_t> bytes = Count(bytesText);
    // One spelling of every value, so the signed text can say one thing only.
    if (!IsDigits(product) || version <= 0 || FormatVersion(version) != versionText ||
        !IsPlainName(fileName) || !bytes || sha256.size() != 64 || !IsLowerHex(sha256))
        return std::nullopt;
    return UpdateManifest{std::string(product), version, std::string(fileName), *bytes,
                          std::string(sha256)};
}

std::optional<UpdateManifest> VerifyManifest(const SignedManifest& manifest,
                                             const std::string& publicKeyBase64) {
    // The signature covers the decoded bytes, not their Base64 form. Parsing waits until it holds,
    // so unsigned text is not interpreted.
    const std::optional<std::string> text = FromBase64(manifest.text);
    if (!text || !VerifyUpdateBytes(*text, manifest.signature, publicKeyBase64))
        return std::nullopt;
    return ParseManifest(*text);
}

bool IsPackageFileName(std::string_view fileName) {
    // A bare ".deb" has exactly 4 characters and is no package name; "a.deb" and "A.DEB" are.
    return fileName.size() > 4 && EqualsNoCase(fileName.substr(fileName.size() - 4), ".deb");
}

std::optional<FileDigest> DigestOfFile(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    FileDigest digest;
    for (;;) {
        // Reads in blocks so a large file is not held in memory: 150000 bytes come as 65536, 65536
        // and 18928.
        const QByteArray block = in.read(kReadBlockBytes);
        if (block.isEmpty())
            break;
        hash.addData(block);
        digest.bytes += block.size();
    }
    // An empty block means the end or a read error; without this test a file read halfway would
    // get a digest of its first part.
    if (in.error() != QFileDevice::NoError)
        return std::nullopt;
    digest.sha256 = hash.result().toHex().toStdString();
    return digest;
}

SignedManifest SignManifest(const std::filesystem::path& privateKeyPem,
                            const std::filesystem::path& file, const std::string& product,
                            std::int64_t version) {
    const std::optional<FileDigest> digest = DigestOfFile(file);
    if (!digest)
        throw std::runtime_error("cannot read " + file.string());
    // The name is signed without its folder. ManifestFitsOffer compares it with the link's file
    // name, so the file must be signed under the name it is published with.
    const std::string text =
        ManifestText({product, version, file.filename().string(), digest->bytes, digest->sha256});
    // Read back with the receiver's own rules before signing, so a version of 0 or a file name
    // with a space throws here instead of yielding a signed manifest that updaters refuse.
    if (!ParseManifest(text))
        throw std::runtime_error("no manifest can say product " + product + ", version " +
                                 FormatVersion(version) + ", file " + file.filename().string());
    return {Base64(text), SignUpdateBytes(privateKeyPem, text)};
}

std::string ManifestLines(const SignedManifest& manifest) {
    return "MANIFEST=" + manifest.text + "\nMANIFEST-SIG=" + manifest.signature + "\n";
}

SignedManifest ReadManifestLines(std::string_view text) {
    SignedManifest manifest;
    std::istringstream in{std::string(text)};
    // Lines with other keys are skipped, and of a repeated key the last one counts. A missing key
    // leaves its field empty, which callers must test for. The values are views into `raw` and are
    // copied before the next line overwrites it.
    for (std::string raw; std::getline(in, raw);) {
        const std::string_view line = TrimBlanksAndControls(raw);
        if (const auto value = ValueOf(line, "MANIFEST"))
            manifest.text = *value;
        else if (const auto signature = ValueOf(line, "MANIFEST-SIG"))
            manifest.signature = *signature;
    }
    return manifest;
}

} // namespace brendok
