// Ed25519 through OpenSSL 3's EVP interface. Ed25519 signs the message itself, not a digest
// of it, so the whole file is read and verified in one call; program files are a few tens of
// megabytes at most.
#include "updater/update_signature.h"

#include "text/trim.h"
#include "utilities/service_hosts.h"

#include <QByteArray>
#include <fstream>
#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <optional>
#include <stdexcept>
#include <system_error>

#ifndef BRENDOK_PUBLISHER_KEY
#error "BRENDOK_PUBLISHER_KEY comes from src/CMakeLists.txt"
#endif

namespace brendok {
namespace {

namespace fs = std::filesystem;

// Raw Ed25519 sizes. Decoded input must match them exactly before it reaches OpenSSL, and they
// size the output buffers of SignWith and PublicKeyOf.
constexpr std::size_t kPublicKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

// These deleters free the OpenSSL objects on every way out, including the throws below. unique_ptr
// does not call them for a null pointer, so a failed creation can be stored and tested afterwards.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// OpenSSL leaves its reasons in a per-thread queue. Qt's TLS reads the same queue after its
// own calls, so a failure of ours must not stay behind there to be taken for one of Qt's.
std::string TakeOpenSslReason() {
    // Peeking takes the newest entry but leaves it in the queue, so the clearing below is needed
    // even after the text is built. An empty queue gives an empty reason.
    const unsigned long code = ERR_peek_last_error();
    std::string reason;
    if (code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason = text;
    }
    ERR_clear_error();
    return reason;
}

// The bytes of strict base64 text of exactly `size` bytes; nothing for anything else.
std::optional<std::string> DecodeBase64(const std::string& text, std::size_t size) {
    // Without the abort option Qt skips characters that are not base64 and decodes the rest. With
    // it, one stray character inside the text makes the result false. A signature is 88 characters
    // for 64 bytes, a public key 44 for 32.
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(std::string(TrimBlanksAndControls(text))),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!result || static_cast<std::size_t>(result.decoded.size()) != size)
        return std::nullopt;
    return result.decoded.toStdString();
}

std::string EncodeBase64(const unsigned char* bytes, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size))
        .toBase64()
        .toStdString();
}

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::error_code error;
    // The error_code form does not throw for a missing path. Folders and pipes are turned away
    // here, before the seek to the end that measures the size.
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size < 0)
        return std::nullopt;
    // An empty file gives an empty string, not nothing, so callers must test the optional and not
    // the text.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    // A file that shrank after it was measured gives a short read, and so nothing rather than a
    // partial text.
    if (!in || in.gcount() != size)
        return std::nullopt;
    return bytes;
}

// A publisher's key file is never encrypted; answering no to the pass phrase keeps OpenSSL
// from asking for one on the terminal of a script.
int NoPassPhrase(char*, int, int, void*) {
    // A negative length tells OpenSSL that there is no pass phrase, so an encrypted key fails to
    // load and ReadPrivateKey throws.
    return -1;
}

Key ReadPrivateKey(const fs::path& privateKeyPem) {
    const Bio bio(BIO_new_file(privateKeyPem.c_str(), "rb"));
    if (!bio) {
        // Called only to empty the queue; the message names the path instead of OpenSSL's reason.
        TakeOpenSslReason();
        throw std::runtime_error("cannot open the private key " + privateKeyPem.string());
    }
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassPhrase, nullptr));
    if (!key) {
        const std::string reason = TakeOpenSslReason();
        throw std::runtime_error("cannot read a private key (unencrypted PEM) from " +
                                 privateKeyPem.string() + (reason.empty() ? "" : ": " + reason));
    }
    // The PEM reader loads other kinds of key as well, such as RSA. They stop here, so SignWith
    // and PublicKeyOf can count on Ed25519 and its fixed sizes.
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw std::runtime_error(privateKeyPem.string() + " is not an Ed25519 private key");
    return key;
}

bool VerifyBytes(const std::string& bytes, const std::string& signature,
                 const std::string& publicKey) {
    const Key key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
        publicKey.size()));
    const Context context(EVP_MD_CTX_new());
    // Each step runs only if the one before it worked, so a null key or context is never used. The
    // comparison with 1 matters: EVP_DigestVerify returns 0 for a signature that does not match
    // and may return a negative number for other errors, which would count as true by itself. The
    // digest argument is null because Ed25519 does its own hashing.
    const bool good =
        key && context &&
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                         signature.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                         bytes.size()) == 1;
    // The reason is dropped: callers learn only yes or no, but the queue must still be emptied.
    TakeOpenSslReason();
    return good;
}

std::string SignWith(const Key& key, const std::string& bytes, const std::string& what) {
    const Context context(EVP_MD_CTX_new());
    unsigned char signature[kSignatureBytes];
    // Goes in as the room in the buffer and comes back as the length written, which is checked
    // below.
    std::size_t size = sizeof signature;
    const bool signedIt =
        context && EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestSign(context.get(), signature, &size,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
    // Taken before the test so that the queue is emptied on success too.
    const std::string reason = TakeOpenSslReason();
    if (!signedIt || size != kSignatureBytes)
        throw std::runtime_error("cannot sign " + what + ": " + reason);
    return EncodeBase64(signature, size);
}

} // namespace

std::string BuiltInPublisherKey() {
    return BRENDOK_PUBLISHER_KEY;
}

std::string PublisherKey(const fs::path& programFolder) {
    // A configured key replaces the built-in one and is not tried beside it. If it is malformed,
    // verification fails; there is no falling back.
    const std::string configured = ReadServiceHosts(programFolder).publisherKey;
    return configured.empty() ? BuiltInPublisherKey() : configured;
}

bool VerifyUpdateSignature(const fs::path& file, const std::string& signatureBase64,
                           const std::string& publicKeyBase64) {
    try {
        // Both texts are decoded first, so a malformed one costs no reading of the file.
        const std::optional<std::string> signature = DecodeBase64(signatureBase64, kSignatureBytes);
        const std::optional<std::string> publicKey = DecodeBase64(publicKeyBase64, kPublicKeyBytes);
        if (!signature || !publicKey)
            return false;
        const std::optional<std::string> bytes = ReadWholeFile(file);
        return bytes && VerifyBytes(*bytes, *signature, *publicKey);
    } catch (const std::exception&) {
        // Only running out of memory for a huge file gets here: not a file we could trust.
        return false;
    }
}

bool VerifyUpdateBytes(const std::string& bytes, const std::string& signatureBase64,
                       const std::string& publicKeyBase64) {
    try {
        const std::optional<std::string> signature = DecodeBase64(signatureBase64, kSignatureBytes);
        const std::optional<std::string> publicKey = DecodeBase64(publicKeyBase64, kPublicKeyBytes);
        return signature && publicKey && VerifyBytes(bytes, *signature, *publicKey);
    } catch (const std::exception&) {
        return false;
    }
}

std::string SignUpdateFile(const fs::path& privateKeyPem, const fs::path& file) {
    // The key is read before the file, so when both are unreadable the error names the key.
    const Key key = ReadPrivateKey(privateKeyPem);
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes)
        throw std::runtime_error("cannot read " + file.string());
    return SignWith(key, *bytes, file.string());
}

std::string SignUpdateBytes(const fs::path& privateKeyPem, const std::string& bytes) {
    // The temporary key lives until SignWith returns. The last argument only names the subject in
    // an error message.
    return SignWith(ReadPrivateKey(privateKeyPem), bytes, "the manifest");
}

std::string PublicKeyOf(const fs::path& privateKeyPem) {
    const Key key = ReadPrivateKey(privateKeyPem);
    unsigned char publicKey[kPublicKeyBytes];
    std::size_t size = sizeof publicKey;
    // The public half is derived from the private key, so the PEM file needs no separate public
    // key.
    const bool got = EVP_PKEY_get_raw_public_key(key.get(), publicKey, &size) == 1;
    const std::string reason = TakeOpenSslReason();
    if (!got || size != kPublicKeyBytes)
        throw std::runtime_error("cannot take the public key of " + privateKeyPem.string() + ": " +
                                 reason);
    return EncodeBase64(publicKey, size);
}

} // namespace brendok
