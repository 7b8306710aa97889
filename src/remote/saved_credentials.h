// The remote-backup login the user asked to remember. The choice is MEMOPASS in the data
// settings ([CONST], "DA" or "NU"); the e-mail and password are EM and PS in the workstation
// settings ([CONST] of Local.set), never as clear text: in the desktop keyring when there is one
// (the file then holds only kKeyringMarker), else sealed under the user's key file (SecretBox).
// Values written by older versions, each byte as three decimal digits ("065066" is "AB"), are
// still read, and are written in the protected form the next time the login is remembered.
#pragma once

#include "remote/session_keyring.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace brendok {

class Workspace;

inline constexpr const char* kRememberKey = "MEMOPASS";
inline constexpr const char* kRememberedEmailKey = "EM";
inline constexpr const char* kRememberedPasswordKey = "PS";
inline constexpr std::string_view kKeyringMarker = "secret:";

struct RemoteCredentials {
    std::string email;
    std::string password;

    bool operator==(const RemoteCredentials&) const = default;
};

// Where remembered values are protected: the keyring first, when there is one, else the key
// file in keyFolder.
struct CredentialProtection {
    std::unique_ptr<Keyring> keyring; // null: the key file alone
    std::filesystem::path keyFolder;

    // The session's keyring (OpenSessionKeyring) and the key file in the workspace's per-user
    // configuration folder, which every data folder and installation of the user shares.
    static CredentialProtection ForUser(const Workspace& ws);
};

// Whether MEMOPASS is "DA" (anything else counts as "NU").
bool RemembersCredentials(const Workspace& ws);

// The remembered login; empty when it is not remembered. Each value that is missing or cannot
// be opened (keyring gone, another key, a changed value, an unknown form) reads as empty.
RemoteCredentials ReadRememberedCredentials(const Workspace& ws);
RemoteCredentials ReadRememberedCredentials(const Workspace& ws,
                                            const CredentialProtection& protection);

// Sets MEMOPASS to "DA" and keeps both values protected. Returns false when they could not be
// protected (no keyring took them and the key file was refused or could not be made): then
// neither value is kept, so nothing is ever written in clear, while MEMOPASS keeps the user's
// choice. Throws what the settings files throw.
bool RememberCredentials(const Workspace& ws, const RemoteCredentials& login);
bool RememberCredentials(const Workspace& ws, const RemoteCredentials& login,
                         const CredentialProtection& protection);

// Sets MEMOPASS to "NU" and removes EM and PS from the workstation settings and the keyring.
// The key file stays: it may protect the login of another installation.
void ForgetCredentials(const Workspace& ws);
void ForgetCredentials(const Workspace& ws, const CredentialProtection& protection);

} // namespace brendok
