// Where the program's web services live. The hosts are settings, not part of the program, so an
// office behind its own gateway, or a test, can point the program elsewhere. They sit in
// Servicii.set beside the program, an INI file like the others:
//
//   [SERVICII]
//   SUGESTII=https://servicii.ordanix.ro     (the suggestions service)
//   ADRESE=https://servicii.ordanix.ro       (publishes the remote-backup address file)
//   ACTUALIZARI=https://servicii.ordanix.ro  (the update service)
//   CA=office-ca.pem                          (optional: a CA trusted besides the system's)
//   CHEIE=Rw9cjh+QDrRqkLlCaNzblY5fv668R...=   (optional: the publisher's Ed25519 public key,
//                                             base64, that updates must be signed with)
#pragma once

#include <filesystem>
#include <string>

namespace brendok {

class Workspace;

inline constexpr const char* kServiceHostsFile = "Servicii.set";
inline constexpr const char* kServiceHostsSection = "SERVICII";
inline constexpr const char* kDefaultServiceUrl = "https://servicii.ordanix.ro";

struct ServiceHosts {
    // Base URLs without a trailing "/"; callers append their paths ("/sugestii.php").
    std::string suggestions = kDefaultServiceUrl; // SUGESTII
    std::string addresses = kDefaultServiceUrl;   // ADRESE
    std::string updates = kDefaultServiceUrl;     // ACTUALIZARI
    // A PEM file of certificates trusted for HTTPS besides the system's; empty: none. A relative
    // name in the file is taken from the program folder.
    std::filesystem::path caFile; // CA
    // The publisher's public key (base64 of 32 raw Ed25519 bytes) in place of the one built
    // into the program, for an office that takes its updates from another publisher; empty:
    // the built-in one (updater/update_signature.h).
    std::string publisherKey; // CHEIE
};

// The hosts of Servicii.set in `programFolder`; a missing file or a blank key gives the
// default of that key.
ServiceHosts ReadServiceHosts(const std::filesystem::path& programFolder);
ServiceHosts ReadServiceHosts(const Workspace& ws);

} // namespace brendok
