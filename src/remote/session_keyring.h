// The desktop's keyring, where remembered secrets are best kept: the Secret Service of the
// user's D-Bus session (GNOME Keyring, KWallet), reached through libsecret. Behind a small
// interface so that tests, and machines without a session, can do without it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brendok {

// One secret of the keyring: the folder of the settings file that refers to it and the setting's
// key name (two installations of the program keep apart).
struct KeyringEntry {
    std::string folder;
    std::string key;
};

class Keyring {
public:
    virtual ~Keyring() = default;
    // Whether the keyring took the secret (false: refused, locked, or no answer in time).
    virtual bool store(const KeyringEntry& entry, std::string_view secret) = 0;
    // The secret, or nullopt when there is none or the keyring did not answer.
    virtual std::optional<std::string> lookup(const KeyringEntry& entry) = 0;
    virtual void remove(const KeyringEntry& entry) = 0;
};

// Setting the environment variable to "off" keeps the program away from the session's
// keyring (the key file is used instead).
inline constexpr const char* kKeyringSwitch = "BRENDOK_KEYRING";

// The session's Secret Service, or null when there is no D-Bus session to ask
// (DBUS_SESSION_BUS_ADDRESS unset: asking would start D-Bus autolaunch) or kKeyringSwitch is
// "off". Every call gives up after a few seconds, quietly, so a missing or stuck service costs
// a short wait and never a hang or a message on the terminal.
std::unique_ptr<Keyring> OpenSessionKeyring();

} // namespace brendok
