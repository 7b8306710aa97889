// The per-user key file and AES-256-GCM sealing with it (OpenSSL libcrypto).
#include "remote/secret_box.h"

#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace brendok {

namespace {

// Both sizes are part of the stored format: seal puts the nonce before the ciphertext and the tag
// after it, and open cuts at the same places, so changing either makes values already stored
// unreadable.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using Key = std::array<unsigned char, SecretBox::kKeySize>;

// Owns one file descriptor and closes it on every way out of a scope. Copying is disabled because
// two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Missing is kept apart from Refused because FromFolder creates a key only for Missing; a file
// that exists but fails a check is left as it is.
enum class KeyFile { Found, Missing, Refused };

KeyFile ReadKeyFile(const std::filesystem::path& file, Key& key) {
    // O_NOFOLLOW: a link planted in the folder could point at a key the user does not own.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    // Only an absent file or folder gives ENOENT. A symbolic link fails with another error because
    // of O_NOFOLLOW and so counts as Refused, which keeps FromFolder from trying to create a key
    // there.
    if (!fd.valid())
        return errno == ENOENT ? KeyFile::Missing : KeyFile::Refused;
    struct stat st {};
    // The checks use the open descriptor, not the path, so they apply to the very file that is
    // read below even if the name is replaced meanwhile. Mode 0600 passes; 0640 is refused for its
    // group bit.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_size != static_cast<off_t>(key.size()))
        return KeyFile::Refused;
    std::size_t got = 0;
    // A read may return less than asked: after 20 bytes, the next call asks for the remaining 12
    // at offset 20. A return of 0 means the file got shorter after the size check, and the key is
    // refused rather than used half filled.
    while (got < key.size()) {
        const ssize_t n = ::read(fd.get(), key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return KeyFile::Refused;
        got += static_cast<std::size_t>(n);
    }
    return KeyFile::Found;
}

// Repeats until every byte is written, since one write may take only part of the data; a call
// interrupted by a signal is tried again.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a new key under a private temporary name and links it to `file`. Returns false when
// that failed for any reason but another program having made the file first.
bool CreateKeyFile(const std::filesystem::path& file) {
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return false;
    // The process id keeps two programs from sharing a temporary file: process 4242 uses
    // remote.key.4242.new. It lies in the same folder as the key because a hard link cannot cross
    // file systems.
    std::filesystem::path temp = file;
    temp += "." + std::to_string(::getpid()) + ".new";
    bool written = false;
    {
        // The inner block closes the file before it is linked. The fsync comes before the link
        // too, so the final name is not given to contents that were never flushed.
        const Descriptor fd(::open(
            temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        // fchmod: the umask can only take bits away, but 0600 is what the reader insists on.
        written = fd.valid() && ::fchmod(fd.get(), S_IRUSR | S_IWUSR) == 0 &&
                  WriteAll(fd.get(), key.data(), key.size()) && ::fsync(fd.get()) == 0;
    }
    OPENSSL_cleanse(key.data(), key.size());
    // link, unlike rename, does not replace an existing file. EEXIST means another program made
    // its key first; that counts as success, because FromFolder then reads the file and takes that
    // program's key.
    const bool linked = written && (::link(temp.c_str(), file.c_str()) == 0 || errno == EEXIST);
    ::unlink(temp.c_str());
    return linked;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext() {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw std::runtime_error("no memory for the cipher");
    return ctx;
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

SecretBox::SecretBox(const Key& key) : m_key(key) {}

// Wipes the source, so that moving a box leaves one copy of the key in memory instead of two. The
// moved-from box holds zeros and must not be used to seal or open.
SecretBox::SecretBox(SecretBox&& other) noexcept : m_key(other.m_key) {
    OPENSSL_cleanse(other.m_key.data(), other.m_key.size());
}

SecretBox& SecretBox::operator=(SecretBox&& other) noexcept {
    m_key = other.m_key;
    OPENSSL_cleanse(other.m_key.data(), other.m_key.size());
    return *this;
}

SecretBox::~SecretBox() {
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

std::optional<SecretBox> SecretBox::Open(const std::filesystem::path& folder) {
    return FromFolder(folder, false);
}

std::optional<SecretBox> SecretBox::OpenOrCreate(const std::filesystem::path& folder) {
    return FromFolder(folder, true);
}

std::optional<SecretBox> SecretBox::FromFolder(const std::filesystem::path& folder, bool create) {
    const std::filesystem::path file = folder / kSecretKeyFile;
    Key key{};
    // The key is taken from the file even when this call created it, so the box holds what is on
    // disk, whichever program won the race to link it.
    KeyFile state = ReadKeyFile(file, key);
    if (state == KeyFile::Missing && create) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!ec && CreateKeyFile(file))
            state = ReadKeyFile(file, key);
    }
    std::optional<SecretBox> box;
    // The constructor is private, so the optional cannot call it itself; the box is built here and
    // moved in, and the move wipes the temporary's key.
    if (state == KeyFile::Found)
        box.emplace(SecretBox(key));
    OPENSSL_cleanse(key.data(), key.size());
    return box;
}

std::string SecretBox::seal(std::string_view label, std::string_view plain) const {
    // GCM ciphertext is as long as the plain text, so the whole size is known beforehand: "AB"
    // takes 12 + 2 + 16 = 30 bytes, which become 40 base64 characters after the prefix.
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    unsigned char* cipher = nonce + kNonceSize;
    const CipherContext ctx = NewContext();
    int length = 0;
    // The calls must run in this order: label first, with no output buffer, then the text, then
    // the final step, and only then can the tag be fetched. The nonce is drawn anew for each
    // value, because GCM loses its protection when a nonce is repeated under one key.
    const bool ok =
        RAND_bytes(nonce, kNonceSize) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, m_key.data(), nonce) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, Bytes(label),
                          static_cast<int>(label.size())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cipher, &length, Bytes(plain),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), cipher + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
    if (!ok)
        throw std::runtime_error("the remembered value could not be sealed");
    const QByteArray base64 =
        QByteArray::fromRawData(out.data(), static_cast<qsizetype>(out.size())).toBase64();
    return std::string(kSealedPrefix) + base64.toStdString();
}

std::optional<std::string> SecretBox::open(std::string_view label, std::string_view sealed) const {
    if (!sealed.starts_with(kSealedPrefix))
        return std::nullopt;
    sealed.remove_prefix(kSealedPrefix.size());
    // Decoding stops at the first invalid character instead of skipping it, so a damaged value is
    // refused here.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray(sealed.data(), static_cast<qsizetype>(sealed.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    // A value sealed from empty text is exactly 28 bytes, nonce and tag alone, and passes;
    // anything shorter would make the substr arithmetic below wrap around.
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const std::string_view raw(decoded.decoded.constData(),
                               static_cast<std::size_t>(decoded.decoded.size()));
    const std::string_view cipher = raw.substr(kNonceSize, raw.size() - kNonceSize - kTagSize);
    std::string tag(raw.substr(raw.size() - kTagSize));
    std::string plain(cipher.size(), '\0');
    const CipherContext ctx = NewContext();
    int length = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The tag is checked by the final step: only then is `plain` known to be what was sealed.
    const bool ok =
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, m_key.data(), Bytes(raw)) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, Bytes(label),
                          static_cast<int>(label.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), out, &length, Bytes(cipher),
                          static_cast<int>(cipher.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), out + length, &length) > 0;
    if (!ok) {
        // The update step has already written decrypted bytes that failed the check, so they are
        // wiped before the buffer is freed.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

} // namespace brendok
