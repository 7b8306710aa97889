// The reference update service (scripts/update-service.py) run as its own process for a test:
// a publisher's folder offering one signed file, served over HTTPS on a free port of 127.0.0.1
// with a certificate made for the test; and a raw HTTPS request to it, for what a client that
// tidies its URLs would never send.
#pragma once

#include "support/temp_folder.h"

#include <QByteArray>
#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

namespace brendok::test {

// An Ed25519 private key made by openssl (`genpkey`, PEM) as `name` in `folder`.
std::filesystem::path MakePublisherKey(const std::filesystem::path& folder,
                                       const std::string& name = "publisher.pem");

struct OfferedVersion {
    std::string version;            // "1.0050"
    std::vector<std::string> notes; // "//..." lines
};

struct UpdateOffer {
    std::string product = "88";
    std::string fileName = "UpBrendok";
    std::string fileBytes;
    std::vector<OfferedVersion> versions; // newest first
};

struct RawAnswer {
    int status = 0;   // 0 when no answer came
    std::string body; // as sent
};

class UpdateServiceProcess {
public:
    // Writes the offer into a publisher folder, signs the file and its manifest (for the newest
    // version) with `privateKeyPem` as brendok-cli sign-update does, and starts the service on it.
    // Throws std::runtime_error when the service does not report its port.
    UpdateServiceProcess(const UpdateOffer& offer, const std::filesystem::path& privateKeyPem);
    // Kills the service.
    ~UpdateServiceProcess();
    UpdateServiceProcess(const UpdateServiceProcess&) = delete;
    UpdateServiceProcess& operator=(const UpdateServiceProcess&) = delete;

    // "https://127.0.0.1:<port>"
    std::string base() const;
    const std::filesystem::path& caFile() const { return m_ca; }
    std::filesystem::path publisherFolder() const { return m_root.path() / "publisher"; }
    // Sends "GET <target> HTTP/1.1" as written, over TLS trusting only the test's certificate.
    RawAnswer get(const std::string& target) const;
    // What the service wrote to standard error so far.
    std::string log() const;

private:
    TempFolder m_root;
    std::filesystem::path m_ca;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace brendok::test
