// A publisher's key pair for the tests: the private key made by openssl, and the public key as
// CHEIE holds it.
#pragma once

#include "support/update_service_process.h"
#include "updater/update_signature.h"

#include <filesystem>
#include <string>

namespace brendok::test {

struct PublisherKeyPair {
    std::filesystem::path privateKey; // PEM
    std::string publicKey;            // base64
};

inline PublisherKeyPair MakePublisherKeyPair(const std::filesystem::path& folder,
                                             const std::string& name = "publisher.pem") {
    const std::filesystem::path pem = MakePublisherKey(folder, name);
    return {pem, PublicKeyOf(pem)};
}

} // namespace brendok::test
