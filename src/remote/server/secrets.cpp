/*
 * Makes and checks salted scrypt hashes and draws random codes. HashSecret() writes the salt and
 * cost parameters into the stored text, and SecretMatches() reads them back to repeat the same
 * computation on the offered secret. Salts and codes both come from OpenSSL's random generator,
 * and a failure there throws.
 */
#include "remote/server/secrets.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace brendok::server {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr std::uint64_t kBlockFactor = 8;
constexpr std::uint64_t kParallel = 1;

std::vector<unsigned char> RandomBytes(int count) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    if (RAND_bytes(bytes.data(), count) != 1)
        throw std::runtime_error("the random generator failed");
    return bytes;
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(count))
        .toHex()
        .toStdString();
}

// An empty result when scrypt refuses the parameters.
std::string Scrypt(const std::string& secret, const QByteArray& salt, int cost, std::uint64_t r,
                   std::uint64_t p) {
    // The parameters may come from a stored text, so they are bounded before the shift and the
    // memory product, which then cannot overflow.
    if (cost < 1 || cost > 20 || r < 1 || r > 32 || p < 1 || p > 16)
        return {};
    const std::uint64_t n = std::uint64_t{1} << cost;
    // A ceiling for OpenSSL, not an allocation: cost 14 with r 8 and p 1 gives 32 MiB plus 1 MiB,
    // while scrypt's main table takes 16 MiB.
    const std::uint64_t memory = 256 * r * n * p + (1 << 20);
    unsigned char out[kHashBytes];
    if (EVP_PBE_scrypt(
            secret.data(), secret.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
            static_cast<std::size_t>(salt.size()), n, r, p, memory, out, kHashBytes) != 1)
        return {};
    return Hex(out, kHashBytes);
}

std::string RandomFrom(const char* alphabet, unsigned alphabetSize, int count) {
    // Bytes at or above the largest multiple of the alphabet's size are drawn again, so every
    // character is equally likely.
    const unsigned limit = 256 - 256 % alphabetSize;
    std::string text;
    // Ten digits give a limit of 250, so bytes 250 to 255 are dropped and a round may come up
    // short; 32 characters give 256 and drop none.
    while (static_cast<int>(text.size()) < count) {
        for (unsigned char byte : RandomBytes(count)) {
            if (byte < limit && static_cast<int>(text.size()) < count)
                text += alphabet[byte % alphabetSize];
        }
    }
    return text;
}

} // namespace

std::string HashSecret(const std::string& secret, int cost) {
    const std::vector<unsigned char> salt = RandomBytes(kSaltBytes);
    const QByteArray saltBytes(reinterpret_cast<const char*>(salt.data()), kSaltBytes);
    const std::string hash = Scrypt(secret, saltBytes, cost, kBlockFactor, kParallel);
    if (hash.empty())
        throw std::runtime_error("scrypt refused its parameters");
    // Keeping the parameters beside the hash lets older hashes still match after the configured
    // cost changes.
    return "scrypt$" + std::to_string(cost) + "$" + std::to_string(kBlockFactor) + "$" +
           std::to_string(kParallel) + "$" + Hex(salt.data(), salt.size()) + "$" + hash;
}

bool SecretMatches(const std::string& secret, const std::string& stored) {
    const QList<QByteArray> parts = QByteArray::fromStdString(stored).split('$');
    if (parts.size() != 6 || parts[0] != "scrypt")
        return false;
    bool costOk = false, rOk = false, pOk = false;
    const int cost = parts[1].toInt(&costOk);
    const std::uint64_t r = parts[2].toULongLong(&rOk);
    const std::uint64_t p = parts[3].toULongLong(&pOk);
    if (!costOk || !rOk || !pOk)
        return false;
    const std::string hash = Scrypt(secret, QByteArray::fromHex(parts[4]), cost, r, p);
    // Without the empty check, refused parameters and an empty last field would compare as equal.
    return !hash.empty() && SameText(hash, parts[5].toStdString());
}

std::string RandomDigits(int count) {
    return RandomFrom("0123456789", 10, count);
}

std::string RandomCode(int count) {
    static const char kAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    // The array's size includes the terminating null, which must not be drawn.
    return RandomFrom(kAlphabet, sizeof kAlphabet - 1, count);
}

bool SameText(const std::string& a, const std::string& b) {
    // CRYPTO_memcmp reads the same length from both, so sizes are compared first; its time does
    // not tell where the texts differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace brendok::server
