// A publisher's key pair for the tests, made by the openssl command, and the signing of a
// file with it as a publisher would.
#pragma once

#include "updater/update_signature.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace brendok::test {

struct PublisherKeyPair {
    std::filesystem::path privateKey; // PEM
    std::string publicKey;            // base64, as CHEIE holds it
};

inline PublisherKeyPair MakePublisherKey(const std::filesystem::path& folder) {
    const std::filesystem::path pem = folder / "publisher.pem";
    const std::string command =
        "openssl genpkey -algorithm ed25519 -out '" + pem.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("openssl could not make a key");
    return {pem, PublicKeyOf(pem)};
}

} // namespace brendok::test
